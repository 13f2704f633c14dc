#pragma once
// The network tests' name for the shared log capture (base/testing/log_capture.hpp): installed for its
// life, its lines() read "<LEVEL> [<target>] <message>".

#include "base/testing/log_capture.hpp"

namespace nimbrel_network::testing {

using CapturedLog = base::testing::LogCapture;

}  // namespace nimbrel_network::testing

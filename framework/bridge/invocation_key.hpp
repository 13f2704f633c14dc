#pragma once
// The invocation key: a random value made once per run that every page call must carry. The injected page
// script keeps it in a closure, so only calls made through that script are served.

#include "base/core/result.hpp"

#include <string>

namespace fw {

// 32 random bytes from the kernel, as 64 lower-case hex digits.
base::Result<std::string, std::string> make_invocation_key();

}  // namespace fw

#pragma once
// Prepares the two store files of the application: ".settings.dat", whose "haptic_feedback" is set to true
// when it is missing, and ".data.dat", which is only opened. Failures are logged, never returned.

#include "framework/plugin/app_handle.hpp"

#include <string_view>

namespace brenlo_lib::setup::store {

inline constexpr std::string_view kLogTarget = "brenlo_lib::setup::store";

void setup_stores(const fw::AppHandle& app);

}  // namespace brenlo_lib::setup::store

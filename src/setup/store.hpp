#pragma once
// Prepares the two store files of the application: ".settings.dat", whose "haptic_feedback" is set to true
// when it is missing, and ".data.dat", which is only opened. Failures are logged, never returned.

#include "framework/plugin_api/app_handle.hpp"

namespace quorvane::setup::store {

void setup_stores(const fw::AppHandle& app);

}  // namespace quorvane::setup::store

#pragma once
// The application's one-time preparation, run by the framework when its event loop starts: resolve and log
// the local application data directory (the program stops when there is none), then prepare the stores.

#include "base/core/result.hpp"
#include "framework/plugin_api/app_handle.hpp"

#include <string>

namespace quorvane::setup {

// Always succeeds when it returns. Without a local application data directory it writes
// "Could not resolve app local data path.: <error>" to standard error and ends the process with status 101.
base::Result<void, std::string> setup_app(const fw::AppHandle& app);

}  // namespace quorvane::setup

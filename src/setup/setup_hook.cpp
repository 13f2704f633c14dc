#include "src/setup/setup_hook.hpp"

#include "base/log/log.hpp"
#include "base/text/debug_quoted.hpp"
#include "src/log_targets.hpp"
#include "src/setup/store.hpp"

#include <cstdio>
#include <cstdlib>

namespace quorvane::setup {

base::Result<void, std::string> setup_app(const fw::AppHandle& app) {
  auto dir = app->app_local_data_dir();
  if (!dir) {
    std::fflush(stdout);
    std::fprintf(stderr, "Could not resolve app local data path.: %s\n", dir.error().c_str());
    std::fflush(stderr);
    // Nothing of the program may run after this: no stores are touched, no exit hooks run.
    std::_Exit(101);
  }
  base::log::info(log_targets::kSetup, "App local data dir: {}", base::text::debug_quoted(dir->string()));
  store::setup_stores(app);
  return {};
}

}  // namespace quorvane::setup

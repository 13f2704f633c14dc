#include "src/setup/store.hpp"

#include "base/log/log.hpp"
#include "framework/plugins/store/store_plugin.hpp"
#include "src/log_targets.hpp"

namespace quorvane::setup::store {

void setup_stores(const fw::AppHandle& app) {
  // The plug-in keeps both stores open; nothing here holds on to them.
  if (auto settings = fw::plugins::open_store(app, ".settings.dat"); !settings) {
    base::log::error(log_targets::kSetupStore, "Error setting up store: {}.", settings.error());
  } else if (!(*settings)->get("haptic_feedback")) {
    // A value of any type, false included, is left as it is.
    base::log::info(log_targets::kSetupStore, "Set up default haptic feedback.");
    (void)(*settings)->set("haptic_feedback", rapidjson::Value(true));  // a boolean is always kept
  }

  if (auto data = fw::plugins::open_store(app, ".data.dat"); data)
    base::log::info(log_targets::kSetupStore, "Set up data store.");
  else
    base::log::error(log_targets::kSetupStore, "Error setting up data store: {}.", data.error());
}

}  // namespace quorvane::setup::store

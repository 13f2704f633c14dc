#pragma once
// The targets under which the application's own code logs, all in one place. They are fixed texts that log
// readers and tests match on; they keep the module paths they have always had, whatever the code's namespaces.

#include <string_view>

namespace quorvane::log_targets {

// The setup hook: the local data directory check.
inline constexpr std::string_view kSetup = "brenlo_lib::setup";
// The setup hook: the preparation of the two store files.
inline constexpr std::string_view kSetupStore = "brenlo_lib::setup::store";
// The redirect handler of the command "start_server".
inline constexpr std::string_view kStartServer = "brenlo_lib::setup::command_start_server";
// Reading the sign-in settings file.
inline constexpr std::string_view kSignInSettings = "brenlo_lib::google::settings";
// The page's asset lookup (its fallbacks).
inline constexpr std::string_view kAssets = "quorvane::assets";

}  // namespace quorvane::log_targets

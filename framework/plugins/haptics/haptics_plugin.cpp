/*
 * Implements the haptics plug-in. handle() looks the command up in a static table of argument
 * checks and runs the check it finds on a CommandArgs over the call. It then answers with the
 * check's error text or with null. No command does anything beyond this check and answer.
 */
#include "framework/plugins/haptics/haptics_plugin.hpp"

#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/command_table.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace fw::plugins {
namespace {

// Accepted values are compared exactly; their order here is the order the error text lists them
// in.
constexpr std::array<std::string_view, 5> kImpactStyles = {"light", "medium", "heavy", "soft", "rigid"};
constexpr std::array<std::string_view, 3> kNotificationTypes = {"success", "warning", "error"};

// An error text, or nothing when `key` holds one of `choices`.
template <std::size_t N>
std::optional<std::string> check_choice(const CommandArgs& args, std::string_view key,
                                        const std::array<std::string_view, N>& choices) {
  auto value = args.string(key);
  if (!value) return std::move(value).error();
  // The match is case-sensitive, so "Success" is refused.
  if (std::find(choices.begin(), choices.end(), *value) != choices.end()) return std::nullopt;
  return args.invalid(key,
                      fmt::format("unknown variant `{}`, expected one of `{}`", *value, fmt::join(choices, "`, `")));
}

std::optional<std::string> check_duration(const CommandArgs& args) {
  // Only the type and the u32 range are checked; 0 passes and the value itself is never used.
  auto value = args.u32("duration");
  if (!value) return std::move(value).error();
  return std::nullopt;
}

}  // namespace

base::Result<void, std::string> HapticsPlugin::init(const AppHandle& app) {
  (void)app;
  return {};
}

bool HapticsPlugin::handle(std::string_view command, Invoke&& call) {
  // Each command's argument check: an error text, or nothing for arguments that are right.
  using Check = std::function<std::optional<std::string>(const CommandArgs&)>;
  static const CommandTable<Check> checks = {
      {"vibrate", check_duration},
      {"impact_feedback", [](const CommandArgs& args) { return check_choice(args, "style", kImpactStyles); }},
      {"notification_feedback", [](const CommandArgs& args) { return check_choice(args, "type", kNotificationTypes); }},
      {"selection_feedback", [](const CommandArgs&) { return std::optional<std::string>(); }},
  };
  // An unknown command returns false before any answer is sent.
  const Check* check = checks.find(command);
  if (!check) return false;
  // CommandArgs gets the short command name, so texts say "impact_feedback" rather than
  // "plugin:haptics|impact_feedback".
  auto error = (*check)(CommandArgs(command, call));
  if (error)
    call.responder.reject_text(*error);
  else
    call.responder.resolve("null");  // no haptic hardware on a desktop: nothing to do
  return true;
}

}  // namespace fw::plugins

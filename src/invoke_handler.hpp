#pragma once
// The application's command handler: routes the page's four application commands, by exact name, each call to
// a task of its own on the framework's worker pool. Any other name is refused (the framework then answers
// "Command <name> not found").

#include "framework/plugin/app_handle.hpp"
#include "framework/plugin/invoke.hpp"

#include <optional>
#include <string_view>

namespace brenlo {

enum class AppCommand { GetToken, GetProfile, StartServer, GetConsentUrl };

// The command whose name is exactly `name` (byte for byte, case-sensitive, whole length), if any.
std::optional<AppCommand> match_app_command(std::string_view name);

// Takes the call when its name is one of the four: starts its task and returns true at once.
bool invoke_handler(fw::Invoke&& call, const fw::AppHandle& app);

// The task of one accepted call: reads its arguments (answering the invalid-arguments text if one does not
// fit), runs the command and answers. Runs on a worker thread.
void run_app_command(AppCommand command, fw::Invoke& call, const fw::AppHandle& app);

}  // namespace brenlo

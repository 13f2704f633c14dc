#pragma once
// Where one accepted page call goes: a plug-in command ("plugin:<plugin>|<command>") is checked against the
// window's grants and handed to its plug-in; any other name goes to the application's command handler.
// Calls that go nowhere are answered here with their error text.

#include "framework/plugin_api/invoke.hpp"
#include "framework/plugin_api/plugin.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct CallRoutes {
  // Whether a grant admits `command` from this window and web view; `local` = the caller is our own page.
  std::function<bool(std::string_view command, std::string_view window, std::string_view webview, bool local)> granted;
  // The "url" patterns of the plug-in's global scope.
  std::function<std::vector<std::string>(std::string_view plugin)> scope_urls;
  // The plug-in of that name, or nullptr.
  std::function<Plugin*(std::string_view name)> plugin;
  // The application's command handler: true when it took the call.
  std::function<bool(Invoke&&)> app_command;
};

std::string not_found_text(std::string_view command);        // "Command <name> not found"
std::string not_allowed_text(std::string_view command);      // "Command <name> not allowed by ACL"
std::string plugin_not_found_text(std::string_view plugin);  // "Plugin <name> not found"

// The plug-in and command of "plugin:<plugin>|<command>" (split at the first "|"), or false.
bool split_plugin_command(std::string_view full, std::string_view& plugin, std::string_view& command);

// Routes one call; the call's responder gets the error text when nothing takes it. UI thread.
void route_call(const CallRoutes& routes, Invoke&& call);

}  // namespace fw

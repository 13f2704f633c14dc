/*
 * Routes an accepted page call by its name: a name starting "plugin:" must pass the grant check,
 * split into plug-in and command, and find its plug-in, which then gets its global scope and the
 * call; every other name goes to the application handler. Each dead end rejects through the call's
 * responder with its fixed error text.
 */
#include "framework/bridge/router.hpp"

namespace fw {
namespace {
constexpr std::string_view kPluginPrefix = "plugin:";
}

std::string not_found_text(std::string_view command) { return "Command " + std::string(command) + " not found"; }

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string plugin_not_found_text(std::string_view plugin) { return "Plugin " + std::string(plugin) + " not found"; }

bool split_plugin_command(std::string_view full, std::string_view& plugin, std::string_view& command) {
  if (full.substr(0, kPluginPrefix.size()) != kPluginPrefix) return false;
  const std::string_view rest = full.substr(kPluginPrefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return false;
  plugin = rest.substr(0, bar);
  command = rest.substr(bar + 1);
  return true;
}

void route_call(const CallRoutes& routes, Invoke&& call) {
  // Copied before the call is moved on, so a rejection still reaches the page after a handler has
  // taken the call and declined it; the name is copied for the same reason.
  Responder responder = call.responder;  // answers for whoever lets the call go
  const std::string name = call.command;

  if (name.substr(0, kPluginPrefix.size()) == kPluginPrefix) {
    // The grant check comes before the split, so a malformed name such as "plugin:store" is
    // refused by the ACL unless granted; a missing granted function refuses every plug-in call.
    if (!routes.granted || !routes.granted(name, call.window_label, call.webview_label, call.local)) {
      responder.reject_text(not_allowed_text(name));
      return;
    }
    std::string_view plugin_name, command;
    if (!split_plugin_command(name, plugin_name, command)) {
      responder.reject_text(not_found_text(name));
      return;
    }
    Plugin* plugin = routes.plugin ? routes.plugin(plugin_name) : nullptr;
    if (!plugin) {
      responder.reject_text(plugin_not_found_text(plugin_name));
      return;
    }
    if (routes.scope_urls) call.scope_urls = routes.scope_urls(plugin_name);
    const std::string command_name(command);
    if (!plugin->handle(command_name, std::move(call))) responder.reject_text(not_found_text(name));
    return;
  }

  // Names without the prefix, the empty name included, are never checked against the grants.
  if (!routes.app_command || !routes.app_command(std::move(call))) responder.reject_text(not_found_text(name));
}

}  // namespace fw

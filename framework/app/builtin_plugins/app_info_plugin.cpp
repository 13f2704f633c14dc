/*
 * Answers the "app" plug-in's commands from a static dispatch table that is built once; its
 * entries capture nothing and take the plug-in as an argument, so a single table serves every
 * instance. The name, version and identifier come from the constructor, the framework version
 * comes from a constant, bundle_type is always null, and the two listener commands only validate
 * their arguments.
 */
#include "framework/app/builtin_plugins/app_info_plugin.hpp"

#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/command_table.hpp"

namespace fw {

AppInfoPlugin::AppInfoPlugin(std::string product_name, std::string version, std::string identifier)
    : product_name_(std::move(product_name)), version_(std::move(version)), identifier_(std::move(identifier)) {}

bool AppInfoPlugin::handle(std::string_view command, Invoke&& call) {
  using Command = void (*)(const AppInfoPlugin&, Invoke&);
  // App-level events do not exist on this desktop: registering a listener only checks its arguments.
  static constexpr Command kListener = [](const AppInfoPlugin&, Invoke& call) {
    // A missing or non-string "event" argument is rejected with the argument error; otherwise the
    // call resolves to null and nothing is registered.
    auto event = CommandArgs(call.command, call).string("event");
    if (!event)
      call.responder.reject_text(event.error());
    else
      call.responder.resolve("null");
  };
  static const CommandTable<Command> commands = {
      {"name",
       [](const AppInfoPlugin& self, Invoke& call) { call.responder.resolve(base::json_string(self.product_name_)); }},
      {"version",
       [](const AppInfoPlugin& self, Invoke& call) { call.responder.resolve(base::json_string(self.version_)); }},
      {"identifier",
       [](const AppInfoPlugin& self, Invoke& call) { call.responder.resolve(base::json_string(self.identifier_)); }},
      {kFrameworkVersionCommand,
       [](const AppInfoPlugin&, Invoke& call) { call.responder.resolve(base::json_string(kFrameworkVersion)); }},
      // Run from a build, not from an installed package.
      {"bundle_type", [](const AppInfoPlugin&, Invoke& call) { call.responder.resolve("null"); }},
      {"register_listener", kListener},
      {"remove_listener", kListener},
  };
  // The command table picks the entry by the bare command name and runs it with this instance;
  // whether the call counts as handled comes from the table.
  return commands.run(command, *this, call);
}

}  // namespace fw

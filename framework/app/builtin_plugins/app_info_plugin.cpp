#include "framework/app/builtin_plugins/app_info_plugin.hpp"

#include "framework/plugin_api/command_args.hpp"

namespace fw {

AppInfoPlugin::AppInfoPlugin(std::string product_name, std::string version, std::string identifier)
    : product_name_(std::move(product_name)), version_(std::move(version)), identifier_(std::move(identifier)) {}

bool AppInfoPlugin::handle(std::string_view command, Invoke&& call) {
  Responder& responder = call.responder;
  if (command == "name") {
    responder.resolve(json_string(product_name_));
  } else if (command == "version") {
    responder.resolve(json_string(version_));
  } else if (command == "identifier") {
    responder.resolve(json_string(identifier_));
  } else if (command == kFrameworkVersionCommand) {
    responder.resolve(json_string(kFrameworkVersion));
  } else if (command == "bundle_type") {
    responder.resolve("null");  // run from a build, not from an installed package
  } else if (command == "register_listener" || command == "remove_listener") {
    auto event = CommandArgs(call.command, call).string("event");
    if (!event)
      responder.reject_text(event.error());
    else
      responder.resolve("null");
  } else {
    return false;
  }
  return true;
}

}  // namespace fw

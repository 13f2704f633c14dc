#include "framework/plugins/os/os_plugin.hpp"

#include "framework/plugins/os/os_facts.hpp"
#include "framework/plugins/os/page_facts_script.hpp"

#include <fmt/format.h>

#include <optional>

namespace fw::plugins {

bool OsPlugin::handle(std::string_view command, Invoke&& call) {
  std::optional<std::string> answer;
  if (command == "arch") answer = std::string(os::arch());
  else if (command == "exe_extension") answer = std::string(os::kExeExtension);
  else if (command == "family") answer = std::string(os::kFamily);
  else if (command == "os_type") answer = std::string(os::kOsType);
  else if (command == "platform") answer = std::string(os::kPlatform);
  else if (command == "version") answer = os::version();
  else if (command == "hostname") answer = os::hostname();
  else if (command == "locale") answer = os::locale();  // null when the system names no language
  else return false;
  call.responder.resolve(answer ? json_string(*answer) : std::string("null"));
  return true;
}

std::string OsPlugin::page_script(const PageGlobals& globals) const {
  return fmt::format("{}({}, {});\n", os::page_facts_function(), json_string(globals.os_facts), os::facts_json());
}

}  // namespace fw::plugins

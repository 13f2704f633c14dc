#include "framework/plugins/os/os_plugin.hpp"

#include "framework/plugins/os/os_facts.hpp"

#include <optional>

namespace fw::plugins {

bool OsPlugin::handle(std::string_view command, Invoke&& call) {
  std::optional<std::string> answer;
  if (command == "arch") answer = std::string(os::arch());
  else if (command == "exe_extension") answer = "";
  else if (command == "family") answer = "unix";
  else if (command == "os_type") answer = "linux";
  else if (command == "platform") answer = "linux";
  else if (command == "version") answer = os::version();
  else if (command == "hostname") answer = os::hostname();
  else if (command == "locale") answer = os::locale();  // null when the system names no language
  else return false;
  call.responder.resolve(answer ? json_string(*answer) : std::string("null"));
  return true;
}

}  // namespace fw::plugins

/*
 * Implements the os plug-in. handle looks a command up in a static table of fact functions and
 * resolves with the fact as a JSON string, or null when it is absent. page_script passes the
 * global's name and facts_json to the page facts function.
 */
#include "framework/plugins/os/os_plugin.hpp"

#include "framework/plugin_api/command_table.hpp"
#include "framework/plugins/os/os_facts.hpp"
#include "framework/plugins/os/page_facts_script.hpp"

#include <fmt/format.h>

#include <functional>
#include <optional>

namespace fw::plugins {

bool OsPlugin::handle(std::string_view command, Invoke&& call) {
  // Each command answers one fact: a text, or null when the system names none.
  using Fact = std::function<std::optional<std::string>()>;
  static const CommandTable<Fact> facts = {
      {"arch", [] { return std::string(os::arch()); }},
      {"exe_extension", [] { return std::string(os::kExeExtension); }},
      {"family", [] { return std::string(os::kFamily); }},
      {"os_type", [] { return std::string(os::kOsType); }},
      {"platform", [] { return std::string(os::kPlatform); }},
      {"version", [] { return os::version(); }},
      {"hostname", [] { return os::hostname(); }},
      {"locale", [] { return os::locale(); }},  // null when the system names no language
  };
  const Fact* fact = facts.find(command);
  // An unknown name, including "eol", which has no command, returns false and leaves the call
  // unanswered here.
  if (!fact) return false;
  auto answer = (*fact)();
  call.responder.resolve(answer ? base::json_string(*answer) : std::string("null"));
  return true;
}

std::string OsPlugin::page_script(const PageGlobals& globals) const {
  // With os_facts "__os__", the script ends in ("__os__", {...the facts...});
  return fmt::format("{}({}, {});\n", os::page_facts_function(), base::json_string(globals.os_facts), os::facts_json());
}

}  // namespace fw::plugins

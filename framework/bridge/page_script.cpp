#include "framework/bridge/page_script.hpp"

#include "framework/bridge/page_script_function.hpp"
#include "base/json/json_reader.hpp"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr std::string_view kUnanswered = " ended without an answer";

std::string js_string(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

}  // namespace

std::string bridge_page_script(std::string_view invocation_key, std::string_view channel) {
  // The script is a function expression; the run's settings are its arguments.
  return fmt::format("{}({}, {}, {}, {});\n", bridge_script_function(), js_string(channel), js_string(invocation_key),
                     kMaxJsonDepth, js_string(kUnanswered));
}

std::string callback_script(std::uint64_t callback_id, std::string_view data_json) {
  return fmt::format(
      "(function(b){{var d=b&&b[Symbol.for('bridge.deliver')];if(d)d({},{});}})(window.__QUORVANE__);",
      callback_id, data_json);
}

std::string unanswered_text(std::string_view command) {
  return fmt::format("Command {}{}", command, kUnanswered);
}

void reply_envelope(bool ok, std::string_view json, std::string& out) {
  out.assign(1, ok ? '1' : '0');
  out.append(json);
}

}  // namespace fw

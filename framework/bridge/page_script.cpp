/*
 * Composes what the host exchanges with the page bridge: the bridge script called with this run's
 * settings, a script that delivers data to a page callback, the unanswered-call error text and the
 * reply envelope.
 */
#include "framework/bridge/page_script.hpp"

#include "base/json/json_reader.hpp"
#include "base/json/json_string.hpp"
#include "framework/bridge/page_script_function.hpp"

#include <fmt/format.h>

namespace fw {
namespace {

// Passed to the script and used by unanswered_text alike, so the page's error text and the host's
// match, e.g. "Command c ended without an answer".
constexpr std::string_view kUnanswered = " ended without an answer";

}  // namespace

std::string bridge_page_script(std::string_view invocation_key, std::string_view channel, std::string_view global) {
  // The script is a function expression; the run's settings are its arguments, as JSON literals.
  return fmt::format("{}({}, {}, {}, {}, {});\n", bridge_script_function(), base::json_string(channel),
                     base::json_string(global), base::json_string(invocation_key), base::kMaxJsonDepth,
                     base::json_string(kUnanswered));
}

std::string callback_script(std::string_view global, std::uint64_t callback_id, std::string_view data_json) {
  // Doubled braces are literal braces for fmt. data_json goes in unquoted and so must already be a
  // JSON value; nothing runs when window[global] or its deliverer is absent.
  return fmt::format("(function(b){{var d=b&&b[Symbol.for('bridge.deliver')];if(d)d({},{});}})(window[{}]);",
                     callback_id, data_json, base::json_string(global));
}

std::string unanswered_text(std::string_view command) { return fmt::format("Command {}{}", command, kUnanswered); }

void reply_envelope(bool ok, std::string_view json, std::string& out) {
  // assign drops whatever out held before: ok with "42" gives "142".
  out.assign(1, ok ? '1' : '0');
  out.append(json);
}

}  // namespace fw

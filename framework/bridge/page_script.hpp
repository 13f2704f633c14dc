#pragma once
// The script the host adds to every page before the page's own scripts: it defines the page global that the
// application names (invoke, transformCallback, unregisterCallback) on top of the web view's message channel.
// Its source is page_script.js, compiled in by the build.

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// The bridge script for one run. `channel` is the web view's message channel name, `global` the name of the
// page global it defines (window.<global>).
std::string bridge_page_script(std::string_view invocation_key, std::string_view channel, std::string_view global);

// A script that calls the page callback `callback_id` with `data_json` (a JSON value) if it is still registered
// with the bridge at window.<global>.
std::string callback_script(std::string_view global, std::uint64_t callback_id, std::string_view data_json);

// The error text of a call that ends without an answer: "Command <command> ended without an answer". The page
// script gives it when the host releases a reply unanswered.
std::string unanswered_text(std::string_view command);

// The page's answer text, written over `out`: "1" + reply JSON, or "0" + error JSON.
void reply_envelope(bool ok, std::string_view json, std::string& out);

}  // namespace fw

/*
 * Answers the "window" and "webview" commands with JSON text built by the json_out helpers.
 * WindowPlugin::handle first looks the command up in a static map of state getters, each of which
 * turns the target window's WindowState into a reply. Commands not in that map go through an
 * if/else chain. handle returns true for every command it recognises, even one it rejects, and
 * false otherwise. The target window is the call's "label" argument when it is a string in an
 * object, else the calling window.
 */
#include "framework/app/core/window_plugin.hpp"

#include "framework/app/core/json_out.hpp"

#include <fmt/ranges.h>

#include <functional>
#include <map>

namespace fw {
namespace {

// The window the call is about: its "label" argument, else the calling window.
std::string label_of(const Invoke& call) {
  if (call.args.IsObject()) {
    auto label = call.args.FindMember("label");
    // Arguments that are not an object, or a "label" that is not a string, fall back to the
    // calling window.
    if (label != call.args.MemberEnd() && label->value.IsString()) return label->value.GetString();
  }
  return call.window_label;
}

std::string optional_monitor(const std::optional<backend::Monitor>& monitor) {
  // No monitor resolves to the JSON text null, not to a rejection.
  return monitor ? monitor_json(*monitor) : "null";
}

using StateAnswer = std::function<std::string(const backend::WindowState&)>;

// Built once on first use. The string_view keys point at literals, so they stay valid for the
// program's life.
const std::map<std::string_view, StateAnswer>& state_answers() {
  static const std::map<std::string_view, StateAnswer> answers = {
      {"title", [](const backend::WindowState& s) { return json_string(s.title); }},
      {"inner_size", [](const backend::WindowState& s) { return size_json(s.inner_size); }},
      {"outer_size", [](const backend::WindowState& s) { return size_json(s.outer_size); }},
      {"inner_position", [](const backend::WindowState& s) { return position_json(s.inner_position); }},
      {"outer_position", [](const backend::WindowState& s) { return position_json(s.outer_position); }},
      {"scale_factor", [](const backend::WindowState& s) { return number_json(s.scale_factor); }},
      {"is_visible", [](const backend::WindowState& s) { return bool_json(s.visible); }},
      {"is_focused", [](const backend::WindowState& s) { return bool_json(s.focused); }},
      {"is_maximized", [](const backend::WindowState& s) { return bool_json(s.maximized); }},
      {"is_minimized", [](const backend::WindowState& s) { return bool_json(s.minimized); }},
      {"is_fullscreen", [](const backend::WindowState& s) { return bool_json(s.fullscreen); }},
      {"is_decorated", [](const backend::WindowState& s) { return bool_json(s.decorated); }},
      {"is_resizable", [](const backend::WindowState& s) { return bool_json(s.resizable); }},
      {"is_maximizable", [](const backend::WindowState& s) { return bool_json(s.resizable); }},
      {"is_minimizable", [](const backend::WindowState&) { return bool_json(true); }},
      {"is_closable", [](const backend::WindowState& s) { return bool_json(s.closable); }},
      {"is_enabled", [](const backend::WindowState& s) { return bool_json(s.enabled); }},
      {"is_always_on_top", [](const backend::WindowState& s) { return bool_json(s.always_on_top); }},
      {"theme", [](const backend::WindowState& s) { return json_string(s.dark_theme ? "dark" : "light"); }},
  };
  return answers;
}

std::string window_not_found(std::string_view label) { return "window not found: " + std::string(label); }

}  // namespace

bool WindowPlugin::handle(std::string_view command, Invoke&& call) {
  Responder& responder = call.responder;
  // Worked out before dispatch, even for commands such as primary_monitor that never use it.
  const std::string label = label_of(call);
  if (auto answer = state_answers().find(command); answer != state_answers().end()) {
    auto state = backend_.window_state(label);
    if (!state)
      responder.reject_text(window_not_found(label));
    else
      responder.resolve(answer->second(*state));
    // Counted as handled whether the reply resolved or rejected.
    return true;
  }
  if (command == "get_all_windows") {
    const bool open = backend_.window_state(call.window_label).has_value();
    // Only the calling window is listed, and only while the backend still knows it; otherwise the
    // reply is [].
    responder.resolve(open ? fmt::format("[{}]", json_string(call.window_label)) : std::string("[]"));
  } else if (command == "current_monitor") {
    responder.resolve(optional_monitor(backend_.current_monitor(label)));
  } else if (command == "primary_monitor") {
    responder.resolve(optional_monitor(backend_.primary_monitor()));
  } else if (command == "available_monitors") {
    std::vector<std::string> parts;
    for (const auto& monitor : backend_.monitors()) parts.push_back(monitor_json(monitor));
    // Monitors are joined with commas, so none gives [].
    responder.resolve(fmt::format("[{}]", fmt::join(parts, ",")));
  } else if (command == "monitor_from_point") {
    double x = 0, y = 0;
    // A missing or non-numeric coordinate stays 0. The int64 conversion below truncates toward
    // zero, so 12.9 becomes 12.
    if (call.args.IsObject() && call.args.HasMember("x") && call.args["x"].IsNumber()) x = call.args["x"].GetDouble();
    if (call.args.IsObject() && call.args.HasMember("y") && call.args["y"].IsNumber()) y = call.args["y"].GetDouble();
    responder.resolve(optional_monitor(backend_.monitor_at({std::int64_t(x), std::int64_t(y)})));
  } else if (command == "cursor_position") {
    auto position = backend_.cursor_position();
    if (!position)
      responder.reject_text("the cursor position is not known");
    else
      responder.resolve(position_json(*position));
  } else if (command == "internal_toggle_maximize") {
    // The comma operator sends the rejection and then returns true, so no toggle is asked for an
    // unknown window.
    if (!backend_.window_state(label)) return responder.reject_text(window_not_found(label)), true;
    backend_.toggle_maximize(label);
    responder.resolve("null");
  } else {
    // Unknown commands return false so the caller can report them as not found.
    return false;
  }
  return true;
}

bool WebviewPlugin::handle(std::string_view command, Invoke&& call) {
  Responder& responder = call.responder;
  if (command == "get_all_webviews") {
    responder.resolve("[{\"label\":" + json_string(call.webview_label) +
                      ",\"windowLabel\":" + json_string(call.window_label) + "}]");
  } else if (command == "webview_position") {
    responder.resolve(position_json({0, 0}));  // the web view fills its window
  } else if (command == "webview_size") {
    // Uses the calling window's inner size; a "label" argument is ignored here.
    auto state = backend_.window_state(call.window_label);
    if (!state)
      responder.reject_text(window_not_found(call.window_label));
    else
      responder.resolve(size_json(state->inner_size));
  } else if (command == "internal_toggle_devtools") {
    // Always rejects with this fixed text.
    responder.reject_text("Command plugin:webview|internal_toggle_devtools is not available: developer tools are "
                          "off in this application");
  } else {
    return false;
  }
  return true;
}

}  // namespace fw

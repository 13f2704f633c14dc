#include "framework/app/builtin_plugins/window_plugin.hpp"

#include "base/json/json_writer.hpp"

#include <functional>
#include <map>

namespace fw {
namespace {

// The window the call is about: its "label" argument, else the calling window.
std::string label_of(const Invoke& call) {
  if (call.args.IsObject()) {
    auto label = call.args.FindMember("label");
    if (label != call.args.MemberEnd() && label->value.IsString()) return label->value.GetString();
  }
  return call.window_label;
}

// Window geometry as the page reads it: {width, height}, {x, y} and monitors.
void write_size(JsonWriter& out, const backend::Size& s) {
  out.begin_object().key("width").integer(s.width).key("height").integer(s.height).end_object();
}

void write_position(JsonWriter& out, const backend::Position& p) {
  out.begin_object().key("x").integer(p.x).key("y").integer(p.y).end_object();
}

void write_monitor(JsonWriter& out, const backend::Monitor& m) {
  out.begin_object().key("name");
  if (m.name.empty()) out.null(); else out.string(m.name);
  write_size(out.key("size"), m.size);
  write_position(out.key("position"), m.position);
  out.key("workArea").begin_object();
  write_position(out.key("position"), m.work_position);
  write_size(out.key("size"), m.work_size);
  out.end_object().key("scaleFactor").number(m.scale_factor).end_object();
}

std::string optional_monitor(const std::optional<backend::Monitor>& monitor) {
  JsonWriter out;
  if (monitor) write_monitor(out, *monitor); else out.null();
  return out.take();
}

template <class Write>
std::string json_of(Write&& write) {
  JsonWriter out;
  write(out);
  return out.take();
}

using StateAnswer = std::function<void(JsonWriter&, const backend::WindowState&)>;

const std::map<std::string_view, StateAnswer>& state_answers() {
  using State = backend::WindowState;
  static const std::map<std::string_view, StateAnswer> answers = {
      {"title", [](JsonWriter& out, const State& s) { out.string(s.title); }},
      {"inner_size", [](JsonWriter& out, const State& s) { write_size(out, s.inner_size); }},
      {"outer_size", [](JsonWriter& out, const State& s) { write_size(out, s.outer_size); }},
      {"inner_position", [](JsonWriter& out, const State& s) { write_position(out, s.inner_position); }},
      {"outer_position", [](JsonWriter& out, const State& s) { write_position(out, s.outer_position); }},
      {"scale_factor", [](JsonWriter& out, const State& s) { out.number(s.scale_factor); }},
      {"is_visible", [](JsonWriter& out, const State& s) { out.boolean(s.visible); }},
      {"is_focused", [](JsonWriter& out, const State& s) { out.boolean(s.focused); }},
      {"is_maximized", [](JsonWriter& out, const State& s) { out.boolean(s.maximized); }},
      {"is_minimized", [](JsonWriter& out, const State& s) { out.boolean(s.minimized); }},
      {"is_fullscreen", [](JsonWriter& out, const State& s) { out.boolean(s.fullscreen); }},
      {"is_decorated", [](JsonWriter& out, const State& s) { out.boolean(s.decorated); }},
      {"is_resizable", [](JsonWriter& out, const State& s) { out.boolean(s.resizable); }},
      {"is_maximizable", [](JsonWriter& out, const State& s) { out.boolean(s.resizable); }},
      {"is_minimizable", [](JsonWriter& out, const State&) { out.boolean(true); }},
      {"is_closable", [](JsonWriter& out, const State& s) { out.boolean(s.closable); }},
      {"is_enabled", [](JsonWriter& out, const State& s) { out.boolean(s.enabled); }},
      {"is_always_on_top", [](JsonWriter& out, const State& s) { out.boolean(s.always_on_top); }},
      {"theme", [](JsonWriter& out, const State& s) { out.string(s.dark_theme ? "dark" : "light"); }},
  };
  return answers;
}

std::string window_not_found(std::string_view label) { return "window not found: " + std::string(label); }

}  // namespace

bool WindowPlugin::handle(std::string_view command, Invoke&& call) {
  Responder& responder = call.responder;
  const std::string label = label_of(call);
  if (auto answer = state_answers().find(command); answer != state_answers().end()) {
    auto state = backend_.window_state(label);
    if (!state)
      responder.reject_text(window_not_found(label));
    else
      responder.resolve(json_of([&](JsonWriter& out) { answer->second(out, *state); }));
    return true;
  }
  if (command == "get_all_windows") {
    const bool open = backend_.window_state(call.window_label).has_value();
    responder.resolve(json_of([&](JsonWriter& out) {
      out.begin_array();
      if (open) out.string(call.window_label);
      out.end_array();
    }));
  } else if (command == "current_monitor") {
    responder.resolve(optional_monitor(backend_.current_monitor(label)));
  } else if (command == "primary_monitor") {
    responder.resolve(optional_monitor(backend_.primary_monitor()));
  } else if (command == "available_monitors") {
    responder.resolve(json_of([&](JsonWriter& out) {
      out.begin_array();
      for (const auto& monitor : backend_.monitors()) write_monitor(out, monitor);
      out.end_array();
    }));
  } else if (command == "monitor_from_point") {
    double x = 0, y = 0;
    if (call.args.IsObject() && call.args.HasMember("x") && call.args["x"].IsNumber()) x = call.args["x"].GetDouble();
    if (call.args.IsObject() && call.args.HasMember("y") && call.args["y"].IsNumber()) y = call.args["y"].GetDouble();
    responder.resolve(optional_monitor(backend_.monitor_at({std::int64_t(x), std::int64_t(y)})));
  } else if (command == "cursor_position") {
    auto position = backend_.cursor_position();
    if (!position)
      responder.reject_text("the cursor position is not known");
    else
      responder.resolve(json_of([&](JsonWriter& out) { write_position(out, *position); }));
  } else if (command == "internal_toggle_maximize") {
    if (!backend_.window_state(label)) return responder.reject_text(window_not_found(label)), true;
    backend_.toggle_maximize(label);
    responder.resolve("null");
  } else {
    return false;
  }
  return true;
}

bool WebviewPlugin::handle(std::string_view command, Invoke&& call) {
  Responder& responder = call.responder;
  if (command == "get_all_webviews") {
    responder.resolve(json_of([&](JsonWriter& out) {
      out.begin_array().begin_object().key("label").string(call.webview_label);
      out.key("windowLabel").string(call.window_label).end_object().end_array();
    }));
  } else if (command == "webview_position") {
    // The web view fills its window.
    responder.resolve(json_of([](JsonWriter& out) { write_position(out, {0, 0}); }));
  } else if (command == "webview_size") {
    auto state = backend_.window_state(call.window_label);
    if (!state)
      responder.reject_text(window_not_found(call.window_label));
    else
      responder.resolve(json_of([&](JsonWriter& out) { write_size(out, state->inner_size); }));
  } else if (command == "internal_toggle_devtools") {
    responder.reject_text("Command plugin:webview|internal_toggle_devtools is not available: developer tools are "
                          "off in this application");
  } else {
    return false;
  }
  return true;
}

}  // namespace fw

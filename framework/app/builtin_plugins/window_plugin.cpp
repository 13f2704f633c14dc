/*
 * Answers the "window" and "webview" plug-in commands from the backend's current view of windows
 * and monitors. Each handle builds a static CommandTable once, mapping a command name to a
 * function that takes the backend and the call. It returns whatever the table's run reports for
 * the name. Window getters go through from_state: it resolves the target label, fetches
 * window_state from the backend, and either rejects with "window not found" or writes one value
 * from the state. All replies are JSON text built with JsonWriter, so geometry and monitors share
 * one shape across commands.
 */
#include "framework/app/builtin_plugins/window_plugin.hpp"

#include "base/json/json_writer.hpp"
#include "framework/plugin_api/command_table.hpp"

#include <functional>

namespace fw {
namespace {

using base::JsonWriter;

// The window the call is about: its "label" argument, else the calling window.
std::string label_of(const Invoke& call) {
  // Only an object argument with a string "label" picks another window. A missing key, a
  // non-string value such as {"label": 5}, or non-object arguments all fall back to the calling
  // window.
  if (call.args.IsObject()) {
    auto label = call.args.FindMember("label");
    if (label != call.args.MemberEnd() && label->value.IsString()) return label->value.GetString();
  }
  return call.window_label;
}

// Window geometry as the page reads it: {width, height}, {x, y} and monitors.
void write_size(JsonWriter& out, const backend::Size& s) {
  // Each writer call returns the writer, so one chain emits the whole object, for example
  // {"width":800,"height":600}.
  out.begin_object().key("width").integer(s.width).key("height").integer(s.height).end_object();
}

void write_position(JsonWriter& out, const backend::Position& p) {
  out.begin_object().key("x").integer(p.x).key("y").integer(p.y).end_object();
}

void write_monitor(JsonWriter& out, const backend::Monitor& m) {
  out.begin_object().key("name");
  // An empty name goes out as JSON null rather than as an empty string.
  if (m.name.empty())
    out.null();
  else
    out.string(m.name);
  write_size(out.key("size"), m.size);
  write_position(out.key("position"), m.position);
  // Inside workArea the position is written before the size, the reverse of the monitor's own
  // keys. Key order follows the call order here.
  out.key("workArea").begin_object();
  write_position(out.key("position"), m.work_position);
  write_size(out.key("size"), m.work_size);
  out.end_object().key("scaleFactor").number(m.scale_factor).end_object();
}

// A missing monitor resolves to the JSON text null rather than rejecting, so the page gets null
// when no monitor matches.
std::string optional_monitor(const std::optional<backend::Monitor>& monitor) {
  JsonWriter out;
  if (monitor)
    write_monitor(out, *monitor);
  else
    out.null();
  return out.take();
}

// Gives each command a fresh writer: the callable fills it and the finished text is returned.
// Command bodies never hold a writer themselves.
template <class Write>
std::string json_of(Write&& write) {
  JsonWriter out;
  write(out);
  return out.take();
}

// The rejection text shared by every command that needs an existing window.
std::string window_not_found(std::string_view label) { return "window not found: " + std::string(label); }

using Command = std::function<void(backend::Backend&, Invoke&)>;
using State = backend::WindowState;

// A getter answered from the state of the window the call is about.
Command from_state(void (*write)(JsonWriter&, const State&)) {
  // The writer is a plain function pointer captured by value. The table's getter lambdas capture
  // nothing, so they convert to it, and each table entry owns no state.
  return [write](backend::Backend& backend, Invoke& call) {
    const std::string label = label_of(call);
    // An unknown or closed label gives an empty state, which is turned into a rejection instead of
    // a reply.
    auto state = backend.window_state(label);
    if (!state)
      call.responder.reject_text(window_not_found(label));
    else
      call.responder.resolve(json_of([&](JsonWriter& out) { write(out, *state); }));
  };
}

}  // namespace

bool WindowPlugin::handle(std::string_view command, Invoke&& call) {
  // Built on first use and reused by every later call. The getters answer only from the target
  // window's state: is_maximizable repeats the resizable flag and is_minimizable writes true
  // whatever the state holds.
  static const CommandTable<Command> commands = {
      {"title", from_state([](JsonWriter& out, const State& s) { out.string(s.title); })},
      {"inner_size", from_state([](JsonWriter& out, const State& s) { write_size(out, s.inner_size); })},
      {"outer_size", from_state([](JsonWriter& out, const State& s) { write_size(out, s.outer_size); })},
      {"inner_position", from_state([](JsonWriter& out, const State& s) { write_position(out, s.inner_position); })},
      {"outer_position", from_state([](JsonWriter& out, const State& s) { write_position(out, s.outer_position); })},
      {"scale_factor", from_state([](JsonWriter& out, const State& s) { out.number(s.scale_factor); })},
      {"is_visible", from_state([](JsonWriter& out, const State& s) { out.boolean(s.visible); })},
      {"is_focused", from_state([](JsonWriter& out, const State& s) { out.boolean(s.focused); })},
      {"is_maximized", from_state([](JsonWriter& out, const State& s) { out.boolean(s.maximized); })},
      {"is_minimized", from_state([](JsonWriter& out, const State& s) { out.boolean(s.minimized); })},
      {"is_fullscreen", from_state([](JsonWriter& out, const State& s) { out.boolean(s.fullscreen); })},
      {"is_decorated", from_state([](JsonWriter& out, const State& s) { out.boolean(s.decorated); })},
      {"is_resizable", from_state([](JsonWriter& out, const State& s) { out.boolean(s.resizable); })},
      {"is_maximizable", from_state([](JsonWriter& out, const State& s) { out.boolean(s.resizable); })},
      {"is_minimizable", from_state([](JsonWriter& out, const State&) { out.boolean(true); })},
      {"is_closable", from_state([](JsonWriter& out, const State& s) { out.boolean(s.closable); })},
      {"is_enabled", from_state([](JsonWriter& out, const State& s) { out.boolean(s.enabled); })},
      {"is_always_on_top", from_state([](JsonWriter& out, const State& s) { out.boolean(s.always_on_top); })},
      {"theme", from_state([](JsonWriter& out, const State& s) { out.string(s.dark_theme ? "dark" : "light"); })},
      {"get_all_windows",
       [](backend::Backend& backend, Invoke& call) {
         // Lists only the calling window, never a "label" argument. The array is empty once the
         // backend no longer knows that window.
         const bool open = backend.window_state(call.window_label).has_value();
         call.responder.resolve(json_of([&](JsonWriter& out) {
           out.begin_array();
           if (open) out.string(call.window_label);
           out.end_array();
         }));
       }},
      {"current_monitor",
       [](backend::Backend& backend, Invoke& call) {
         // Unlike get_all_windows, this honours a "label" argument, so the page can ask for
         // another window's monitor.
         call.responder.resolve(optional_monitor(backend.current_monitor(label_of(call))));
       }},
      {"primary_monitor", [](backend::Backend& backend,
                             Invoke& call) { call.responder.resolve(optional_monitor(backend.primary_monitor())); }},
      {"available_monitors",
       [](backend::Backend& backend, Invoke& call) {
         call.responder.resolve(json_of([&](JsonWriter& out) {
           out.begin_array();
           // One object per monitor, in the backend's order; no monitors gives [].
           for (const auto& monitor : backend.monitors()) write_monitor(out, monitor);
           out.end_array();
         }));
       }},
      {"monitor_from_point",
       [](backend::Backend& backend, Invoke& call) {
         // A coordinate that is missing or not a number stays 0. So {"x": 100} asks about the
         // point (100, 0).
         double x = 0, y = 0;
         if (call.args.IsObject() && call.args.HasMember("x") && call.args["x"].IsNumber())
           x = call.args["x"].GetDouble();
         if (call.args.IsObject() && call.args.HasMember("y") && call.args["y"].IsNumber())
           y = call.args["y"].GetDouble();
         // The int64 conversions truncate toward zero: x = 12.9 becomes 12 and -3.7 becomes -3.
         call.responder.resolve(optional_monitor(backend.monitor_at({std::int64_t(x), std::int64_t(y)})));
       }},
      {"cursor_position",
       [](backend::Backend& backend, Invoke& call) {
         auto position = backend.cursor_position();
         // An unknown cursor position rejects, whereas an unknown monitor resolves to null.
         if (!position)
           call.responder.reject_text("the cursor position is not known");
         else
           call.responder.resolve(json_of([&](JsonWriter& out) { write_position(out, *position); }));
       }},
      {"internal_toggle_maximize",
       [](backend::Backend& backend, Invoke& call) {
         const std::string label = label_of(call);
         // The window must exist before the toggle is asked for. Returning the void reject call
         // ends the lambda there.
         if (!backend.window_state(label)) return call.responder.reject_text(window_not_found(label));
         backend.toggle_maximize(label);
         // The reply is the JSON text null, since the toggle has no value to return.
         call.responder.resolve("null");
       }},
  };
  // Both the command and the backend reference pass straight through to the table's run.
  return commands.run(command, backend_, call);
}

bool WebviewPlugin::handle(std::string_view command, Invoke&& call) {
  static const CommandTable<Command> commands = {
      {"get_all_webviews",
       [](backend::Backend&, Invoke& call) {
         call.responder.resolve(json_of([&](JsonWriter& out) {
           // One entry: the calling webview, paired with the calling window's label.
           out.begin_array().begin_object().key("label").string(call.webview_label);
           out.key("windowLabel").string(call.window_label).end_object().end_array();
         }));
       }},
      // The web view fills its window.
      {"webview_position",
       [](backend::Backend&, Invoke& call) {
         // Always {"x":0,"y":0}, whichever window calls.
         call.responder.resolve(json_of([](JsonWriter& out) { write_position(out, {0, 0}); }));
       }},
      {"webview_size",
       [](backend::Backend& backend, Invoke& call) {
         // The size is the calling window's inner size. A "label" argument is not consulted here.
         auto state = backend.window_state(call.window_label);
         if (!state)
           call.responder.reject_text(window_not_found(call.window_label));
         else
           call.responder.resolve(json_of([&](JsonWriter& out) { write_size(out, state->inner_size); }));
       }},
      {"internal_toggle_devtools",
       [](backend::Backend&, Invoke& call) {
         // Every call rejects with this fixed text; nothing is toggled.
         call.responder.reject_text(
             "Command plugin:webview|internal_toggle_devtools is not available: developer "
             "tools are off in this application");
       }},
  };
  return commands.run(command, backend_, call);
}

}  // namespace fw

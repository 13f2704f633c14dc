/*
 * Implements the event plug-in. handle() sends listen, unlisten, emit and emit_to through a static
 * table, reads arguments with CommandArgs, and answers each call through its responder. listen and
 * unlisten change the ListenerTable, keyed by the calling web view's label. emit and emit_to look
 * up the listeners, build an {event, id, payload} object for each one, and pass the script from
 * callback_script to run_script_. document_replaced empties a web view's list.
 */
#include "framework/plugins/event/event_plugin.hpp"

#include "base/json/json_writer.hpp"
#include "framework/bridge/page_script.hpp"
#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/command_table.hpp"

namespace fw {
namespace {

// The optional "payload" argument as JSON text (null when absent).
std::string payload_of(const Invoke& call) {
  // The payload is copied through JsonWriter as it was written; a missing key and arguments that
  // are not an object (a bytes payload) both give "null".
  if (call.args.IsObject()) {
    auto member = call.args.FindMember("payload");
    if (member != call.args.MemberEnd()) return base::JsonWriter().value(member->value).take();
  }
  return "null";
}

// The label an emit_to target names: a plain label, or {kind, label}; "" for every web view.
base::Result<std::string, std::string> target_label(const Invoke& call) {
  // A missing target gets the missing-key text, and a bytes payload gets the bytes text.
  const CommandArgs args(call.command, call);
  auto target = args.value("target");
  if (!target) return base::err(std::move(target).error());
  const rapidjson::Value& value = **target;
  if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
  // An object without a string "kind", or a target of any other type such as a number, gets the
  // wrong-type text "expected an event target".
  if (!value.IsObject() || !value.HasMember("kind") || !value["kind"].IsString())
    return base::err(args.wrong_type("target", value, "an event target"));
  const std::string kind = value["kind"].GetString();
  // The kinds "Any" and "App" give "", which makes the caller emit to every web view; any other
  // kind must carry a string label.
  if (kind == "Any" || kind == "App") return std::string();
  if (!value.HasMember("label") || !value["label"].IsString())
    return base::err(args.invalid("target", "missing field `label`"));
  return std::string(value["label"].GetString(), value["label"].GetStringLength());
}

}  // namespace

EventPlugin::EventPlugin(std::string bridge_global, std::function<void(std::string_view, std::string)> run_script)
    : bridge_global_(std::move(bridge_global)), run_script_(std::move(run_script)) {}

bool EventPlugin::handle(std::string_view command, Invoke&& call) {
  using Command = void (*)(EventPlugin&, const CommandArgs&, Invoke&);
  // The table is built on the first call; the lambdas take the plug-in as a parameter because a
  // static table cannot capture this.
  static const CommandTable<Command> commands = {
      {"listen",
       [](EventPlugin& self, const CommandArgs& args, Invoke& call) {
         auto event = args.string("event");
         // Returning the void result of the reject ends the handler; "event" is checked before
         // "handler", so that decides which refusal the page sees.
         if (!event) return call.responder.reject_text(event.error());
         auto handler = args.u64("handler");
         if (!handler) return call.responder.reject_text(handler.error());
         // The answer is the new registration id as JSON number text; the page sends it back as
         // eventId to unlisten.
         call.responder.resolve(std::to_string(self.listeners_.add(call.webview_label, *event, *handler)));
       }},
      {"unlisten",
       [](EventPlugin& self, const CommandArgs& args, Invoke& call) {
         auto event = args.string("event");
         if (!event) return call.responder.reject_text(event.error());
         auto id = args.u64("eventId");
         if (!id) return call.responder.reject_text(id.error());
         // Removing an unknown id or event is not an error: the answer is null either way.
         self.listeners_.remove(call.webview_label, *event, *id);
         call.responder.resolve("null");
       }},
      {"emit",
       [](EventPlugin& self, const CommandArgs& args, Invoke& call) {
         auto event = args.string("event");
         if (!event) return call.responder.reject_text(event.error());
         self.emit(*event, payload_of(call));
         call.responder.resolve("null");
       }},
      {"emit_to",
       [](EventPlugin& self, const CommandArgs& args, Invoke& call) {
         // The target is checked before the event, so a call with both wrong reports the target.
         auto label = target_label(call);
         if (!label) return call.responder.reject_text(label.error());
         auto event = args.string("event");
         if (!event) return call.responder.reject_text(event.error());
         const std::string payload = payload_of(call);
         if (label->empty()) {
           self.emit(*event, payload);
         } else {
           // One window holding one web view of the same label: a window label names its web view too.
           self.emit_to(*label, *event, payload);
         }
         call.responder.resolve("null");
       }},
  };
  // The temporary CommandArgs refers to call.args and lives until the end of this full expression,
  // which covers the handler's run; an unknown command returns false and sends no answer.
  return commands.run(command, *this, CommandArgs(call.command, call), call);
}

void EventPlugin::emit(std::string_view event, std::string_view payload_json) {
  // webviews() returns a copy of the labels, so a change to the table during a delivery does not
  // disturb this loop.
  for (const std::string& webview : listeners_.webviews()) emit_to(webview, event, payload_json);
}

void EventPlugin::emit_to(std::string_view webview, std::string_view event, std::string_view payload_json) {
  // of() also returns a copy; a web view with no listener for the event gets no script.
  for (const Listener& listener : listeners_.of(webview, event)) {
    base::JsonWriter data;
    data.begin_object().key("event").string(event).key("id").unsigned_integer(listener.id);
    data.key("payload").raw(payload_json).end_object();
    // listener.callback is the page's callback id that was given as "handler" at listen.
    run_script_(webview, callback_script(bridge_global_, listener.callback, data.take()));
  }
}

void EventPlugin::document_replaced(std::string_view webview) { listeners_.clear(webview); }

}  // namespace fw

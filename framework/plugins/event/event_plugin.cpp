#include "framework/plugins/event/event_plugin.hpp"

#include "framework/bridge/page_script.hpp"
#include "base/json/json_writer.hpp"
#include "framework/plugin_api/command_args.hpp"

namespace fw {
namespace {

// The optional "payload" argument as JSON text (null when absent).
std::string payload_of(const Invoke& call) {
  if (call.args.IsObject()) {
    auto member = call.args.FindMember("payload");
    if (member != call.args.MemberEnd()) return JsonWriter().value(member->value).take();
  }
  return "null";
}

// The label an emit_to target names: a plain label, or {kind, label}; "" for every web view.
Result<std::string, std::string> target_label(const Invoke& call) {
  const CommandArgs args(call.command, call);
  auto target = args.value("target");
  if (!target) return err(std::move(target).error());
  const rapidjson::Value& value = **target;
  if (value.IsString()) return std::string(value.GetString(), value.GetStringLength());
  if (!value.IsObject() || !value.HasMember("kind") || !value["kind"].IsString())
    return err(args.wrong_type("target", value, "an event target"));
  const std::string kind = value["kind"].GetString();
  if (kind == "Any" || kind == "App") return std::string();
  if (!value.HasMember("label") || !value["label"].IsString())
    return err(args.invalid("target", "missing field `label`"));
  return std::string(value["label"].GetString(), value["label"].GetStringLength());
}

}  // namespace

EventPlugin::EventPlugin(std::string bridge_global, std::function<void(std::string_view, std::string)> run_script)
    : bridge_global_(std::move(bridge_global)), run_script_(std::move(run_script)) {}

bool EventPlugin::handle(std::string_view command, Invoke&& call) {
  Responder responder = call.responder;
  const CommandArgs args(call.command, call);
  if (command == "listen") {
    auto event = args.string("event");
    if (!event) return responder.reject_text(event.error()), true;
    auto handler = args.u64("handler");
    if (!handler) return responder.reject_text(handler.error()), true;
    const auto id = listeners_.add(call.webview_label, *event, *handler);
    responder.resolve(std::to_string(id));
    return true;
  }
  if (command == "unlisten") {
    auto event = args.string("event");
    if (!event) return responder.reject_text(event.error()), true;
    auto id = args.u64("eventId");
    if (!id) return responder.reject_text(id.error()), true;
    listeners_.remove(call.webview_label, *event, *id);
    responder.resolve("null");
    return true;
  }
  if (command == "emit") {
    auto event = args.string("event");
    if (!event) return responder.reject_text(event.error()), true;
    emit(*event, payload_of(call));
    responder.resolve("null");
    return true;
  }
  if (command == "emit_to") {
    auto label = target_label(call);
    if (!label) return responder.reject_text(label.error()), true;
    auto event = args.string("event");
    if (!event) return responder.reject_text(event.error()), true;
    const std::string payload = payload_of(call);
    if (label->empty()) {
      emit(*event, payload);
    } else {
      // One window holding one web view of the same label: a window label names its web view too.
      emit_to(*label, *event, payload);
    }
    responder.resolve("null");
    return true;
  }
  return false;
}

void EventPlugin::emit(std::string_view event, std::string_view payload_json) {
  for (const std::string& webview : listeners_.webviews()) emit_to(webview, event, payload_json);
}

void EventPlugin::emit_to(std::string_view webview, std::string_view event, std::string_view payload_json) {
  for (const Listener& listener : listeners_.of(webview, event)) {
    JsonWriter data;
    data.begin_object().key("event").string(event).key("id").unsigned_integer(listener.id);
    data.key("payload").raw(payload_json).end_object();
    run_script_(webview, callback_script(bridge_global_, listener.callback, data.take()));
  }
}

void EventPlugin::document_replaced(std::string_view webview) { listeners_.clear(webview); }

}  // namespace fw

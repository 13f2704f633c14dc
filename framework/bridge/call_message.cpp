#include "framework/bridge/call_message.hpp"

#include "base/json/json_reader.hpp"

namespace fw {
namespace {

bool read_text(const rapidjson::Value& message, const char* name, std::string& out) {
  auto member = message.FindMember(name);
  if (member == message.MemberEnd() || !member->value.IsString()) return false;
  out.assign(member->value.GetString(), member->value.GetStringLength());
  return true;
}

}  // namespace

base::Result<CallMessage, std::string> parse_call_message(std::string_view text) {
  // Read without recursion and refused past the depth limit whatever it holds, so that a hostile text cannot
  // exhaust the stack before its key is looked at. The page's JSON.stringify writes a lone UTF-16 surrogate as
  // an escape; it reads as U+FFFD, as browsers convert such text, so that the call is still answered.
  base::JsonReadOptions options;
  options.replace_lone_surrogates = true;
  auto read = base::read_json(text, options);
  if (!read) return base::err(read.error().too_deep ? read.error().reason : std::string("not a JSON object"));
  const rapidjson::Value& message = *read;
  if (!message.IsObject()) return base::err(std::string("not a JSON object"));
  CallMessage call;
  if (!read_text(message, "key", call.key)) return base::err(std::string("no key"));
  if (!read_text(message, "doc", call.doc)) return base::err(std::string("no document tag"));
  if (!read_text(message, "cmd", call.command)) return base::err(std::string("no command"));

  if (auto bytes = message.FindMember("bytes"); bytes != message.MemberEnd()) {
    if (!bytes->value.IsArray()) return base::err(std::string("bytes is not an array"));
    for (const auto& b : bytes->value.GetArray())
      if (!b.IsUint() || b.GetUint() > 255) return base::err(std::string("bytes holds a value that is not a byte"));
    call.bytes_payload = true;
    call.args.CopyFrom(bytes->value, call.args.GetAllocator());
    return call;
  }
  auto args = message.FindMember("args");
  if (args == message.MemberEnd() || args->value.IsNull())
    call.args.SetObject();
  else
    call.args.CopyFrom(args->value, call.args.GetAllocator());
  return call;
}

}  // namespace fw

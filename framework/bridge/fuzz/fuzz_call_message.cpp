// Feeds arbitrary bytes to the bridge's call reader, as a whole posted text and as the arguments of an otherwise
// proper call. What it reads holds only text that UTF-8 holds and stays within the JSON reader's depth limit; a
// text nested deeper than that limit is never read.

#include "base/json/json_reader.hpp"
#include "base/testing/fuzz_check.hpp"
#include "base/text/utf8.hpp"
#include "framework/bridge/call_message.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace fw;

using base::testing::check;

namespace {

bool utf8(const rapidjson::Value& string) {
  return base::text::is_valid_utf8({string.GetString(), string.GetStringLength()});
}

// The nesting of `value` (a scalar is 0), once every string and key in it has been checked to be UTF-8. Recurses:
// the reader is what keeps this shallow.
std::size_t checked_depth(const rapidjson::Value& value) {
  std::size_t inner = 0;
  if (value.IsString()) check(utf8(value));
  if (value.IsArray())
    for (const auto& item : value.GetArray()) inner = std::max(inner, checked_depth(item));
  if (value.IsObject())
    for (const auto& member : value.GetObject()) {
      check(utf8(member.name));
      inner = std::max(inner, checked_depth(member.value));
    }
  return value.IsArray() || value.IsObject() ? inner + 1 : 0;
}

void check_read(std::string_view text) {
  auto call = parse_call_message(text);
  if (base::json_nesting_depth(text) > base::kMaxJsonDepth) check(!call.ok());
  if (!call) {
    check(!call.error().empty());
    return;
  }
  check(base::text::is_valid_utf8(call->key) && base::text::is_valid_utf8(call->doc) &&
        base::text::is_valid_utf8(call->command));
  if (call->bytes_payload) {
    check(call->args.IsArray());
    for (const auto& b : call->args.GetArray()) check(b.IsUint() && b.GetUint() <= 255);
  }
  check(checked_depth(call->args) < base::kMaxJsonDepth);  // the message's own object is one level more
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_read(bytes);
  check_read(R"({"key":"k","doc":"d","cmd":"c","args":)" + std::string(bytes) + "}");
  return 0;
}

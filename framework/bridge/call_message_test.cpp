/*
 * Pins down what parse_call_message reads and refuses. It covers a normal call, args that are
 * absent or null, a bytes array and malformed messages. It also checks the 128-level depth limit
 * and lone UTF-16 surrogates, which read as U+FFFD.
 */
#include "framework/bridge/call_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

TEST(CallMessage, ReadsACall) {
  auto call = parse_call_message(R"({"key":"k","doc":"d","cmd":"plugin:store|get","args":{"rid":1,"key":"x"}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->key, "k");
  EXPECT_EQ(call->doc, "d");
  EXPECT_EQ(call->command, "plugin:store|get");
  EXPECT_FALSE(call->bytes_payload);
  ASSERT_TRUE(call->args.IsObject());
  EXPECT_EQ(call->args["rid"].GetInt(), 1);
}

TEST(CallMessage, MissingOrNullArgumentsReadAsEmptyObject) {
  for (const char* text : {R"({"key":"k","doc":"d","cmd":"c"})", R"({"key":"k","doc":"d","cmd":"c","args":null})"}) {
    auto call = parse_call_message(text);
    ASSERT_TRUE(call) << text;
    EXPECT_TRUE(call->args.IsObject());
    EXPECT_EQ(call->args.MemberCount(), 0u);
  }
}

TEST(CallMessage, ReadsBytes) {
  auto call = parse_call_message(R"({"key":"k","doc":"d","cmd":"c","bytes":[0,7,255]})");
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->bytes_payload);
  ASSERT_TRUE(call->args.IsArray());
  EXPECT_EQ(call->args.Size(), 3u);
}

TEST(CallMessage, RefusesWhatIsNotACall) {
  // The texts are: empty text, a non-object, invalid JSON, each of key, doc and cmd missing, a key
  // that is not a string, a byte above 255, and bytes that is not an array.
  for (const char* text :
       {"", "[]", "not json", R"({"doc":"d","cmd":"c"})", R"({"key":"k","cmd":"c"})", R"({"key":"k","doc":"d"})",
        R"({"key":1,"doc":"d","cmd":"c"})", R"({"key":"k","doc":"d","cmd":"c","bytes":[256]})",
        R"({"key":"k","doc":"d","cmd":"c","bytes":"abc"})"})
    EXPECT_FALSE(parse_call_message(text)) << text;
}

// A call whose arguments are `levels` arrays deep (so the whole message is one level deeper).
std::string call_with_args_nested(std::size_t levels) {
  // For levels 2 this gives "args":[[]], so the message as a whole nests 3 deep, counting its own
  // object.
  return R"({"key":"k","doc":"d","cmd":"c","args":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

TEST(CallMessage, ReadsMessagesUpTo128LevelsAndRefusesDeeperOnes) {
  // 127 array levels plus the message object make 128 levels, which still reads; 128 plus one is
  // refused.
  EXPECT_TRUE(parse_call_message(call_with_args_nested(127)));
  const auto deeper = parse_call_message(call_with_args_nested(128));
  ASSERT_FALSE(deeper);
  EXPECT_EQ(deeper.error(), "nested deeper than 128 levels");
}

TEST(CallMessage, RefusesMessagesNestedFarBeyondTheStackWhateverComesFirst) {
  // Each text is refused with the depth reason rather than a missing-field reason: a bare deep
  // array, unclosed objects, deep args placed before the key, and a deep call that has every
  // field.
  const std::string deep = std::string(300'000, '[') + std::string(300'000, ']');
  for (const std::string& text :
       {deep, std::string(300'000, '{'), R"({"args":)" + deep + R"(,"key":"k"})", call_with_args_nested(300'000)})
    EXPECT_EQ(parse_call_message(text).error(), "nested deeper than 128 levels");
}

TEST(CallMessage, TextThatUtf8CannotHoldReadsAsReplacementCharacters) {
  struct Case {
    const char* text;
    const char* command;
    const char* args;  // the argument object's key and string value, joined by '='
  };
  // A lone high or low surrogate, a low before a high, and two highs in a row each give one U+FFFD
  // per unpaired surrogate, in commands, keys and values alike.
  const Case cases[] = {
      {R"({"key":"k","doc":"d","cmd":"x\ud83d","args":{"a":"b"}})", "x\xEF\xBF\xBD", "a=b"},
      {R"({"key":"k","doc":"d","cmd":"c","args":{"k\udc00":"v\ud83d\ud83d"}})", "c",
       "k\xEF\xBF\xBD=v\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"({"key":"k","doc":"d","cmd":"c","args":{"a":"\ude00\ud83d"}})", "c", "a=\xEF\xBF\xBD\xEF\xBF\xBD"},
      // a proper pair is one character
      {R"({"key":"k","doc":"d","cmd":"c","args":{"a":"\ud83d\ude00"}})", "c", "a=\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    auto call = parse_call_message(c.text);
    ASSERT_TRUE(call) << c.text;
    EXPECT_EQ(call->command, c.command) << c.text;
    ASSERT_TRUE(call->args.IsObject() && call->args.MemberCount() == 1) << c.text;
    // The single member is joined as name=value to compare with the expected text.
    const auto& member = *call->args.MemberBegin();
    EXPECT_EQ(std::string(member.name.GetString(), member.name.GetStringLength()) + "=" +
                  std::string(member.value.GetString(), member.value.GetStringLength()),
              c.args)
        << c.text;
  }
}

}  // namespace
}  // namespace fw

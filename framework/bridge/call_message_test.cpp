#include "framework/bridge/call_message.hpp"

#include <gtest/gtest.h>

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
  for (const char* text :
       {"", "[]", "not json", R"({"doc":"d","cmd":"c"})", R"({"key":"k","cmd":"c"})", R"({"key":"k","doc":"d"})",
        R"({"key":1,"doc":"d","cmd":"c"})", R"({"key":"k","doc":"d","cmd":"c","bytes":[256]})",
        R"({"key":"k","doc":"d","cmd":"c","bytes":"abc"})"})
    EXPECT_FALSE(parse_call_message(text)) << text;
}

}  // namespace
}  // namespace fw

/*
 * Tests CommandArgs on calls built from JSON text by the testing helper. The tests check the exact
 * error texts for a missing key, a bytes payload and each kind of wrong value. They also check the
 * range limits of u32 and u64, and how optional() and value() differ on a null.
 */
#include "framework/plugin_api/command_args.hpp"

#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Wraps the shared helper so that a test can mark the call as a bytes payload; the reply half of
// the pair is dropped, because these tests only read arguments.
Invoke make_call(std::string command, std::string_view args_json, bool bytes = false) {
  Invoke call = testing::make_call(std::move(command), args_json).first;
  call.bytes_payload = bytes;
  return call;
}

TEST(CommandArgs, MissingKey) {
  Invoke call = make_call("get_profile", "{}");
  auto token = CommandArgs(call.command, call).string("accessToken");
  ASSERT_FALSE(token);
  EXPECT_EQ(token.error(),
            "invalid args `accessToken` for command `get_profile`: command get_profile missing required key "
            "accessToken");
}

TEST(CommandArgs, BytesPayload) {
  // The argument text is still valid JSON, but the bytes flag alone makes string() refuse, before
  // the array is looked at.
  Invoke call = make_call("get_consent_url", "[1,2,3]", true);
  auto uri = CommandArgs(call.command, call).string("redirectUri");
  ASSERT_FALSE(uri);
  EXPECT_EQ(uri.error(),
            "invalid args `redirectUri` for command `get_consent_url`: command get_consent_url expected a value for "
            "key redirectUri but the IPC call used a bytes payload");
  // For a bytes payload, optional() gives nullptr rather than an error.
  EXPECT_EQ(CommandArgs(call.command, call).optional("redirectUri"), nullptr);
}

TEST(CommandArgs, WrongTypeUsesTheReadersDescription) {
  // "2.0" must still be described as floating point, keeping its ".0", even though its value is
  // whole.
  const std::pair<const char*, const char*> rows[] = {
      {"5", "invalid type: integer `5`, expected a string"},
      {"-5", "invalid type: integer `-5`, expected a string"},
      {"1.5", "invalid type: floating point `1.5`, expected a string"},
      {"2.0", "invalid type: floating point `2.0`, expected a string"},
      {"true", "invalid type: boolean `true`, expected a string"},
      {"null", "invalid type: null, expected a string"},
      {"[1]", "invalid type: sequence, expected a string"},
      {"{\"a\":1}", "invalid type: map, expected a string"},
  };
  for (const auto& [value, reason] : rows) {
    // Each row puts its value under redirectUri, so the only thing in string() that can fail is
    // the type check.
    Invoke call = make_call("get_consent_url", std::string("{\"redirectUri\":") + value + "}");
    auto uri = CommandArgs(call.command, call).string("redirectUri");
    ASSERT_FALSE(uri) << value;
    EXPECT_EQ(uri.error(), std::string("invalid args `redirectUri` for command `get_consent_url`: ") + reason);
  }
}

TEST(CommandArgs, StringValueIsRead) {
  Invoke call = make_call("get_consent_url", R"({"redirectUri":"http://localhost:8000"})");
  auto uri = CommandArgs(call.command, call).string("redirectUri");
  ASSERT_TRUE(uri);
  EXPECT_EQ(*uri, "http://localhost:8000");
}

TEST(CommandArgs, StringDescriptionEscapes) {
  Invoke call = make_call("close", R"({"rid":"a\"b\n"})");
  // The found string is described with its quote and its newline written back as escapes.
  EXPECT_EQ(CommandArgs("close", call).u64("rid").error(),
            "invalid args `rid` for command `close`: invalid type: string \"a\\\"b\\n\", expected u64");
}

// The u32 and u64 columns part at 4294967296, which is one past the u32 maximum and which only u64
// accepts.
TEST(CommandArgs, UnsignedIntegersWithinTheirRange) {
  struct Row {
    const char* value;
    std::string u32;  // the number read, or the reason
    std::string u64;
  };
  const Row rows[] = {
      {"0", "0", "0"},
      {"4294967295", "4294967295", "4294967295"},
      {"4294967296", "invalid type: integer `4294967296`, expected u32", "4294967296"},
      {"-5", "invalid type: integer `-5`, expected u32", "invalid type: integer `-5`, expected u64"},
      {"1.5", "invalid type: floating point `1.5`, expected u32", "invalid type: floating point `1.5`, expected u64"},
  };
  for (const Row& row : rows) {
    Invoke call = make_call("plugin:store|get", std::string("{\"rid\":") + row.value + "}");
    // The constructor gets "get" rather than the full "plugin:store|get", and the error texts name
    // whatever command string was passed here.
    const CommandArgs args("get", call);
    auto small = args.u32("rid");
    auto large = args.u64("rid");
    // A success is compared as its decimal text and a failure as its whole error text, so one
    // expected column covers both outcomes.
    EXPECT_EQ(small ? std::to_string(*small) : small.error(),
              small ? row.u32 : "invalid args `rid` for command `get`: " + row.u32)
        << row.value;
    EXPECT_EQ(large ? std::to_string(*large) : large.error(),
              large ? row.u64 : "invalid args `rid` for command `get`: " + row.u64)
        << row.value;
  }
}

TEST(CommandArgs, OptionalValuesAreAbsentWhenMissingOrNull) {
  Invoke call = make_call("open_url", R"({"url":"https://x","with":null})");
  const CommandArgs args("open_url", call);
  EXPECT_EQ(args.optional("with"), nullptr);
  EXPECT_EQ(args.optional("other"), nullptr);
  ASSERT_NE(args.optional("url"), nullptr);
  EXPECT_STREQ(args.optional("url")->GetString(), "https://x");
  // value() still finds the null "with" that optional() hides.
  ASSERT_TRUE(args.value("with"));
  EXPECT_TRUE((*args.value("with"))->IsNull());
}

}  // namespace
}  // namespace fw

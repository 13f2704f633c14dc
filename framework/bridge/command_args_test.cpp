/*
 * Checks the exact texts that the argument readers return: a missing key, a bytes payload, each
 * kind of wrong type, and escaping in a string's description. make_call builds the Invoke from a
 * command and an argument text, and the bytes case passes true as a fourth argument.
 */
#include "framework/bridge/command_args.hpp"

#include "framework/bridge/recording_reply.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(CommandArgs, MissingKey) {
  Invoke call = make_call("get_profile", "{}", nullptr);
  auto token = string_argument(call, "accessToken");
  ASSERT_FALSE(token);
  EXPECT_EQ(token.error(),
            "invalid args `accessToken` for command `get_profile`: command get_profile missing required key "
            "accessToken");
}

TEST(CommandArgs, BytesPayload) {
  Invoke call = make_call("get_consent_url", "[1,2,3]", nullptr, true);
  auto uri = string_argument(call, "redirectUri");
  ASSERT_FALSE(uri);
  EXPECT_EQ(uri.error(),
            "invalid args `redirectUri` for command `get_consent_url`: command get_consent_url expected a value for "
            "key redirectUri but the IPC call used a bytes payload");
}

TEST(CommandArgs, WrongTypeUsesTheReadersDescription) {
  // Whole numbers print without a fraction, while floating-point values keep one, so 2.0 stays
  // floating point. Arrays and objects are named without their contents.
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
    Invoke call = make_call("get_consent_url", std::string("{\"redirectUri\":") + value + "}", nullptr);
    auto uri = string_argument(call, "redirectUri");
    ASSERT_FALSE(uri) << value;
    EXPECT_EQ(uri.error(), std::string("invalid args `redirectUri` for command `get_consent_url`: ") + reason);
  }
}

TEST(CommandArgs, StringValueIsRead) {
  Invoke call = make_call("get_consent_url", R"({"redirectUri":"http://localhost:8000"})", nullptr);
  auto uri = string_argument(call, "redirectUri");
  ASSERT_TRUE(uri);
  EXPECT_EQ(*uri, "http://localhost:8000");
}

TEST(CommandArgs, StringDescriptionEscapes) {
  rapidjson::Document value;
  value.Parse(R"("a\"b\n")");
  // The string is shown quoted, with its quote and newline escaped again.
  EXPECT_EQ(type_mismatch(value, "u64"), "invalid type: string \"a\\\"b\\n\", expected u64");
}

}  // namespace
}  // namespace fw

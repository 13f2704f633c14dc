/*
 * Checks that describe() names each kind of parsed value as expected, and that the two mismatch
 * texts join a description and an expectation.
 */
#include "base/json/value_description.hpp"

#include <gtest/gtest.h>

namespace base::json {
namespace {

TEST(ValueDescription, NamesEachKindOfValue) {
  // "2.0" parses as a double and gets its ".0" back. The largest uint64 is above int64 and so
  // takes the unsigned path. The escaped quote and line feed reappear in the quoted form.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"5", "integer `5`"},
      {"-5", "integer `-5`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"1.5", "floating point `1.5`"},
      {"2.0", "floating point `2.0`"},
      {R"("a\"b\n")", R"(string "a\"b\n")"},
      {"[1]", "sequence"},
      {R"({"a":1})", "map"},
  };
  for (const auto& [json, description] : cases) {
    rapidjson::Document value;
    // The parse result is not checked; every input here is valid JSON.
    value.Parse(json.data(), json.size());
    EXPECT_EQ(describe(value), description) << json;
  }
}

TEST(ValueDescription, MismatchTexts) {
  EXPECT_EQ(invalid_type(describe_unsigned(5), "a string"), "invalid type: integer `5`, expected a string");
  EXPECT_EQ(invalid_value(describe_integer(-1), "i32"), "invalid value: integer `-1`, expected i32");
}

}  // namespace
}  // namespace base::json

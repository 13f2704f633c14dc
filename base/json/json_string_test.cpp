#include "base/json/json_string.hpp"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsTheRest) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", R"("")"},
      {"plain é €", "\"plain é €\""},
      {R"(say "hi" \ /)", R"("say \"hi\" \\ /")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string_view("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\x0b\x0e\x1a", R"("\u000b\u000e\u001a")"},  // hexadecimal digits in lower case
      {"\xE2\x80\xA8 😀", "\"\xE2\x80\xA8 😀\""},     // line separator and a character beyond 16 bits, as they are
      {"bad\xFFutf8\xE2\x82", "\"bad\xEF\xBF\xBDutf8\xEF\xBF\xBD\""},
      // A surrogate encoded as UTF-8 bytes is no UTF-8: one replacement character per byte.
      {"a\xED\xA0\x80", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& [text, literal] : cases) {
    EXPECT_EQ(json_string(text), literal);
    rapidjson::Document back;
    back.Parse<rapidjson::kParseValidateEncodingFlag>(std::string(literal).c_str(), literal.size());
    ASSERT_FALSE(back.HasParseError()) << literal;
    EXPECT_TRUE(back.IsString());
  }
}

}  // namespace
}  // namespace base

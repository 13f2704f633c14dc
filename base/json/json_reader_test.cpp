/*
 * Tests read_json and its scans at their edges. These include the depth limit, texts far too deep
 * to recurse on, and syntax and encoding errors. Numbers past the largest double are tried under
 * both parse paths, along with the exact double or integer that full precision yields and the
 * repair of unpaired surrogate escapes.
 */
#include "base/json/json_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

namespace base {
namespace {

// Wraps the inner text in `levels` arrays, so nested(3) is "[[[1]]]" with depth 3.
std::string nested(std::size_t levels, std::string_view inner = "1") {
  return std::string(levels, '[') + std::string(inner) + std::string(levels, ']');
}

TEST(JsonNestingDepth, CountsArraysAndObjectsButNotBracketsInStrings) {
  struct Case {
    std::string text;
    std::size_t depth;
  };
  // In "]]]][", closes at depth 0 are ignored and the final "[" counts as 1. An escaped quote does
  // not end a string, but an escaped backslash leaves the next quote closing it, so the later
  // brackets count.
  const Case cases[] = {
      {"1", 0},     {"[]", 1}, {R"({"a":[{"b":[]}]})", 4}, {R"(["[[[[", "\"{{{"])", 1}, {R"(["\\", [[]]])", 3},
      {"]]]][", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(json_nesting_depth(c.text), c.depth) << c.text;
}

TEST(ReadJson, AcceptsTheLimitAndRefusesOneLevelMoreWithoutParsing) {
  // Exactly 128 levels read; one more is refused by the scan, before any parsing.
  EXPECT_TRUE(read_json(nested(kMaxJsonDepth)).ok());
  const auto deeper = read_json(nested(kMaxJsonDepth + 1));
  ASSERT_FALSE(deeper.ok());
  EXPECT_TRUE(deeper.error().too_deep);
  EXPECT_EQ(deeper.error().reason, "nested deeper than 128 levels");
}

TEST(ReadJson, SurvivesTextsNestedFarBeyondTheStack) {
  // Unclosed and closed alike: neither the scan nor the parser may recurse on these.
  EXPECT_TRUE(read_json(std::string(1'000'000, '[')).error().too_deep);
  EXPECT_TRUE(read_json(nested(500'000)).error().too_deep);
  EXPECT_TRUE(read_json(std::string(300'000, '{') + "\"a\":1").error().too_deep);
}

TEST(ReadJson, SyntaxErrorsNameTheParserAndOffset) {
  const auto bad = read_json(R"({"a": })");
  ASSERT_FALSE(bad.ok());
  EXPECT_FALSE(bad.error().too_deep);
  // Byte 6 is the closing brace, which stands where the value should be.
  EXPECT_EQ(bad.error().reason, "Invalid value. at byte 6");
  // Text after the one value fails.
  EXPECT_FALSE(read_json("[1] x").ok());
}

TEST(ReadJson, TextThatIsNotUtf8FailsUnlessAllowed) {
  // The byte 0xE9 alone is not UTF-8.
  const std::string latin1 = "\"caf\xe9\"";
  EXPECT_FALSE(read_json(latin1).ok());
  EXPECT_TRUE(read_json(latin1, {.validate_utf8 = false}).ok());
}

TEST(ReadJson, RefusesNumbersBeyondTheLargestDouble) {
  // rapidjson reads these as an infinity (or, at full precision, a wrong tiny value) that cannot be written back.
  struct Case {
    std::string text;
    bool ok;
  };
  // "1e999" inside a string is no number, and -1e-400 only underflows to zero, so both are
  // accepted. 309 nines exceed the largest double, while 308 nines do not.
  const Case cases[] = {
      {"[1.7976931348623157e308]", true},
      {"[1e308, -1e-400, 0.5e1]", true},
      {R"(["1e999"])", true},
      {"[1e309]", false},
      {"[1.2e309]", false},
      {"{\"a\": -1E+400}", false},
      {"[" + std::string(309, '9') + "]", false},
      {"[" + std::string(308, '9') + "]", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_json(c.text).ok(), c.ok) << c.text.substr(0, 40);
    // The scan for oversized numbers runs before either parse path, so both refuse the same texts.
    EXPECT_EQ(read_json(c.text, {.full_precision = true}).ok(), c.ok) << c.text.substr(0, 40);
  }
  EXPECT_EQ(read_json("[1e309]").error().reason, "number too big for a double");
}

TEST(ReadJson, FullPrecisionReadsEveryNumberAsTheNearestDouble) {
  // Each text read as the C library reads it (correctly rounded), or as the integer it is.
  struct Case {
    std::string text;
    std::variant<double, std::int64_t, std::uint64_t> value;
  };
  // "0e100" must read as zero. "-0" has no point or exponent, so it stays the integer 0. 2^64 does
  // not fit a uint64 and becomes a double. A magnitude of exactly 2^63 with a minus sign is still
  // an Int64, while one more becomes a double.
  const Case cases[] = {
      {"0.1", 0.1},
      {"2.5", 2.5},
      {"-0.0", -0.0},
      {"0.30000000000000004", 0.30000000000000004},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"5e-324", 5e-324},
      {"1e-400", 0.0},
      {"0e100", 0.0},
      {"-0E+300", -0.0},
      {"0.000e-30", 0.0},
      {"0e5", 0.0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"18446744073709551616", 18446744073709551616.0},
      {"-9223372036854775809", -9223372036854775809.0},
      {"0", std::uint64_t{0}},
      {"-0", std::int64_t{0}},
      {"-7", std::int64_t{-7}},
      {"18446744073709551615", std::uint64_t{18446744073709551615u}},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) {
    const auto read = read_json("[" + c.text + "]", {.full_precision = true});
    ASSERT_TRUE(read.ok()) << c.text;
    const rapidjson::Value& number = (*read)[0];
    if (const double* value = std::get_if<double>(&c.value)) {
      ASSERT_TRUE(number.IsDouble()) << c.text;
      // Comparing the bits tells -0.0 from 0.0, which an equality test on doubles would treat as
      // equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(number.GetDouble()), std::bit_cast<std::uint64_t>(*value)) << c.text;
    } else if (const std::int64_t* value = std::get_if<std::int64_t>(&c.value)) {
      // !IsDouble shows the integer was stored as an integer, not converted.
      ASSERT_TRUE(number.IsInt64() && !number.IsDouble()) << c.text;
      EXPECT_EQ(number.GetInt64(), *value) << c.text;
    } else {
      ASSERT_TRUE(number.IsUint64() && !number.IsDouble()) << c.text;
      EXPECT_EQ(number.GetUint64(), std::get<std::uint64_t>(c.value)) << c.text;
    }
  }
  // Past the largest double: no number that JSON can write back.
  const std::string huge = std::string(117, '9') + "1e308";
  for (const std::string& text : {std::string("[1, 3e308]"), "[1, -" + huge + "]"}) {
    const auto read = read_json(text, {.full_precision = true});
    ASSERT_FALSE(read.ok()) << text;
    EXPECT_EQ(read.error().reason, "number too big for a double") << text;
  }
}

TEST(ReplaceLoneSurrogateEscapes, ReplacesOnlyUnpairedHalves) {
  struct Case {
    std::string text;
    std::optional<std::string> repaired;
  };
  const Case cases[] = {
      {R"("x\ud83d")", R"("x\uFFFD")"},
      {R"("\ude00x")", R"("\uFFFDx")"},
      {R"("\ud83d\ude00")", std::nullopt},
      {R"("\ud83d\ud83d\ude00")", R"("\uFFFD\ud83d\ude00")"},
      {R"("\\ud83d")", std::nullopt},  // an escaped backslash, then plain text
      {R"(["\u0041", "\ud83dA"])", R"(["\u0041", "\uFFFDA"])"},
      {R"(\ud83d)", std::nullopt},  // outside a string the parser refuses it anyway
  };
  for (const auto& c : cases) EXPECT_EQ(replace_lone_surrogate_escapes(c.text), c.repaired) << c.text;
}

TEST(ReadJson, LoneSurrogatesReadAsReplacementCharacterWhenAsked) {
  // By default the lone surrogate makes the read fail.
  EXPECT_FALSE(read_json(R"(["x\ud83d"])").ok());
  const auto read = read_json(R"(["x\ud83d"])", {.replace_lone_surrogates = true});
  ASSERT_TRUE(read.ok());
  // The three UTF-8 bytes of U+FFFD.
  EXPECT_EQ(std::string((*read)[0].GetString()), "x\xEF\xBF\xBD");
}

}  // namespace
}  // namespace base

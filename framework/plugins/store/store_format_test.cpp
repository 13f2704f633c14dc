/*
 * Checks the store file format in both directions: format_store must give an exact indented text
 * for each map, and parse_store must read any layout of a single object while refusing every other
 * text with an exact error. Each case that reads is formatted and parsed again and must give the
 * same map.
 */
#include "framework/plugins/store/store_format.hpp"

#include <gtest/gtest.h>

namespace fw::plugins {
namespace {

// `depth` arrays, one inside the other, around 1: "[[1]]" for 2.
std::string nested(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

TEST(StoreFormat, WritesPrettyObjectWithTwoSpaceIndent) {
  struct Case {
    StoreEntries entries;
    std::string file;
  };
  const Case cases[] = {
      {{}, "{}"},
      {{{"haptic_feedback", "true"}}, "{\n  \"haptic_feedback\": true\n}"},
      {{{"a", R"([1,{"b":null},[]])"}, {"c", "{}"}, {"d", R"("x\"y")"}},
       "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    },\n    []\n  ],\n  \"c\": {},\n  \"d\": \"x\\\"y\"\n}"},
      {{{"n", "-0.5"}, {"u", "18446744073709551615"}, {"x", "0.1"}},
       "{\n  \"n\": -0.5,\n  \"u\": 18446744073709551615,\n  \"x\": 0.1\n}"},
      {{{"t", R"("tab\tand\u001F")"}}, "{\n  \"t\": \"tab\\tand\\u001f\"\n}"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_store(c.entries), c.file);
}

TEST(StoreFormat, ReadsAnyLayoutOfOneObject) {
  // "a" appears twice, so its last value, true, is kept; the spaced-out array is kept as compact
  // "[1,2]".
  auto entries = parse_store(" {\"b\" :\n[ 1 , 2 ],\"a\":{\"x\":\"y\"},\"a\":true }\n");
  ASSERT_TRUE(entries.ok());
  EXPECT_EQ(*entries, (StoreEntries{{"a", "true"}, {"b", "[1,2]"}}));
  auto empty = parse_store("{}");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, StoreEntries{});
}

TEST(StoreFormat, RefusesAnythingButOneObject) {
  // Trailing text after a complete object ("{\"a\":1} {}", "{}x") fails just as cut-off text or a
  // non-object does.
  for (std::string_view text : {"", "not json", "[1,2]", "\"text\"", "true", "{\"a\":1} {}", "{\"a\":", "{}x"})
    EXPECT_FALSE(parse_store(text).ok()) << text;
}

TEST(StoreFormat, ReadsOnlyUtf8TextsOfAtMost128Levels) {
  struct Case {
    std::string text;
    std::string error;  // empty: read
  };
  // The file's object counts as one level, so nested(127) makes 128 levels and is read, while
  // nested(128) makes 129 and is refused. Offsets count from zero: in "{\"a\":\"caf\xe9\"}" the
  // bad byte 0xE9 sits at byte 9.
  const Case cases[] = {
      {"{\"a\":" + nested(127) + "}", ""},
      {"{\"a\":" + nested(128) + "}", "nested deeper than 128 levels"},
      {"{\"a\":" + nested(100'000) + "}", "nested deeper than 128 levels"},
      {nested(1'000'000), "nested deeper than 128 levels"},
      {"{\"a\":\"caf\xc3\xa9\"}", ""},
      {"{\"a\":\"caf\xe9\"}", "Invalid encoding in string. at byte 9"},
      {"{\"caf\xe9\":1}", "Invalid encoding in string. at byte 5"},
      {"{\"a\":\"\xed\xa0\x80\"}", "Invalid encoding in string. at byte 6"},  // a surrogate written in UTF-8
      {"{\"a\":\"\\ud83d\"}", "The surrogate pair in string is invalid. at byte 6"},
      // rapidjson reads a lone low surrogate escape as bytes that are not UTF-8.
      {"{\"a\":\"\\udc00\"}", "a string holds a lone surrogate"},
      {"{\"a\":[\"\\u8d3d\\ude00\"]}", "a string holds a lone surrogate"},
      {"{\"\\udfff\":1}", "a string holds a lone surrogate"},
      // Past the largest double: JSON has no infinity to write back.
      {"{\"a\":[1,3e308]}", "number too big for a double"},
      {"{\"a\":-1.8e308}", "number too big for a double"},
      {"{\"a\":1.7e308}", ""},
      {"{\"a\":\"\\ud83d\\ude00\"}", ""},
      {"[1]", "not a JSON object"},
  };
  for (const auto& c : cases) {
    auto entries = parse_store(c.text);
    // Only the first 40 characters are printed, since some texts run to a million brackets.
    ASSERT_EQ(entries.ok(), c.error.empty()) << c.text.substr(0, 40);
    if (!entries) {
      EXPECT_EQ(entries.error(), c.error) << c.text.substr(0, 40);
      continue;
    }
    // Formatting and then reading again must give the map back unchanged.
    auto again = parse_store(format_store(*entries));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *entries);
  }
}

TEST(StoreFormat, ReadsZeroWithAnyExponentAsZero) {
  // A zero with any exponent reads as a double zero, and "-0E+300" keeps its sign as "-0.0"; a
  // string that looks like a number is left untouched.
  auto entries = parse_store(R"({"a":0e100,"b":-0E+300,"c":0.000e-30,"d":0e5,"e":1e100,"f":[0e23,"0e99"]})");
  ASSERT_TRUE(entries.ok());
  EXPECT_EQ(*entries,
            (StoreEntries{
                {"a", "0.0"}, {"b", "-0.0"}, {"c", "0.0"}, {"d", "0.0"}, {"e", "1e100"}, {"f", R"([0.0,"0e99"])"}}));
}

TEST(StoreFormat, ReadBackGivesTheSameMap) {
  StoreEntries entries{{"access_token", "\"ya29.a0-token\""}, {"deep", R"({"l":[[],{"m":[0.25,-3]}]})"}};
  auto again = parse_store(format_store(entries));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, entries);
}

}  // namespace
}  // namespace fw::plugins

#include "framework/plugins/store/store_format.hpp"

#include <gtest/gtest.h>

namespace fw::plugins {
namespace {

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
  };
  for (const auto& c : cases) EXPECT_EQ(format_store(c.entries), c.file);
}

TEST(StoreFormat, ReadsAnyLayoutOfOneObject) {
  auto entries = parse_store(" {\"b\" :\n[ 1 , 2 ],\"a\":{\"x\":\"y\"},\"a\":true }\n");
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(*entries, (StoreEntries{{"a", "true"}, {"b", "[1,2]"}}));
  EXPECT_EQ(parse_store("{}"), StoreEntries{});
}

TEST(StoreFormat, RefusesAnythingButOneObject) {
  for (std::string_view text : {"", "not json", "[1,2]", "\"text\"", "true", "{\"a\":1} {}", "{\"a\":", "{}x"})
    EXPECT_FALSE(parse_store(text).has_value()) << text;
}

TEST(StoreFormat, ReadBackGivesTheSameMap) {
  StoreEntries entries{{"access_token", "\"ya29.a0-token\""}, {"deep", R"({"l":[[],{"m":[0.25,-3]}]})"}};
  EXPECT_EQ(parse_store(format_store(entries)), entries);
}

}  // namespace
}  // namespace fw::plugins

/*
 * Checks the "oauthRedirect" argument reader against JSON that rapidjson has already parsed. It
 * covers both the object and the array form and the exact error texts, which carry no position.
 */
#include "nimbrel-model/src/records.hpp"

#include <gtest/gtest.h>

namespace nimbrel_model {
namespace {

// A parse failure is flagged but does not stop the test, so the reader still runs on whatever
// rapidjson produced.
base::Result<OauthRedirect, std::string> read(const char* json) {
  rapidjson::Document doc;
  doc.Parse(json);
  EXPECT_FALSE(doc.HasParseError()) << json;
  return read_oauth_redirect_argument(doc);
}

TEST(ReadOauthRedirectArgument, ObjectAndArrayForms) {
  struct Case {
    const char* json;
    OauthRedirect expected;
  };
  // Object cases leave out or null the optional code and scope and carry an extra key that is
  // ignored. Array cases are positional and include the largest i32 value.
  const Case cases[] = {
      {R"({"code":"4/0Ab","scope":"email profile","authuser":0,"prompt":"consent"})",
       {"4/0Ab", "email profile", 0, "consent"}},
      {R"({"authuser":1,"prompt":"none"})", {std::nullopt, std::nullopt, 1, "none"}},
      {R"({"code":null,"scope":null,"authuser":-3,"prompt":"","other":[1,2]})", {std::nullopt, std::nullopt, -3, ""}},
      {R"(["c","s",2147483647,"p"])", {"c", "s", 2147483647, "p"}},
      {R"([null,null,0,"p"])", {std::nullopt, std::nullopt, 0, "p"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto r = read(c.json);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, c.expected);
  }
}

TEST(ReadOauthRedirectArgument, ErrorsWithoutPositions) {
  struct Case {
    const char* json;
    const char* error;
  };
  // In the object form a missing authuser is reported before a missing prompt. Values that are
  // present are type-checked even when they are optional, as the integer code shows.
  const Case cases[] = {
      {R"(["c","s",0,"p","x"])", "invalid length 5, expected fewer elements in array"},
      {R"(["c","s",0])", "invalid length 3, expected struct OauthRedirect with 4 elements"},
      {R"([])", "invalid length 0, expected struct OauthRedirect with 4 elements"},
      // Values are checked in order: a bad first value comes before a short length.
      {R"([1])", "invalid type: integer `1`, expected a string"},
      {R"(["c","s","0","p","x"])", "invalid type: string \"0\", expected i32"},
      {R"({"prompt":"p"})", "missing field `authuser`"},
      {R"({})", "missing field `authuser`"},
      {R"({"authuser":0})", "missing field `prompt`"},
      {R"({"authuser":0,"prompt":null})", "invalid type: null, expected a string"},
      {R"({"authuser":3000000000,"prompt":"p"})", "invalid value: integer `3000000000`, expected i32"},
      {R"({"authuser":1.5,"prompt":"p"})", "invalid type: floating point `1.5`, expected i32"},
      {R"({"authuser":0,"prompt":"p","code":5})", "invalid type: integer `5`, expected a string"},
      {R"("4/0Ab")", "invalid type: string \"4/0Ab\", expected struct OauthRedirect"},
      {R"(null)", "invalid type: null, expected struct OauthRedirect"},
      {R"(7)", "invalid type: integer `7`, expected struct OauthRedirect"},
      {R"({"code":"\udc00","authuser":0,"prompt":"p"})", "lone surrogate in hex escape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto r = read(c.json);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

}  // namespace
}  // namespace nimbrel_model

/*
 * Checks reading OauthRedirect from a redirect query. The tests cover the decoding of keys and
 * values, the strict reading of authuser, which keys are ignored or refused, and the rule that
 * every key and value, including unknown ones, must decode to valid UTF-8.
 */
#include "nimbrel-model/src/records.hpp"

#include <gtest/gtest.h>

namespace nimbrel_model {
namespace {

TEST(ReadOauthRedirectQuery, DecodesTheFourKeys) {
  struct Case {
    const char* query;
    OauthRedirect expected;
  };
  // "%2B5" decodes to "+5", which is accepted, and leading zeros are allowed. Keys are
  // case-sensitive. "code%5Bx%5D" has no raw '[', so it decodes to the unknown key "code[x]" and
  // is ignored rather than treated as nested.
  const Case cases[] = {
      {"code=4%2F0AbCd&scope=email+profile&authuser=0&prompt=consent", {"4/0AbCd", "email profile", 0, "consent"}},
      {"state=x&code=c&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fuserinfo.email+openid&authuser=1&prompt=none",
       {"c", "https://www.googleapis.com/auth/userinfo.email openid", 1, "none"}},
      {"authuser=%2B5&prompt=x", {std::nullopt, std::nullopt, 5, "x"}},
      {"authuser=-7&prompt=", {std::nullopt, std::nullopt, -7, ""}},
      {"authuser=007&prompt=p", {std::nullopt, std::nullopt, 7, "p"}},
      {"authuser=-2147483648&prompt=p", {std::nullopt, std::nullopt, -2147483648, "p"}},
      {"&&authuser=0&&prompt=a%2&x", {std::nullopt, std::nullopt, 0, "a%2"}},  // a bad escape stays as it is
      {"Code=ignored&code=%C3%A9t%C3%A9&authuser=0&prompt=p", {"\xC3\xA9t\xC3\xA9", std::nullopt, 0, "p"}},
      {"authuser=0&prompt=%F0%9F%94%91", {std::nullopt, std::nullopt, 0, "\xF0\x9F\x94\x91"}},
      {"code%5Bx%5D=ignored&authuser=0&prompt=p", {std::nullopt, std::nullopt, 0, "p"}},
      {"x=1&x=2&authuser=0&prompt=p", {std::nullopt, std::nullopt, 0, "p"}},  // repeated other keys are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    auto r = read_oauth_redirect_query(c.query);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, c.expected);
  }
}

TEST(ReadOauthRedirectQuery, Errors) {
  struct Case {
    const char* query;
    const char* error;
  };
  // A raw '+' decodes to a space, so "+5" fails as an invalid digit. A key with no '=' has an
  // empty value. Only a raw '[' marks a nested value, and its error names the field's expected
  // type. Ill-formed UTF-8 fails even under an unknown key.
  const Case cases[] = {
      {"error=access_denied", "missing field `authuser`"},
      {"", "missing field `authuser`"},
      {"prompt=p", "missing field `authuser`"},
      {"authuser=0", "missing field `prompt`"},
      {"authuser=+5&prompt=x", "invalid value for field `authuser`: invalid digit found in string"},
      {"authuser=1.0&prompt=x", "invalid value for field `authuser`: invalid digit found in string"},
      {"authuser=&prompt=x", "invalid value for field `authuser`: cannot parse integer from empty string"},
      {"authuser&prompt=x", "invalid value for field `authuser`: cannot parse integer from empty string"},
      {"authuser=-&prompt=x", "invalid value for field `authuser`: invalid digit found in string"},
      {"authuser=2147483648&prompt=x", "invalid value for field `authuser`: number too large to fit in target type"},
      {"authuser=-2147483649&prompt=x", "invalid value for field `authuser`: number too small to fit in target type"},
      {"authuser=0&prompt=x&code=a&code=b", "duplicate field `code`"},
      {"authuser=0&authuser=0&prompt=x", "duplicate field `authuser`"},
      {"code[a]=1&authuser=0&prompt=x", "invalid type: map, expected a string"},
      {"authuser[]=0&prompt=x", "invalid type: map, expected i32"},
      {"authuser=0&prompt=%FF", "invalid UTF-8 in query string"},
      {"other=%C3&authuser=0&prompt=x", "invalid UTF-8 in query string"},
      {"authuser=0&prompt=%C0%AF", "invalid UTF-8 in query string"},        // overlong "/"
      {"authuser=0&prompt=%ED%A0%80", "invalid UTF-8 in query string"},     // a surrogate
      {"authuser=0&prompt=%F4%90%80%80", "invalid UTF-8 in query string"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    auto r = read_oauth_redirect_query(c.query);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

}  // namespace
}  // namespace nimbrel_model

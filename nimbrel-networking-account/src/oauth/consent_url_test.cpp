/*
 * Compares built consent URLs with exact expected strings: a table of cases for Google and Apple,
 * plus a check that Apple draws a new random state each time.
 */
#include "nimbrel-networking-account/src/oauth/consent_url.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace nimbrel_networking_account::oauth {
namespace {

const std::string kClientId = "318072649150-qa2wmxeh4ndk8zt0ycbu6rjpfgl5sv9o.apps.googleusercontent.com";
const std::string kGoogleStart = "https://accounts.google.com/o/oauth2/auth?client_id=" + kClientId;
const std::string kGoogleFixed = "&scope=email%20profile&response_type=code&access_type=offline";
const std::string kAppleStart = "https://appleid.apple.com/auth/authorize?client_id=com.example.app";
const std::string kAppleFixed = "&response_type=code&scope=email%20name&response_mode=form_post&state=";

TEST(ConsentUrlTest, WritesTheAuthorizationRequest) {
  struct Row {
    const char* name;
    OauthProvider provider;
    std::string url;
  };
  // The rows cover encoding of the redirect address and state: an empty redirect gives
  // "redirect_uri=" with nothing after it. In "a b&scope=x#y", the space, '&', '=' and '#' become
  // %20, %26, %3D and %23, so none of them can start a new parameter. The two UTF-8 bytes of é
  // become %C3%A9, and "st4te-_~" passes through unchanged because it has only unreserved
  // characters.
  const std::vector<Row> rows = {
      {"Google, listener on 8000", Google{.client_id = kClientId, .redirect_uri = "http://localhost:8000"},
       kGoogleStart + "&redirect_uri=http%3A%2F%2Flocalhost%3A8000" + kGoogleFixed},
      {"Google, listener on 8001", Google{.client_id = kClientId, .redirect_uri = "http://localhost:8001"},
       kGoogleStart + "&redirect_uri=http%3A%2F%2Flocalhost%3A8001" + kGoogleFixed},
      {"Google, empty redirect address", Google{.client_id = kClientId, .redirect_uri = ""},
       kGoogleStart + "&redirect_uri=" + kGoogleFixed},
      {"Google, characters with a meaning in a URL stay inside the value",
       Google{.client_id = kClientId, .redirect_uri = "http://localhost:8000/a b&scope=x#y"},
       kGoogleStart + "&redirect_uri=http%3A%2F%2Flocalhost%3A8000%2Fa%20b%26scope%3Dx%23y" + kGoogleFixed},
      {"Google, non-ASCII as UTF-8 escapes", Google{.client_id = kClientId, .redirect_uri = "http://h\xC3\xA9/"},
       kGoogleStart + "&redirect_uri=http%3A%2F%2Fh%C3%A9%2F" + kGoogleFixed},
      {"Google with state and PKCE challenge",
       Google{kClientId, "http://localhost:8002", "st4te-_~", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"},
       kGoogleStart + "&redirect_uri=http%3A%2F%2Flocalhost%3A8002" + kGoogleFixed +
           "&state=st4te-_~&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256"},
      {"Google on another authorization endpoint", Google{"id", "r", "", "", "https://127.0.0.1:9/auth"},
       "https://127.0.0.1:9/auth?client_id=id&redirect_uri=r" + kGoogleFixed},
      {"Apple with a state", Apple{"com.example.app", "https://example.com/cb", "abc-123"},
       kAppleStart + "&redirect_uri=https%3A%2F%2Fexample.com%2Fcb" + kAppleFixed + "abc-123"},
      {"Apple state with a separator", Apple{"com.example.app", "r", "a&b"},
       kAppleStart + "&redirect_uri=r" + kAppleFixed + "a%26b"},
  };
  for (const auto& row : rows) {
    // Labels any failure with the row's name, since every row runs in this one test.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(build_consent_url(row.provider), row.url);
  }
}

TEST(ConsentUrlTest, AppleWithoutStateDrawsANewUuidEachTime) {
  const std::string prefix = kAppleStart + "&redirect_uri=r" + kAppleFixed;
  // The fixed '4' is the version digit, and [89ab] marks the RFC 4122 variant.
  const std::regex uuid_v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::string first = build_consent_url(Apple{.client_id = "com.example.app", .redirect_uri = "r"});
  std::string second = build_consent_url(Apple{.client_id = "com.example.app", .redirect_uri = "r"});
  for (const std::string& url : {first, second}) {
    ASSERT_TRUE(url.starts_with(prefix)) << url;
    EXPECT_TRUE(std::regex_match(url.substr(prefix.size()), uuid_v4)) << url;
  }
  // Two calls must not draw the same state.
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace nimbrel_networking_account::oauth

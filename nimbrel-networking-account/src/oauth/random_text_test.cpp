/*
 * Checks the UUID shape and uniqueness over 200 draws, base64url against fixed rows covering every
 * remainder length, the length and alphabet of 32-byte random text, and the S256 challenge of a
 * fixed verifier.
 */
#include "nimbrel-networking-account/src/oauth/random_text.hpp"

#include "nimbrel-networking-account/src/oauth/pkce.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace nimbrel_networking_account::oauth {
namespace {

TEST(RandomTextTest, UuidHasVersionFourAndTheRfc4122Variant) {
  const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string uuid = new_uuid_v4();
    ASSERT_TRUE(std::regex_match(uuid, shape)) << uuid;
    seen.insert(uuid);
  }
  // All 200 must differ; a repeat among 200 random UUIDs would point at a broken source.
  EXPECT_EQ(seen.size(), 200u);
}

TEST(RandomTextTest, Base64urlWithoutPadding) {
  struct Row {
    std::string bytes;
    const char* text;
  };
  for (const Row& row : {Row{"", ""}, Row{"f", "Zg"}, Row{"fo", "Zm8"}, Row{"foo", "Zm9v"}, Row{"foob", "Zm9vYg"},
                         Row{"\xFB\xFF\xBF", "-_-_"}}) {
    EXPECT_EQ(base64url(row.bytes), row.text);
  }
}

TEST(RandomTextTest, StateAndVerifierAreUrlSafeAndCarry256Bits) {
  // 32 bytes encode to exactly 43 characters without padding.
  const std::regex url_safe("[A-Za-z0-9_-]{43}");
  std::string state = random_url_safe_text(32);
  std::string verifier = new_code_verifier();
  EXPECT_TRUE(std::regex_match(state, url_safe)) << state;
  EXPECT_TRUE(std::regex_match(verifier, url_safe)) << verifier;
  EXPECT_NE(state, random_url_safe_text(32));
}

TEST(RandomTextTest, ChallengeOfTheRfc7636Example) {
  EXPECT_EQ(code_challenge_s256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

}  // namespace
}  // namespace nimbrel_networking_account::oauth

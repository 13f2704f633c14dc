/*
 * Checks that starting a sign-in records the state, the verifier and the redirect address, and
 * that the consent URL carries the matching state and challenge.
 */
#include "nimbrel-networking-account/src/oauth/begin_sign_in.hpp"

#include "nimbrel-networking-account/src/oauth/pkce.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <gtest/gtest.h>

#include <map>

namespace nimbrel_networking_account::oauth {
namespace {

// Splits the part after '?' at '&' and then at the first '='. Values stay percent-encoded, so the
// tests compare encoded text. A repeated key keeps its last value.
std::map<std::string, std::string> query_of(const std::string& url) {
  std::map<std::string, std::string> pairs;
  std::string query = url.substr(url.find('?') + 1);
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    size_t equals = pair.find('=');
    pairs[pair.substr(0, equals)] = pair.substr(equals + 1);
    start = end + 1;
  }
  return pairs;
}

TEST(BeginSignInTest, ConsentUrlCarriesTheRecordedStateAndTheVerifiersChallenge) {
  SignInSessions sessions;
  std::string url = begin_google_sign_in(sessions, "client.apps.googleusercontent.com", "http://localhost:8001",
                                         "https://accounts.google.com/o/oauth2/auth");
  // The session is looked up by the port of the redirect address, here 8001.
  auto sign_in = sessions.for_port(8001);
  ASSERT_TRUE(sign_in.has_value());
  EXPECT_EQ(sign_in->redirect_uri, "http://localhost:8001");
  auto query = query_of(url);
  // The redirect address appears encoded, with ':' as %3A and '/' as %2F.
  EXPECT_EQ(query["redirect_uri"], "http%3A%2F%2Flocalhost%3A8001");
  EXPECT_EQ(query["state"], sign_in->state);
  // Recomputing the challenge from the stored verifier shows the URL's challenge belongs to that
  // verifier.
  EXPECT_EQ(query["code_challenge"], code_challenge_s256(sign_in->code_verifier));
  EXPECT_EQ(query["code_challenge_method"], "S256");
  EXPECT_GE(sign_in->state.size(), 22u);  // at least 128 bits in base64url
  // 43 characters is the shortest verifier PKCE allows.
  EXPECT_GE(sign_in->code_verifier.size(), 43u);
  EXPECT_TRUE(
      url.starts_with("https://accounts.google.com/o/oauth2/auth?client_id=client.apps.googleusercontent.com"
                      "&redirect_uri=http%3A%2F%2Flocalhost%3A8001&scope=email%20profile&response_type=code"
                      "&access_type=offline&state="));
}

// Two sign-ins on the same port must differ in both the state and the challenge.
TEST(BeginSignInTest, EachSignInGetsItsOwnStateAndVerifier) {
  SignInSessions sessions;
  std::string first = begin_google_sign_in(sessions, "id", "http://localhost:8000", "https://a/auth");
  std::string second = begin_google_sign_in(sessions, "id", "http://localhost:8000", "https://a/auth");
  EXPECT_NE(query_of(first)["state"], query_of(second)["state"]);
  EXPECT_NE(query_of(first)["code_challenge"], query_of(second)["code_challenge"]);
  // The later sign-in on the same address replaces the earlier one.
  EXPECT_EQ(sessions.for_port(8000)->state, query_of(second)["state"]);
}

}  // namespace
}  // namespace nimbrel_networking_account::oauth

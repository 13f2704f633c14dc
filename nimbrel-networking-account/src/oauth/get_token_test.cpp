/*
 * Runs get_token against a loopback provider and checks the posted body, the log and the result.
 * The cases are a code no sign-in issued, a code from a sign-in begun here (usable once), a
 * redirect without a code, a reply the token reader rejects, a failing connectivity check, and a
 * failure whose log must not leak secrets. The fixture's sessions_ lives for the whole test, so
 * sign-ins begun in a test are what get_token consults.
 */
#include "nimbrel-networking-account/src/oauth/get_token.hpp"

#include "nimbrel-model/src/redact.hpp"
#include "nimbrel-network/test_support/await.hpp"
#include "nimbrel-network/test_support/captured_log.hpp"
#include "nimbrel-network/test_support/log_expectations.hpp"
#include "nimbrel-network/test_support/loopback_provider.hpp"
#include "nimbrel-networking-account/src/oauth/begin_sign_in.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <gtest/gtest.h>

namespace nimbrel_networking_account::oauth {
namespace {

using nimbrel_model::ErrorCode;
using nimbrel_model::ErrorResponse;
using nimbrel_model::OauthRedirect;
using nimbrel_model::TokenResponse;
using nimbrel_network::testing::await;
using nimbrel_network::testing::CapturedLog;
using nimbrel_network::testing::FakeReply;
using nimbrel_network::testing::lines_are;
using nimbrel_network::testing::LoopbackProvider;

using TokenResult = base::Result<TokenResponse, ErrorResponse>;

const ClientCredentials kClient{"318072649150-test.apps.googleusercontent.com", "GOCSPX-TestSecretTestSecretTestSecr"};
const std::string kCode = "4/0AanRRrtTestCodeTestCodeTestCode";
const std::string kTokenJson =
    R"({"access_token":"ya29.token","expires_in":3599,"scope":"openid email","token_type":"Bearer"})";
const std::string kChecking = "DEBUG [nimbrel_network::network] Checking internet connection";
const std::string kProbe200 = "DEBUG [nimbrel_network::network] Internet connection check successful: 200 OK";

class GetTokenTest : public ::testing::Test {
 protected:
  // Builds a fresh Network per exchange and blocks until the completion gets its result; sessions_
  // is shared by all exchanges in the same test.
  TokenResult exchange(OauthRedirect redirect) {
    nimbrel_network::Network network(provider_.network_settings());
    return await<TokenResult>([&](auto done) {
      get_token(network, sessions_, provider_.token_url(), kClient, std::move(redirect), std::move(done));
    });
  }

  SignInSessions sessions_;
  LoopbackProvider provider_;
};

TEST_F(GetTokenTest, PostsTheCodeAndReadsTheTokenReply) {
  provider_.set_reply(FakeReply::json(200, kTokenJson));
  CapturedLog log;
  // get_token reads only the code from the OauthRedirect; the other fields here just fill the
  // record.
  TokenResult result = exchange(OauthRedirect{kCode, "email", 0, "consent"});
  ASSERT_TRUE(result.ok()) << result.error().message;
  // The two fields the reply leaves out are expected as nullopt.
  EXPECT_EQ(result.value(), (TokenResponse{"ya29.token", 3599, std::nullopt, std::nullopt, "openid email", "Bearer"}));
  EXPECT_TRUE(lines_are(log.lines(), {"DEBUG [nimbrel_networking_account::oauth::get_token] Exchange code with "
                                      "token: Some(\"" +
                                          nimbrel_model::redact_secret(kCode) + "\")",
                                      kChecking, kProbe200}));
  auto requests = provider_.provider_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/token");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  // No sign-in of this program issued the code: the fixed address, and no verifier.
  EXPECT_EQ(requests[0].body, R"({"client_id":")" + kClient.client_id + R"(","client_secret":")" +
                                  kClient.client_secret + R"(","code":")" + kCode +
                                  R"(","grant_type":"authorization_code","redirect_uri":"http://localhost:8000"})");
}

TEST_F(GetTokenTest, SendsTheRedirectAddressAndVerifierOfTheSignInTheCodeCameThrough) {
  provider_.set_reply(FakeReply::json(200, kTokenJson));
  // Registers a sign-in for port 8002. The copy read back supplies the verifier the body must
  // carry, and code_received attaches the code as the redirect listener would.
  begin_google_sign_in(sessions_, kClient.client_id, "http://localhost:8002", provider_.authorization_url());
  auto sign_in = sessions_.for_port(8002);
  ASSERT_TRUE(sign_in);
  sessions_.code_received(8002, kCode);

  ASSERT_TRUE(exchange(OauthRedirect{kCode, std::nullopt, 0, "consent"}).ok());
  // Comparing with token_request_body itself avoids hard-coding the JSON, while the find below
  // pins the verifier right after redirect_uri and at the end of the body.
  EXPECT_EQ(provider_.provider_requests().at(0).body,
            token_request_body(kClient, kCode, "http://localhost:8002", sign_in->code_verifier));
  EXPECT_NE(provider_.provider_requests().at(0).body.find(
                R"("redirect_uri":"http://localhost:8002","code_verifier":")" + sign_in->code_verifier + "\"}"),
            std::string::npos);

  // The sign-in is used up: the same code again goes out as one this program never issued.
  ASSERT_TRUE(exchange(OauthRedirect{kCode, std::nullopt, 0, "consent"}).ok());
  // take_for_code removed the session on the first exchange, so the second finds none and sends
  // the fixed address without a verifier.
  EXPECT_EQ(provider_.provider_requests().at(1).body,
            token_request_body(kClient, kCode, "http://localhost:8000", std::nullopt));
}

TEST_F(GetTokenTest, RedirectWithoutCodeSendsNull) {
  // The 400 body matches no error shape the reader knows, which the expected log reports before
  // the call falls back to ParseError.
  provider_.set_reply(FakeReply::json(400, R"({"error":"invalid_request","error_description":"Missing code"})"));
  CapturedLog log;
  TokenResult result = exchange(OauthRedirect{std::nullopt, std::nullopt, 0, "none"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::ParseError, "Parse error."}));
  EXPECT_TRUE(
      lines_are(log.lines(),
                {"DEBUG [nimbrel_networking_account::oauth::get_token] Exchange code with token: None", kChecking,
                 kProbe200, "ERROR [nimbrel_network::network] Failed to get response: 400",
                 "ERROR [nimbrel_network::network] Failed to parse error response: data did not match any variant of "
                 "untagged enum ErrorResponse",
                 "DEBUG [nimbrel_model::error_codes] Language code: None, Parse error."}));
  // A missing code is sent as JSON null rather than being omitted.
  EXPECT_NE(provider_.provider_requests().at(0).body.find(R"("code":null,)"), std::string::npos);
}

// The reply is well-formed JSON, but the token reader refuses it. The test takes the reader's own
// error text instead of hard-coding it, and expects that text unchanged in both the result and the
// log.
TEST_F(GetTokenTest, RefreshTokenLifetimeAsANumberDoesNotFit) {
  const std::string body =
      R"({"access_token":"a","expires_in":1,"refresh_token":"r","refresh_token_expires_in":604799,"scope":"s",)"
      R"("token_type":"Bearer"})";
  provider_.set_reply(FakeReply::json(200, body));
  CapturedLog log;
  TokenResult result = exchange(OauthRedirect{kCode, std::nullopt, 0, "consent"});
  ASSERT_FALSE(result.ok());
  const std::string reader_error = nimbrel_model::read_token_response(body).error();
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::ParseError, reader_error}));
  EXPECT_TRUE(lines_are(log.lines(), {"DEBUG [nimbrel_networking_account::oauth::get_token] *", kChecking, kProbe200,
                                      "ERROR [nimbrel_network::network] Failed to parse response: " + reader_error}));
}

TEST_F(GetTokenTest, OfflineAfterTheDebugLine) {
  // The connectivity check answers 503; per the expected log the check reports that status, the
  // call still ends as offline, and no request reaches the provider.
  provider_.set_probe_status(503);
  CapturedLog log;
  TokenResult result = exchange(OauthRedirect{kCode, std::nullopt, 0, "consent"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(),
            (ErrorResponse{ErrorCode::NetworkError,
                           "No internet connection. Please check your network settings and try again."}));
  EXPECT_TRUE(
      lines_are(log.lines(), {"DEBUG [nimbrel_networking_account::oauth::get_token] *", kChecking,
                              "DEBUG [nimbrel_network::network] Internet connection check successful: 503 Service "
                              "Unavailable",
                              "ERROR [nimbrel_network::network] No internet connection available"}));
  EXPECT_TRUE(provider_.provider_requests().empty());
}

TEST_F(GetTokenTest, NeitherTheCodeNorTheSecretIsLogged) {
  // This body shape, a numeric error_code with a message, is expected to come back as Unauthorized
  // carrying the provider's message.
  provider_.set_reply(FakeReply::json(400, R"({"error_code":100,"message":"Refused."})"));
  begin_google_sign_in(sessions_, kClient.client_id, "http://localhost:8003", provider_.authorization_url());
  sessions_.code_received(8003, kCode);
  // Read before the exchange, since take_for_code removes the session and the verifier with it.
  auto verifier = sessions_.for_port(8003)->code_verifier;
  CapturedLog log;
  TokenResult result = exchange(OauthRedirect{kCode, std::nullopt, 0, "consent"});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::Unauthorized, "Refused."}));
  // Every captured line is scanned for the raw code, the client secret and the verifier; the
  // redacted debug line must contain none of them.
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find(kCode), std::string::npos) << line;
    EXPECT_EQ(line.find(kClient.client_secret), std::string::npos) << line;
    EXPECT_EQ(line.find(verifier), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace nimbrel_networking_account::oauth

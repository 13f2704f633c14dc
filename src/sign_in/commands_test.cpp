/*
 * Runs the three page commands against a loopback fake provider. Each test writes a settings file
 * that points every endpoint at the provider, names it through QUORVANE_SETTINGS, and waits on a
 * promise for the command's single answer, which may come from a network thread. The tests cover
 * the consent URL's query and the code exchange with the consent URL's verifier and redirect
 * address. They also cover error and offline answers, the order of the profile's fields, and how
 * unreadable settings fail each command.
 */
#include "src/sign_in/command_get_consent_url.hpp"
#include "src/sign_in/command_get_profile.hpp"
#include "src/sign_in/command_get_token.hpp"

#include "nimbrel-network/test_support/captured_log.hpp"
#include "nimbrel-network/test_support/log_expectations.hpp"
#include "nimbrel-network/test_support/loopback_provider.hpp"
#include "nimbrel-networking-account/src/oauth/pkce.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

namespace quorvane::sign_in {
namespace {

using nimbrel_network::testing::CapturedLog;
using nimbrel_network::testing::FakeReply;
using nimbrel_network::testing::lines_are;
using nimbrel_network::testing::LoopbackProvider;
using nimbrel_networking_account::oauth::SignInSessions;

// This secret is written into the settings file. The exchange test checks that it reaches the
// provider's request body and never a log line.
const std::string kSecret = "GOCSPX-CommandTestSecretCommandTest";

struct Answer {
  bool ok;
  std::string json;
};

// A second send would make set_value throw, so each command run through this sink must answer
// exactly once.
class RecordedAnswer : public fw::ReplySink {
 public:
  void send(bool ok, std::string json) override { promise.set_value({ok, std::move(json)}); }
  std::promise<Answer> promise;
};

// Runs a command with a responder and waits for its one answer.
template <class Command>
Answer answer_of(Command command) {
  auto sink = std::make_shared<RecordedAnswer>();
  auto answer = sink->promise.get_future();
  command(fw::Responder(sink));
  // get() blocks until send sets the promise, on whichever thread the command answers.
  return answer.get();
}

// Finds only a key that follows '&' and returns its value up to the next '&' or the end. For
// "…&code_challenge=abc&x=1", start skips '&', the key and '=', and the result is "abc". A missing
// key, or one right after '?', yields an empty string.
std::string query_value(const std::string& url, const std::string& key) {
  size_t at = url.find("&" + key + "=");
  if (at == std::string::npos) return {};
  size_t start = at + key.size() + 2;
  return url.substr(start, url.find('&', start) - start);
}

// The commands read their settings as the program does: from the file QUORVANE_SETTINGS names, which here
// points every address at the fake provider.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These variables are unset so that only the settings file supplies the values the commands
    // read.
    for (const char* name :
         {"QUORVANE_OAUTH_CLIENT_ID", "QUORVANE_OAUTH_CLIENT_SECRET", "QUORVANE_OAUTH_AUTHORIZATION_URL",
          "QUORVANE_OAUTH_TOKEN_URL", "QUORVANE_OAUTH_USERINFO_URL", "QUORVANE_PROBE_URL", "QUORVANE_CA_FILE"})
      unsetenv(name);
    // The process id in the file name keeps test processes run at once from sharing one file.
    settings_file_ =
        std::filesystem::temp_directory_path() / ("quorvane-commands-test-" + std::to_string(getpid()) + ".conf");
    // The provider's probe address and extra CA file send the commands' connectivity probe and
    // certificate checks to the fake.
    auto network = provider_.network_settings();
    std::ofstream(settings_file_) << "client_id = test-client.apps.googleusercontent.com\n"
                                  << "client_secret = " << kSecret << "\n"
                                  << "authorization_endpoint = " << provider_.authorization_url() << "\n"
                                  << "token_endpoint = " << provider_.token_url() << "\n"
                                  << "userinfo_endpoint = " << provider_.userinfo_url() << "\n"
                                  << "probe_url = " << network.probe_url << "\n"
                                  << "ca_file = " << network.extra_ca_file << "\n";
    // The overwrite flag 1 replaces any value already set.
    setenv("QUORVANE_SETTINGS", settings_file_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("QUORVANE_SETTINGS");
    std::filesystem::remove(settings_file_);
  }

  std::filesystem::path settings_file_;
  SignInSessions sign_ins_;
  LoopbackProvider provider_;
};

TEST_F(CommandsTest, ConsentUrlPointsAtTheConfiguredEndpointAndLogsNothing) {
  CapturedLog log;
  Answer answer = answer_of([&](fw::Responder r) { command_get_consent_url(sign_ins_, "http://localhost:8001", r); });
  ASSERT_TRUE(answer.ok);
  rapidjson::Document url;
  url.Parse(answer.json.c_str());
  ASSERT_TRUE(url.IsString()) << answer.json;
  // The query carries the client id, the percent-encoded redirect address, the scope, the response
  // type and offline access, followed by the state. Nothing after the state is checked.
  EXPECT_TRUE(std::string(url.GetString())
                  .starts_with(provider_.authorization_url() +
                               "?client_id=test-client.apps.googleusercontent.com&redirect_uri=http%3A%2F%2Flocalhost"
                               "%3A8001&scope=email%20profile&response_type=code&access_type=offline&state="))
      << url.GetString();
  // Building the URL logs nothing.
  EXPECT_TRUE(log.lines().empty());
}

// The road of a sign-in: the consent URL for the listener's port, the code arriving there, the exchange.
TEST_F(CommandsTest, TokenExchangeUsesTheAddressAndVerifierOfTheConsentUrl) {
  Answer consent = answer_of([&](fw::Responder r) { command_get_consent_url(sign_ins_, "http://localhost:8003", r); });
  rapidjson::Document url;
  url.Parse(consent.json.c_str());
  // The exchange must later send the verifier that hashes to this challenge.
  const std::string challenge = query_value(url.GetString(), "code_challenge");
  sign_ins_.code_received(8003, "4/0AcodeFromTheRedirect");

  provider_.set_reply(FakeReply::json(
      200, R"({"access_token":"ya29.t","expires_in":3599,"scope":"email profile","token_type":"Bearer"})"));
  CapturedLog log;
  Answer answer = answer_of([&](fw::Responder r) {
    command_get_token(sign_ins_, nimbrel_model::OauthRedirect{"4/0AcodeFromTheRedirect", "email", 0, "consent"}, r);
  });
  ASSERT_TRUE(answer.ok) << answer.json;
  // The refresh fields the provider left out are written as null, in a fixed field order.
  EXPECT_EQ(answer.json, R"({"access_token":"ya29.t","expires_in":3599,"refresh_token":null,)"
                         R"("refresh_token_expires_in":null,"scope":"email profile","token_type":"Bearer"})");
  rapidjson::Document body;
  body.Parse(provider_.provider_requests().at(0).body.c_str());
  ASSERT_TRUE(body.IsObject());
  // The request carries the redirect address and verifier of the consent URL's sign-in, found
  // through the code.
  EXPECT_STREQ(body["redirect_uri"].GetString(), "http://localhost:8003");
  EXPECT_EQ(nimbrel_networking_account::oauth::code_challenge_s256(body["code_verifier"].GetString()), challenge);
  EXPECT_STREQ(body["client_secret"].GetString(), kSecret.c_str());
  // No log line may contain the secret or the code.
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
    EXPECT_EQ(line.find("4/0AcodeFromTheRedirect"), std::string::npos) << line;
  }
}

TEST_F(CommandsTest, ProviderErrorReachesThePageAsAnErrorResponseObject) {
  // Given a 400 reply, the answer keeps error_code and message and drops the extra trace field.
  provider_.set_reply(FakeReply::json(400, R"({"error_code":100,"message":"Refused.","trace":"x"})"));
  Answer answer = answer_of([&](fw::Responder r) {
    command_get_token(sign_ins_, nimbrel_model::OauthRedirect{"c", std::nullopt, 0, "consent"}, r);
  });
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"({"error_code":100,"message":"Refused."})");
}

TEST_F(CommandsTest, ProfileIsWrittenWithItsSevenFieldsInOrder) {
  // The fields arrive in another order and with an extra hd; the answer has seven fields in a
  // fixed order, without hd.
  provider_.set_reply(
      FakeReply::json(200, R"({"picture":"p","family_name":"B","given_name":"A","name":"A B","verified_email":false,)"
                           R"("email":"a@b.c","id":"7","hd":"example.com"})"));
  Answer answer = answer_of([](fw::Responder r) { command_get_profile("ya29.token", r); });
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json, R"({"id":"7","email":"a@b.c","verified_email":false,"name":"A B","given_name":"A",)"
                         R"("family_name":"B","picture":"p"})");
  EXPECT_EQ(provider_.provider_requests().at(0).header("Authorization"), "Bearer ya29.token");
}

TEST_F(CommandsTest, OfflineProfileCallFailsWithTheOfflineMessage) {
  // A 503 from the probe address makes the profile call fail with the offline error, code 2.
  provider_.set_probe_status(503);
  Answer answer = answer_of([](fw::Responder r) { command_get_profile("ya29.token", r); });
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.json, R"({"error_code":2,"message":"No internet connection. Please check your network settings )"
                         R"(and try again."})");
}

TEST_F(CommandsTest, UnreadableSettingsFailEveryCommand) {
  // Points at a file that cannot exist, replacing the one SetUp wrote.
  setenv("QUORVANE_SETTINGS", "/nonexistent/quorvane.conf", 1);
  CapturedLog log;
  Answer profile = answer_of([](fw::Responder r) { command_get_profile("ya29.token", r); });
  EXPECT_FALSE(profile.ok);
  EXPECT_EQ(profile.json, R"({"error_code":4,"message":"Missing config."})");
  Answer consent = answer_of([&](fw::Responder r) { command_get_consent_url(sign_ins_, "http://localhost:8000", r); });
  EXPECT_FALSE(consent.ok);
  // get_consent_url rejects with the raw error text as a JSON string, whereas get_profile rejects
  // with an error object.
  EXPECT_EQ(consent.json,
            "\"Could not read the sign-in settings: cannot read the settings file /nonexistent/quorvane.conf\"");
  const std::string logged =
      "ERROR [brenlo_lib::google::settings] Could not read the sign-in settings: cannot read "
      "the settings file /nonexistent/quorvane.conf";
  // Each command's failed read logs the error once. Between the two entries, get_profile's
  // settings_failure adds the debug line from the error codes.
  EXPECT_TRUE(lines_are(log.lines(), {logged,
                                      "DEBUG [nimbrel_model::error_codes] Language code: None, Missing config file. "
                                      "Please regenerate with 'nimb init'.",
                                      logged}));
  // Neither command reached the provider or the probe.
  EXPECT_TRUE(provider_.provider_requests().empty());
  EXPECT_TRUE(provider_.probe_requests().empty());
}

}  // namespace
}  // namespace quorvane::sign_in

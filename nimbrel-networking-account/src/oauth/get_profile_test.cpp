/*
 * Runs get_profile against a local loopback provider and checks the result, the exact log lines
 * and what the provider received. The cases are a normal fetch, an empty token, a token with a
 * line break, an unreachable connectivity check and forty overlapping calls. Each expected log
 * shows the connectivity check right after the debug line.
 */
#include "nimbrel-networking-account/src/oauth/get_profile.hpp"

#include "nimbrel-model/src/redact.hpp"
#include "nimbrel-network/test_support/await.hpp"
#include "nimbrel-network/test_support/captured_log.hpp"
#include "nimbrel-network/test_support/log_expectations.hpp"
#include "nimbrel-network/test_support/loopback_provider.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

namespace nimbrel_networking_account::oauth {
namespace {

using nimbrel_model::ErrorCode;
using nimbrel_model::ErrorResponse;
using nimbrel_model::UserInfo;
using nimbrel_network::testing::await;
using nimbrel_network::testing::CapturedLog;
using nimbrel_network::testing::FakeReply;
using nimbrel_network::testing::lines_are;
using nimbrel_network::testing::LoopbackProvider;

using ProfileResult = base::Result<UserInfo, ErrorResponse>;

const std::string kToken = "ya29.a0AfB_byTestTokenTestTokenTestToken";
const std::string kUserJson =
    R"({"id":"1","email":"a@b.c","verified_email":true,"name":"A B","given_name":"A","family_name":"B",)"
    R"("picture":"https://p/x.png","locale":"id"})";
// The two lines the network package logs for a connectivity check that answers 200; every case
// that gets past the check expects them.
const std::string kChecking = "DEBUG [nimbrel_network::network] Checking internet connection";
const std::string kProbe200 = "DEBUG [nimbrel_network::network] Internet connection check successful: 200 OK";

class GetProfileTest : public ::testing::Test {
 protected:
  // Builds a fresh Network on the provider's settings and blocks in await until the completion
  // handed to get_profile receives its result, which is then returned.
  ProfileResult fetch(std::string token) {
    nimbrel_network::Network network(provider_.network_settings());
    return await<ProfileResult>(
        [&](auto done) { get_profile(network, provider_.userinfo_url(), std::move(token), std::move(done)); });
  }

  // Supplies the network settings and the user-information URL, and records the requests that
  // reach it so tests can inspect their method, target, headers and body.
  LoopbackProvider provider_;
};

TEST_F(GetProfileTest, FetchesTheProfileWithABearerHeader) {
  provider_.set_reply(FakeReply::json(200, kUserJson));
  CapturedLog log;
  ProfileResult result = fetch(kToken);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value(), (UserInfo{"1", "a@b.c", true, "A B", "A", "B", "https://p/x.png"}));
  EXPECT_TRUE(lines_are(log.lines(), {"DEBUG [nimbrel_networking_account::oauth::get_profile] Get profile with "
                                      "token: " +
                                          nimbrel_model::redact_secret(kToken),
                                      kChecking, kProbe200}));
  // Guards the log check above: if the redacted form still held the raw token, matching the log
  // line would not prove the token stayed out of the log.
  EXPECT_EQ(nimbrel_model::redact_secret(kToken).find(kToken), std::string::npos);
  auto requests = provider_.provider_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/oauth2/v1/userinfo?alt=json");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kToken);
  EXPECT_EQ(requests[0].body, "");
}

TEST_F(GetProfileTest, EmptyTokenIsRefusedByTheProvider) {
  provider_.set_reply(FakeReply::json(401, R"({"error":"invalid_request","error_description":"Invalid Credentials"})"));
  CapturedLog log;
  ProfileResult result = fetch("");
  ASSERT_FALSE(result.ok());
  // The 401 body is not one the error-response reader accepts, so, per the expected log, the call
  // ends in ParseError with its generic message instead of the provider's description.
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::ParseError, "Parse error."}));
  EXPECT_TRUE(
      lines_are(log.lines(), {"DEBUG [nimbrel_networking_account::oauth::get_profile] Get profile with "
                              "token: " +
                                  nimbrel_model::redact_secret(""),
                              kChecking, kProbe200, "ERROR [nimbrel_network::network] Failed to get response: 401",
                              "ERROR [nimbrel_network::network] Failed to parse error response: *",
                              "DEBUG [nimbrel_model::error_codes] Language code: None, Parse error."}));
  // "Bearer " with nothing after it.
  auto authorization = provider_.provider_requests().at(0).header("Authorization");
  ASSERT_TRUE(authorization);
  EXPECT_EQ(*authorization, "Bearer ");
}

// A CR LF inside the token would split the header; the expected outcome is a NetworkError before
// anything reaches the provider, as the empty request list below confirms.
TEST_F(GetProfileTest, TokenWithALineBreakIsANetworkError) {
  CapturedLog log;
  ProfileResult result = fetch("ya29.abcdefghij\r\nX-Injected: yes");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::NetworkError,
                                           "Network error. Please check your internet connection and try again."}));
  EXPECT_TRUE(lines_are(log.lines(), {"DEBUG [nimbrel_networking_account::oauth::get_profile] *", kChecking, kProbe200,
                                      "ERROR [nimbrel_network::network] Failed to get response: *",
                                      "DEBUG [nimbrel_model::error_codes] Language code: None, Network error. Please "
                                      "check your internet connection and try again."}));
  EXPECT_TRUE(provider_.provider_requests().empty());
}

TEST_F(GetProfileTest, OfflineWhenTheProbeAddressCannotBeReached) {
  auto settings = provider_.network_settings();
  // Points the connectivity check at a port with nothing listening, so the check itself fails and
  // the call ends as offline without contacting the provider.
  settings.probe_url = "https://127.0.0.1:" + std::to_string(nimbrel_network::testing::closed_port()) + "/";
  nimbrel_network::Network network(settings);
  CapturedLog log;
  auto result =
      await<ProfileResult>([&](auto done) { get_profile(network, provider_.userinfo_url(), kToken, std::move(done)); });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::NetworkError,
                                           "No internet connection. Please check your network settings and try "
                                           "again."}));
  EXPECT_TRUE(lines_are(log.lines(), {"DEBUG [nimbrel_networking_account::oauth::get_profile] *", kChecking,
                                      "ERROR [nimbrel_network::network] Internet connection check failed: *",
                                      "ERROR [nimbrel_network::network] No internet connection available"}));
  EXPECT_TRUE(provider_.provider_requests().empty());
}

// Calls in flight at the same time each get the answer to their own request.
TEST(GetProfileConcurrencyTest, SimultaneousCallsEachGetTheirOwnProfile) {
  using nimbrel_network::testing::FakeProvider;
  using nimbrel_network::testing::FakeRequest;
  // Used only for its network settings; the profile requests go to `echo`, a second fake provider
  // built on the same test certificates.
  LoopbackProvider probe_and_trust;
  FakeProvider echo(nimbrel_network::testing::shared_test_certificates(), [](const FakeRequest& request) {
    // Drops the seven characters of "Bearer " and echoes the rest as the profile id, so each reply
    // names the token it answered.
    std::string token = request.header("Authorization").value_or("").substr(7);
    auto reply = FakeReply::json(200, R"({"id":")" + token +
                                          R"(","email":"e","verified_email":true,"name":"n",)"
                                          R"("given_name":"g","family_name":"f","picture":"p"})");
    // A delay of 0 to 49 milliseconds derived from the token makes the replies finish in a
    // different order from the sends.
    reply.delay = std::chrono::milliseconds(std::hash<std::string>()(token) % 50);  // answers out of order
    return reply;
  });
  nimbrel_network::Network network(probe_and_trust.network_settings());
  constexpr int kCalls = 40;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> answers;  // (token sent, id received)
  // Counts down once per completion; fetch_sub returns the value before the decrement, so the call
  // that sees 1 is the last and releases the waiting thread.
  std::atomic<int> remaining{kCalls};
  std::promise<void> all_done;
  for (int i = 0; i < kCalls; ++i) {
    std::string token = "token-" + std::to_string(i);
    get_profile(network, echo.url("/oauth2/v1/userinfo?alt=json"), token, [&, token](ProfileResult result) {
      {
        std::lock_guard lock(mutex);
        // Completions run on network threads, so the shared vector is guarded; a failure is stored
        // as text that can never equal a token.
        answers.emplace_back(token, result ? result->id : "failed: " + result.error().message);
      }
      if (remaining.fetch_sub(1) == 1) all_done.set_value();
    });
  }
  all_done.get_future().wait();
  ASSERT_EQ(answers.size(), static_cast<size_t>(kCalls));
  // Each answer must carry the id echoed for its own token, which fails if a completion received
  // another call's reply.
  for (const auto& [token, id] : answers) EXPECT_EQ(id, token);
  // Exactly one request per call reached the echo provider, so no call was sent twice or dropped.
  EXPECT_EQ(echo.requests().size(), static_cast<size_t>(kCalls));
}

}  // namespace
}  // namespace nimbrel_networking_account::oauth

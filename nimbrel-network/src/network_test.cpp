/*
 * Runs Network against two fake TLS servers on the loopback, one as the probe address and one as
 * the provider, both signed by a test authority named in extra_ca_file. Each test sets what the
 * fakes answer, waits for the asynchronous call with await, and compares the result and the
 * captured log lines, in order, with what the call should produce. The cases cover reply statuses
 * and bodies, probe outcomes, trust settings, a header that cannot be sent and timeouts.
 */
#include "nimbrel-network/src/network.hpp"

#include "nimbrel-network/test_support/await.hpp"
#include "nimbrel-network/test_support/captured_log.hpp"
#include "nimbrel-network/test_support/fake_provider.hpp"
#include "nimbrel-network/test_support/log_expectations.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <variant>

namespace nimbrel_network {
namespace {

using namespace std::chrono_literals;
using nimbrel_model::ErrorCode;
using nimbrel_model::ErrorResponse;
using nimbrel_model::UserInfo;
using testing::await;
using testing::CapturedLog;
using testing::FakeProvider;
using testing::FakeReply;
using testing::lines_are;
using testing::shared_test_certificates;

using ProfileResult = base::Result<UserInfo, ErrorResponse>;

constexpr const char* kUserJson =
    R"({"id":"1","email":"a@b.c","verified_email":true,"name":"A B","given_name":"A","family_name":"B",)"
    R"("picture":"https://p/x.png"})";
// The record kUserJson should read into, field for field.
const UserInfo kUser{"1", "a@b.c", true, "A B", "A", "B", "https://p/x.png"};

// Every call logs kChecking first and, with the probe at 200, kProbe200 next.
const std::string kChecking = "DEBUG [nimbrel_network::network] Checking internet connection";
const std::string kProbe200 = "DEBUG [nimbrel_network::network] Internet connection check successful: 200 OK";
// Logged by the model when an error code's long message is built, right after the network module's
// own error line.
const std::string kParseErrorDebug = "DEBUG [nimbrel_model::error_codes] Language code: None, Parse error.";
const std::string kNetworkErrorDebug =
    "DEBUG [nimbrel_model::error_codes] Language code: None, Network error. Please check your internet "
    "connection and try again.";
const std::string kNetworkErrorLong = "Network error. Please check your internet connection and try again.";
const std::string kOffline = "No internet connection. Please check your network settings and try again.";

std::string network_line(const char* level, const std::string& message) {
  return std::string(level) + " [nimbrel_network::network] " + message;
}

// A probe address and a provider on the loopback, both over TLS from the test authority.
class NetworkTest : public ::testing::Test {
 protected:
  // Fields in declaration order: the probe's root, the test authority's PEM file, a 10 s connect
  // timeout and a 30 s total timeout.
  NetworkSettings settings() const { return {probe_.url("/"), shared_test_certificates().ca_file.string(), 10s, 30s}; }

  ProfileResult get_profile(const Network& network, PreparedRequest request) {
    // Wraps the asynchronous send_request so the test gets its result as a value.
    return await<ProfileResult>([&](auto done) {
      network.send_request<UserInfo>(std::move(request), nimbrel_model::read_user_info, std::move(done));
    });
  }
  // A fresh Network built from settings() for each call; it is only a temporary, which the work in
  // flight does not need beyond the call.
  ProfileResult get_profile(PreparedRequest request) { return get_profile(Network(settings()), std::move(request)); }

  bool probe(const NetworkSettings& with) {
    return await<bool>([&](auto done) { Network(with).check_internet_connection(std::move(done)); });
  }

  // Read by the probe fake's handler on each request, so a test changes the probe's answer just by
  // storing a status; atomic so the handler's load and the test's store do not race.
  std::atomic<int> probe_status_{200};
  // Declared before the two fakes, whose handlers capture this and read these fields, so both are
  // initialised before any request can arrive.
  FakeReply provider_reply_ = FakeReply::json(200, kUserJson);
  // The probe always answers an HTML body; only its status matters to check_internet_connection.
  FakeProvider probe_{shared_test_certificates(), [this](const auto&) {
                        return FakeReply{probe_status_.load(), "<html></html>", "text/html"};
                      }};
  FakeProvider provider_{shared_test_certificates(), [this](const auto&) { return provider_reply_; }};
};

// Outcomes of send_request for the replies a provider may give, with the log lines of each.
struct ReplyCase {
  const char* name;
  FakeReply reply;
  // Either the record send_request should deliver or the ErrorResponse it should fail with.
  std::variant<UserInfo, ErrorResponse> expected;
  // Log lines expected after the checking and probe lines that every call starts with.
  std::vector<std::string> lines_after_probe;
};

// The expected reader texts come from running the readers themselves, so the test does not copy
// their wording.
std::string reader_error(std::string_view body) { return nimbrel_model::read_user_info(body).error(); }
std::string error_reader_error(std::string_view body) { return nimbrel_model::read_error_response(body).error(); }

TEST_F(NetworkTest, RepliesBecomeTheRecordOrAnErrorResponse) {
  const std::string oauth_error = R"({"error":"invalid_grant","error_description":"Bad Request"})";
  const std::string missing_picture =
      R"({"id":"1","email":"a@b.c","verified_email":true,"name":"A B","given_name":"A","family_name":"B"})";
  const ErrorResponse parse_error{ErrorCode::ParseError, "Parse error."};
  // In order: 200 and 201 succeed; 204 and 202 are no success and their bodies are no error
  // responses, so ParseError; an OAuth-style 400 body and an unknown error_code 7 are rejected by
  // the error reader; a 400 ErrorResponse with code 100 is passed on as Unauthorized; a 200 record
  // missing a field fails in the user reader with its own text; a cut-off body gives NetworkError
  // for both 200 and 401.
  const std::vector<ReplyCase> cases = {
      {"200 with a record", FakeReply::json(200, kUserJson), kUser, {}},
      {"201 with a record", FakeReply::json(201, kUserJson), kUser, {}},
      {"204 with an empty body",
       FakeReply{204, "", ""},
       parse_error,
       {network_line("ERROR", "Failed to get response: 204"),
        network_line("ERROR", "Failed to parse error response: " + error_reader_error("")), kParseErrorDebug}},
      {"202 is no success",
       FakeReply::json(202, kUserJson),
       parse_error,
       {network_line("ERROR", "Failed to get response: 202"),
        network_line("ERROR", "Failed to parse error response: " + error_reader_error(kUserJson)), kParseErrorDebug}},
      {"400 in the OAuth error form",
       FakeReply::json(400, oauth_error),
       parse_error,
       {network_line("ERROR", "Failed to get response: 400"),
        network_line("ERROR",
                     "Failed to parse error response: data did not match any variant of untagged enum ErrorResponse"),
        kParseErrorDebug}},
      {"400 with an ErrorResponse is passed on",
       FakeReply::json(400, R"({"error_code":100,"message":"Token revoked."})"),
       ErrorResponse{ErrorCode::Unauthorized, "Token revoked."},
       {network_line("ERROR", "Failed to get response: 400")}},
      {"400 with error code 7",
       FakeReply::json(400, R"({"error_code":7,"message":"Seven."})"),
       parse_error,
       {network_line("ERROR", "Failed to get response: 400"),
        network_line("ERROR",
                     "Failed to parse error response: data did not match any variant of untagged enum ErrorResponse"),
        kParseErrorDebug}},
      {"200 without a required field",
       FakeReply::json(200, missing_picture),
       ErrorResponse{ErrorCode::ParseError, reader_error(missing_picture)},
       {network_line("ERROR", "Failed to parse response: " + reader_error(missing_picture))}},
      {"200 whose body is cut off",
       FakeReply{200, kUserJson, "application/json", 0ms, FakeReply::Kind::CutBody},
       ErrorResponse{ErrorCode::NetworkError, kNetworkErrorLong},
       {network_line("ERROR", "Failed to get response body: *"), kNetworkErrorDebug}},
      {"401 whose body is cut off",
       FakeReply{401, "{}", "application/json", 0ms, FakeReply::Kind::CutBody},
       ErrorResponse{ErrorCode::NetworkError, kNetworkErrorLong},
       {network_line("ERROR", "Failed to get response: 401"), network_line("ERROR", "Failed to get response body: *"),
        kNetworkErrorDebug}},
  };
  // Makes sure the missing_picture case fails for the missing picture and not for some other
  // reason in the body.
  ASSERT_NE(reader_error(missing_picture).find("missing field `picture`"), std::string::npos);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the call; the provider fake reads it when the request arrives.
    provider_reply_ = c.reply;
    // Constructed inside the loop, so each case is checked against its own lines only.
    CapturedLog log;
    ProfileResult result = get_profile(PreparedRequest::get(provider_.url("/oauth2/v1/userinfo?alt=json")));
    if (auto* user = std::get_if<UserInfo>(&c.expected)) {
      ASSERT_TRUE(result.ok()) << result.error().message;
      EXPECT_EQ(result.value(), *user);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error(), std::get<ErrorResponse>(c.expected));
    }
    std::vector<std::string> expected = {kChecking, kProbe200};
    expected.insert(expected.end(), c.lines_after_probe.begin(), c.lines_after_probe.end());
    EXPECT_TRUE(lines_are(log.lines(), expected));
  }
}

// Probe statuses 204 and 299 count as online and 301, 404 and 503 as offline; each is still logged
// at debug level as a successful check in status_text's wording, the unknown 299 included.
TEST_F(NetworkTest, ProbeStatusDecidesWhetherTheMachineIsOnline) {
  struct Row {
    int status;
    const char* logged;
    bool online;
  };
  for (Row row : {Row{204, "204 No Content", true}, Row{299, "299 <unknown status code>", true},
                  Row{301, "301 Moved Permanently", false}, Row{404, "404 Not Found", false},
                  Row{503, "503 Service Unavailable", false}}) {
    SCOPED_TRACE(row.status);
    probe_status_ = row.status;
    CapturedLog log;
    EXPECT_EQ(probe(settings()), row.online);
    EXPECT_TRUE(lines_are(log.lines(), {kChecking, network_line("DEBUG", std::string("Internet connection check "
                                                                                     "successful: ") +
                                                                             row.logged)}));
  }
}

// A probe status outside 200-299 ends the call before the provider is contacted, with the offline
// message rather than the long network error.
TEST_F(NetworkTest, OfflineWhenTheProbeAnswers503AndTheProviderIsNeverAsked) {
  probe_status_ = 503;
  CapturedLog log;
  ProfileResult result = get_profile(PreparedRequest::get(provider_.url("/oauth2/v1/userinfo?alt=json")));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::NetworkError, kOffline}));
  EXPECT_TRUE(lines_are(
      log.lines(), {kChecking, network_line("DEBUG", "Internet connection check successful: 503 Service Unavailable"),
                    network_line("ERROR", "No internet connection available")}));
  EXPECT_TRUE(provider_.requests().empty());
}

// 204 counts as online for the probe even though send_request treats a 204 from the provider as a
// failure.
TEST_F(NetworkTest, ProbeTo204CountsAsOnline) {
  probe_status_ = 204;
  CapturedLog log;
  ProfileResult result = get_profile(PreparedRequest::get(provider_.url("/")));
  ASSERT_TRUE(result.ok());
  EXPECT_TRUE(lines_are(log.lines(),
                        {kChecking, network_line("DEBUG", "Internet connection check successful: 204 No Content")}));
}

// Probe failures that give no reply at all: each is logged with the client's text and makes the call offline.
TEST_F(NetworkTest, ProbeWithoutReplyMakesTheCallOffline) {
  struct Row {
    const char* name;
    NetworkSettings settings;
    std::string logged;
  };
  // A port with nothing listening makes the probe fail to connect.
  NetworkSettings unreachable = settings();
  unreachable.probe_url = "https://127.0.0.1:" + std::to_string(testing::closed_port()) + "/";
  NetworkSettings untrusted = settings();
  untrusted.extra_ca_file.clear();  // the system's authorities do not know the test one
  // A missing file and /dev/null, which holds no certificate, both fail in client_options, so the
  // probe never starts and done(false) comes straight from check_internet_connection.
  NetworkSettings missing_ca = settings();
  missing_ca.extra_ca_file = "/nonexistent/ca.pem";
  NetworkSettings empty_ca = settings();
  empty_ca.extra_ca_file = "/dev/null";
  const std::vector<Row> rows = {
      {"nothing listens", unreachable, network_line("ERROR", "Internet connection check failed: *")},
      {"untrusted certificate", untrusted,
       network_line("ERROR", "Internet connection check failed: SSL certificate problem*")},
      {"client cannot be built", missing_ca,
       network_line("ERROR",
                    "Failed to create client for connectivity check: could not open the trusted "
                    "certificate file /nonexistent/ca.pem")},
      {"no certificate in the trusted file", empty_ca,
       network_line("ERROR",
                    "Failed to create client for connectivity check: no certificate in the trusted "
                    "certificate file /dev/null")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CapturedLog log;
    ProfileResult result = get_profile(Network(row.settings), PreparedRequest::get(provider_.url("/")));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::NetworkError, kOffline}));
    EXPECT_TRUE(lines_are(log.lines(), {kChecking, row.logged,
                                        network_line("ERROR",
                                                     "No internet connection "
                                                     "available")}));
  }
  // None of the four rows reached the provider.
  EXPECT_TRUE(provider_.requests().empty());
}

// Connections that trusted the test authority before (and left TLS sessions to resume) must not make a later
// one whose settings name other authorities trust it too: neither one with the system's authorities only
// nor one whose extra file holds another authority.
TEST_F(NetworkTest, EachConnectionTrustsOnlyWhatItsSettingsName) {
  // mkdtemp replaces the trailing X's with a unique suffix and creates the directory, where a
  // second test authority is made.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-other-ca-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path other_directory = pattern;
  const auto other_authority = testing::make_test_certificates(other_directory);
  struct Row {
    const char* name;
    std::string extra_ca_file;
  };
  const std::vector<Row> rows = {
      {"system's authorities only", ""},
      {"another authority's file", other_authority.ca_file.string()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Eight probes with the test authority come first, and each must succeed for the row to go on.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(probe(settings()));
    NetworkSettings other = settings();
    other.extra_ca_file = row.extra_ca_file;
    // Every probe with the other settings must fail the certificate check, not just the first, and
    // log nothing after that failure line.
    for (int i = 0; i < 8; ++i) {
      CapturedLog log;
      EXPECT_FALSE(probe(other));
      EXPECT_TRUE(lines_are(log.lines(), {kChecking, network_line("ERROR",
                                                                  "Internet connection check failed: "
                                                                  "SSL certificate problem*")}));
    }
    // The original settings still work afterwards, so the failures come from trust and not from a
    // broken probe fake.
    EXPECT_TRUE(probe(settings()));
  }
  // Removes the directory made by mkdtemp together with the other authority's files.
  std::filesystem::remove_all(other_directory);
}

// The CR LF in the value would start a header of its own; the request is refused before sending
// and reported like a missing reply, with the builder's text in the log.
TEST_F(NetworkTest, HeaderValueWithALineBreakIsNeverSent) {
  CapturedLog log;
  PreparedRequest request = PreparedRequest::get(provider_.url("/oauth2/v1/userinfo?alt=json"));
  request.header("Authorization", "Bearer abc\r\nX-Injected: 1");
  ProfileResult result = get_profile(std::move(request));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::NetworkError, kNetworkErrorLong}));
  EXPECT_TRUE(lines_are(log.lines(), {kChecking, kProbe200,
                                      network_line("ERROR",
                                                   "Failed to get response: builder error: invalid value for header "
                                                   "\"Authorization\" (it holds CR, LF or NUL)"),
                                      kNetworkErrorDebug}));
  // The provider fake recorded no request, so nothing was sent.
  EXPECT_TRUE(provider_.requests().empty());
}

TEST_F(NetworkTest, ProviderThatNeverAnswersTimesOutAsAMissingReply) {
  // With NeverAnswer the provider gives no reply, so the 1 s request timeout ends the call, which
  // is logged as a missing reply with the timeout text; the probe runs under the same short
  // limits.
  provider_reply_ = FakeReply{200, "", "", 0ms, FakeReply::Kind::NeverAnswer};
  NetworkSettings quick = settings();
  quick.connect_timeout = 1s;
  quick.request_timeout = 1s;
  CapturedLog log;
  ProfileResult result = get_profile(Network(quick), PreparedRequest::get(provider_.url("/")));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::NetworkError, kNetworkErrorLong}));
  EXPECT_TRUE(lines_are(log.lines(),
                        {kChecking, kProbe200, network_line("ERROR", "Failed to get response: Operation timed out*"),
                         kNetworkErrorDebug}));
}

// The probe succeeds but nothing listens on the provider's port, so the call fails as a missing
// reply after the probe lines.
TEST_F(NetworkTest, UnreachableProviderIsAMissingReply) {
  CapturedLog log;
  ProfileResult result =
      get_profile(PreparedRequest::get("https://127.0.0.1:" + std::to_string(testing::closed_port()) + "/"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), (ErrorResponse{ErrorCode::NetworkError, kNetworkErrorLong}));
  EXPECT_TRUE(lines_are(
      log.lines(), {kChecking, kProbe200, network_line("ERROR", "Failed to get response: *"), kNetworkErrorDebug}));
}

// Checks what the provider fake received: method, path, the Content-Type that post_json adds, the
// extra header and the body, and that the probe was a GET of its root.
TEST_F(NetworkTest, SendsMethodHeadersAndBodyAsPrepared) {
  ProfileResult result =
      get_profile(PreparedRequest::post_json(provider_.url("/token"), R"({"a":1})").header("X-Extra", "value"));
  ASSERT_TRUE(result.ok());
  auto requests = provider_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/token");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header("X-Extra"), "value");
  EXPECT_EQ(requests[0].body, R"({"a":1})");
  EXPECT_EQ(probe_.requests().at(0).method, "GET");
  EXPECT_EQ(probe_.requests().at(0).target, "/");
}

}  // namespace
}  // namespace nimbrel_network

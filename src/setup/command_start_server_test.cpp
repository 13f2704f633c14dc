/*
 * Tests the start_server command and its redirect handler against a fake application, a log
 * capture and real loopback sockets on ports 8000 to 8003. Each fixture test owns a fresh sign-in
 * session set. begin_sign_in registers a sign-in for a port with a fixed state, and the tests then
 * check three things: the handler's verdict, the log lines under the handler's target, and the
 * events the fake records. TearDown cancels and waits on every port, so each test starts with all
 * four ports free.
 */
#include "src/setup/command_start_server.hpp"

#include "base/log/log.hpp"
#include "framework/plugins/oauth/connection.hpp"
#include "framework/plugins/oauth/loopback_client.hpp"
#include "framework/testing/fake_app.hpp"
#include "base/testing/log_capture.hpp"
#include "framework/testing/recording_reply.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorvane::setup {
namespace {

using fw::plugins::oauth::Verdict;
using fw::plugins::oauth::test_support::PortHolder;
using fw::plugins::oauth::test_support::send_and_read;
using fw::plugins::oauth::test_support::wait_until_closed;
using nimbrel_networking_account::oauth::SignInSessions;

// The same text as the handler's log target; handler_lines filters on it.
constexpr std::string_view kTarget = "brenlo_lib::setup::command_start_server";
constexpr std::string_view kState = "st8AbCdEfGhIjKlMnOp";  // 19 characters
// The whole range the command may bind, used by TearDown.
const std::vector<std::uint16_t> kPorts{8000, 8001, 8002, 8003};

using Line = fw::testing::LogCapture::Line;

Line debug(std::string message) { return {fw::log::Level::Debug, std::string(kTarget), std::move(message)}; }
Line error(std::string message) { return {fw::log::Level::Error, std::string(kTarget), std::move(message)}; }

class StartServer : public ::testing::Test {
 protected:
  // A listener left open would make the next test's first start_server answer a later port, so
  // each port is cancelled and must be seen closed.
  void TearDown() override {
    for (std::uint16_t port : kPorts) {
      (void)fw::plugins::oauth::cancel(port);
      EXPECT_TRUE(wait_until_closed(port)) << port;
    }
  }

  void begin_sign_in(std::uint16_t port) {
    // The redirect URI is stored without a path, which is what the token exchange later reports as
    // redirect_uri.
    sign_ins->begin("http://localhost:" + std::to_string(port), std::string(kState), "verifier");
  }

  // Runs the command; returns its one answer.
  std::pair<bool, std::string> start_server() {
    // The recording reply notes whether the responder answered, whether with success, and the JSON
    // text.
    auto reply = std::make_shared<fw::testing::RecordingReply>();
    command_start_server(app, sign_ins, fw::Responder(reply));
    EXPECT_TRUE(reply->answered);
    return {reply->ok, reply->json};
  }

  std::vector<Line> handler_lines() {
    std::vector<Line> lines;
    for (const Line& line : log.records())
      if (line.target == kTarget) lines.push_back(line);
    return lines;
  }

  fw::testing::LogCapture log;
  std::shared_ptr<fw::testing::FakeApp> fake = std::make_shared<fw::testing::FakeApp>();
  fw::AppHandle app{fake};
  std::shared_ptr<SignInSessions> sign_ins = std::make_shared<SignInSessions>();
};

const std::string kGoodUrl = "http://localhost:8000/?state=" + std::string(kState) +
                             "&code=4%2F0AbCdEfGhIjKlMnOpQr&scope=email+profile&authuser=0&prompt=consent";
const std::string kGoodPayload = R"({"code":"4/0AbCdEfGhIjKlMnOpQr","scope":"email profile","authuser":0,"prompt":"consent"})";

// Checks the completion page's fixed texts. It also checks that it has exactly one head tag, since
// the script is inserted after the first one.
TEST(CompletionPage, HasTheFixedParts) {
  const std::string_view page = completion_page();
  EXPECT_TRUE(page.starts_with("\n"));
  EXPECT_EQ(page.find("<head>"), page.rfind("<head>"));
  ASSERT_NE(page.find("<head>"), std::string_view::npos);
  EXPECT_NE(page.find("<title>Done!</title>"), std::string_view::npos);
  EXPECT_NE(page.find("<h1>Done!</h1>"), std::string_view::npos);
  EXPECT_NE(page.find("You can close this window. You can <a href='quorvane://'>open the app</a>."),
            std::string_view::npos);
  EXPECT_NE(page.find(R"x(If you are not redirected, <a href="javascript:window.close()">click here</a>.)x"),
            std::string_view::npos);
  // The style rules, in order.
  const char* const rules[] = {"body {",          "font-family: sans-serif;", "text-align: center;",
                               "padding: 50px;",  "h1 {",                     "color: #333;",
                               "p {",             "font-size: 20px;",         "color: #666;",
                               "a {",             "color: #007BFF;",          "text-decoration: none;",
                               "a:hover {",       "text-decoration: underline;"};
  // Each rule is searched for from where the previous one was found, so the rules must appear in
  // this order inside the style element.
  std::size_t at = page.find("<style>");
  for (const char* rule : rules) {
    SCOPED_TRACE(rule);
    const std::size_t next = page.find(rule, at);
    ASSERT_NE(next, std::string_view::npos);
    at = next;
  }
  EXPECT_LT(at, page.find("</style>"));
}

// Secrets are logged as their first four characters plus their length. The code
// 4/0AbCdEfGhIjKlMnOpQr is 21 characters, so it shows as 4/0A…(21 chars). Percent-encoding and
// plus signs are decoded in the field lines and the payload.
TEST_F(StartServer, RedirectWithTheIssuedStateIsEmittedWithSecretsRedactedInTheLog) {
  begin_sign_in(8000);
  EXPECT_EQ(handle_redirect(app, *sign_ins, kGoodUrl, 8000), Verdict::Accepted);
  EXPECT_EQ(handler_lines(), (std::vector<Line>{
                                 debug("Received URL: http://localhost:8000/?state=st8A\u2026(19 chars)"
                                       "&code=4/0A\u2026(21 chars)&scope=email+profile&authuser=0&prompt=consent"),
                                 debug("state = st8A\u2026(19 chars)"),
                                 debug("code = 4/0A\u2026(21 chars)"),
                                 debug("scope = email profile"),
                                 debug("authuser = 0"),
                                 debug("prompt = consent"),
                                 debug("Emitted event."),
                             }));
  EXPECT_EQ(fake->events(), (std::vector<std::pair<std::string, std::string>>{{"oauth_redirect_uri", kGoodPayload}}));
  // The token exchange finds the sign-in the code came through.
  auto sign_in = sign_ins->take_for_code("4/0AbCdEfGhIjKlMnOpQr");
  ASSERT_TRUE(sign_in.has_value());
  EXPECT_EQ(sign_in->redirect_uri, "http://localhost:8000");
}

// Each of these ends the listener (Accepted) without an event. A URL with no query is logged and
// nothing more, an empty or incomplete query fails on the missing authuser field, and an
// unparsable URL fails at the scheme.
TEST_F(StartServer, RedirectsThatEndTheListenerWithoutAnEvent) {
  struct Case {
    std::string url;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"http://localhost:8000/", {debug("Received URL: http://localhost:8000/")}},
      {"http://localhost:8000/?",
       {debug("Received URL: http://localhost:8000/?"), error("Failed to read the redirect query: missing field `authuser`")}},
      {"http://localhost:8000/?state=" + std::string(kState) + "&error=access_denied",
       {debug("Received URL: http://localhost:8000/?state=st8A\u2026(19 chars)&error=access_denied"),
        debug("state = st8A\u2026(19 chars)"), debug("error = access_denied"),
        error("Failed to read the redirect query: missing field `authuser`")}},
      {"not a url", {debug("Received URL: not a url"), error("Failed to parse the redirect URL: Bad scheme")}},
  };
  begin_sign_in(8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Only the lines each case adds are compared, since the log accumulates across cases.
    const std::size_t before = handler_lines().size();
    EXPECT_EQ(handle_redirect(app, *sign_ins, c.url, 8000), Verdict::Accepted);
    const std::vector<Line> all = handler_lines();
    EXPECT_EQ(std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.lines);
  }
  EXPECT_TRUE(fake->events().empty());
}

// Each case keeps the listener waiting: a state one character off, a truncated state, no state,
// the state given twice, or the right state on a port with no sign-in. The last line logged gives
// the reason.
TEST_F(StartServer, RedirectsWithoutTheIssuedStateAreIgnoredAndTheListenerWaits) {
  const std::string mismatch = "The redirect's state does not match the one issued for this sign-in; the redirect is ignored.";
  struct Case {
    std::string url;
    std::uint16_t port;
    std::string error;
  };
  const std::string rest = "&code=forged&authuser=0&prompt=consent";
  const Case cases[] = {
      {"http://localhost:8000/?state=st8AbCdEfGhIjKlMnOq" + rest, 8000, mismatch},
      {"http://localhost:8000/?state=st8A" + rest, 8000, mismatch},
      {"http://localhost:8000/?x=1" + rest, 8000, mismatch},
      {"http://localhost:8000/?state=" + std::string(kState) + "&state=" + std::string(kState) + rest, 8000, mismatch},
      {"http://localhost:8001/?state=" + std::string(kState) + rest, 8001,
       "No sign-in is waiting for a redirect on port 8001; the redirect is ignored."},
  };
  begin_sign_in(8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(handle_redirect(app, *sign_ins, c.url, c.port), Verdict::KeepListening);
    EXPECT_EQ(handler_lines().back(), error(c.error));
  }
  EXPECT_TRUE(fake->events().empty());
  // A forged code must not become a sign-in the token exchange can take.
  EXPECT_FALSE(sign_ins->take_for_code("forged").has_value());
}

// A failed emit is still Accepted, so the listener ends; the error is only logged.
TEST_F(StartServer, AFailedEmitIsLogged) {
  begin_sign_in(8000);
  fake->emit_error = "no web view";
  EXPECT_EQ(handle_redirect(app, *sign_ins, kGoodUrl, 8000), Verdict::Accepted);
  EXPECT_EQ(handler_lines().back(), error("Failed to emit event: no web view"));
}

// While 8000 is held the command gets 8001. Released, 8000 is free again, then 8002 and 8003
// follow. With all four bound, the answer is the last bind's error as a JSON string.
TEST_F(StartServer, RepliesWithThePortOrTheBindError) {
  {
    PortHolder busy(8000);
    EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8001"}));
  }
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8000"}));
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8002"}));
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8003"}));
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{false, "\"Address already in use (os error 98)\""}));
}

// Walks one listener through a sign-in: the plain redirect, the callback path without its header,
// a forged report, and finally the script's own report.
TEST_F(StartServer, SignInRoadOverTheListener) {
  ASSERT_EQ(start_server(), (std::pair<bool, std::string>{true, "8000"}));
  begin_sign_in(8000);

  // The browser's redirect gets the completion page with the script.
  const std::string reply = send_and_read(8000, "GET /?code=x HTTP/1.1\r\nHost: localhost:8000\r\n\r\n");
  const std::string script = fw::plugins::oauth::callback_script("localhost", 8000);
  std::string body(completion_page());
  // The script goes right after the head tag: find gives the tag's start, and adding the tag's 6
  // characters gives the position just past it.
  body.insert(body.find("<head>") + 6, script);
  // The length is checked as the page's size plus a fixed 94, separately from the body built
  // above.
  EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(completion_page().size() + 94) + "\r\n\r\n" + body);

  // "/cb" without the header: logged by the listener and answered with the page.
  EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nHost: localhost:8000\r\n\r\n"), reply);
  const std::vector<Line> lines = log.records();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), (Line{fw::log::Level::Error, "fw::plugins::oauth",
                                "Client fetched callback path but the request didn't contain the expected header."}));

  // A forged redirect: no reply, no event, and the listener keeps waiting.
  EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?state=forged&code=evil&authuser=0"
                                "&prompt=consent\r\n\r\n"),
            "");
  // After the forged report the same listener still answers with the page.
  EXPECT_EQ(send_and_read(8000, "GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n"), reply);
  EXPECT_TRUE(fake->events().empty());

  // The script's own report: one event, and the port is free again.
  EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nHost: localhost:8000\r\nFull-Url: " + kGoodUrl + "\r\n\r\n"), "");
  EXPECT_TRUE(wait_until_closed(8000));
  EXPECT_EQ(fake->events(), (std::vector<std::pair<std::string, std::string>>{{"oauth_redirect_uri", kGoodPayload}}));
}

// Each case needs a new start_server, because the previous report closed the listener. An empty
// Full-Url header closes it without reaching the handler, so it logs nothing.
TEST_F(StartServer, ReportsThatEndTheListener) {
  struct Case {
    std::string full_url;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"http://localhost:8000/", {debug("Received URL: http://localhost:8000/")}},
      {"http://localhost:8000/?prompt=consent",
       {debug("Received URL: http://localhost:8000/?prompt=consent"), debug("prompt = consent"),
        error("Failed to read the redirect query: missing field `authuser`")}},
      {"", {}},  // an empty report stops the listener without calling the handler
  };
  begin_sign_in(8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full_url);
    ASSERT_EQ(start_server(), (std::pair<bool, std::string>{true, "8000"}));
    const std::size_t before = handler_lines().size();
    EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nFull-Url: " + c.full_url + "\r\n\r\n"), "");
    EXPECT_TRUE(wait_until_closed(8000));
    const std::vector<Line> all = handler_lines();
    EXPECT_EQ(std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.lines);
  }
  EXPECT_TRUE(fake->events().empty());
}

}  // namespace
}  // namespace quorvane::setup

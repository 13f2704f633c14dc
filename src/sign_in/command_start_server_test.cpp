// The command "start_server" over real sockets on 127.0.0.1:8000-8003, and its redirect handler.

#include "src/sign_in/command_start_server.hpp"

#include "base/log/log.hpp"
#include "base/testing/log_capture.hpp"
#include "framework/loopback_listener/loopback_client.hpp"
#include "framework/testing/fake_app.hpp"
#include "framework/testing/recording_reply.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"
#include "src/sign_in/completion_page.hpp"
#include "src/sign_in/redirect_handler.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace quorvane::sign_in {
namespace {

using fw::loopback_listener::Verdict;
using fw::loopback_listener::test_support::PortHolder;
using fw::loopback_listener::test_support::send_and_read;
using fw::loopback_listener::test_support::wait_until_closed;
using nimbrel_networking_account::oauth::SignInSessions;

// handle_redirect logs under this target; handler_lines filters on it to keep the handler's lines
// apart from the listener's own, which use a different target.
constexpr std::string_view kTarget = "brenlo_lib::setup::command_start_server";
// Every sign-in begun through begin_sign_in is issued this state. The log shows it redacted to its
// first four characters and its length, as st8A…(19 chars).
constexpr std::string_view kState = "st8AbCdEfGhIjKlMnOp";  // 19 characters
// These are the same ports command_start_server tries, in the same order.
const std::vector<std::uint16_t> kPorts{8000, 8001, 8002, 8003};

using Line = base::testing::LogCapture::Line;

Line debug(std::string message) { return {base::log::Level::Debug, std::string(kTarget), std::move(message)}; }
Line error(std::string message) { return {base::log::Level::Error, std::string(kTarget), std::move(message)}; }

class StartServer : public ::testing::Test {
 protected:
  // Cancels every port, whether a listener runs there or not, and waits for each socket to close,
  // so the next test can bind 8000-8003 again. The result of cancel is ignored because most ports
  // have no listener.
  void TearDown() override {
    for (std::uint16_t port : kPorts) {
      (void)fw::loopback_listener::cancel(port);
      EXPECT_TRUE(wait_until_closed(port)) << port;
    }
  }

  // The sign-in's redirect address names the port, and the handler finds the sign-in waiting on a
  // port through it. A report on any other port finds none.
  void begin_sign_in(std::uint16_t port) {
    sign_ins->begin("http://localhost:" + std::to_string(port), std::string(kState), "verifier");
  }

  // Runs the command; returns its one answer.
  std::pair<bool, std::string> start_server() {
    // command_start_server answers before it returns, so the recorded reply is already complete
    // when it is read.
    auto reply = std::make_shared<fw::testing::RecordingReply>();
    command_start_server(app, sign_ins, fw::Responder(reply));
    EXPECT_TRUE(reply->answered);
    return {reply->ok, reply->json};
  }

  // Drops lines under other targets, such as the listener's missing-header error.
  std::vector<Line> handler_lines() {
    std::vector<Line> lines;
    for (const Line& line : log.records())
      if (line.target == kTarget) lines.push_back(line);
    return lines;
  }

  base::testing::LogCapture log;
  std::shared_ptr<fw::testing::FakeApp> fake = std::make_shared<fw::testing::FakeApp>();
  fw::AppHandle app{fake};
  // Shared, so each listener started by start_server holds its own reference to the sessions.
  std::shared_ptr<SignInSessions> sign_ins = std::make_shared<SignInSessions>();
};

// The code is percent-encoded (%2F) and the scope uses '+'. The payload shows both decoded, 4/0A…
// and "email profile", and authuser as the number 0.
const std::string kGoodUrl = "http://localhost:8000/?state=" + std::string(kState) +
                             "&code=4%2F0AbCdEfGhIjKlMnOpQr&scope=email+profile&authuser=0&prompt=consent";
const std::string kGoodPayload =
    R"({"code":"4/0AbCdEfGhIjKlMnOpQr","scope":"email profile","authuser":0,"prompt":"consent"})";

TEST_F(StartServer, RedirectWithTheIssuedStateIsEmittedWithSecretsRedactedInTheLog) {
  begin_sign_in(8000);
  EXPECT_EQ(handle_redirect(app, *sign_ins, kGoodUrl, 8000), Verdict::Accepted);
  // The state becomes st8A…(19 chars) and the decoded code 4/0AbCdEfGhIjKlMnOpQr becomes 4/0A…(21
  // chars). Fields that are not secret are logged whole, one line each, in query order.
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
  // The sign-in found is the one begun for port 8000, with its redirect address.
  EXPECT_EQ(sign_in->redirect_uri, "http://localhost:8000");
}

// A report with the issued state ends the listener whatever else its query holds; one that then does not read
// is logged, and no event is sent.
TEST_F(StartServer, RedirectsWithTheIssuedStateThatEndTheListenerWithoutAnEvent) {
  struct Case {
    std::string url;
    std::vector<Line> lines;
  };
  const std::string state = "state=" + std::string(kState);
  // Every case carries the issued state, so the listener ends (Accepted), but the query fails to
  // read. The causes are a missing authuser, a code that is not valid UTF-8 once decoded, and an
  // authuser that is not a number. A one-byte code is shown as …(1 chars), with no prefix.
  const Case cases[] = {
      {"http://localhost:8000/?" + state + "&error=access_denied",
       {debug("Received URL: http://localhost:8000/?state=st8A\u2026(19 chars)&error=access_denied"),
        debug("state = st8A\u2026(19 chars)"), debug("error = access_denied"),
        error("Failed to read the redirect query: missing field `authuser`")}},
      {"http://localhost:8000/?" + state + "&code=%FF&authuser=0&prompt=consent",
       {debug("Received URL: http://localhost:8000/?state=st8A\u2026(19 chars)&code=\u2026(1 chars)&authuser=0"
              "&prompt=consent"),
        debug("state = st8A\u2026(19 chars)"), debug("code = \u2026(1 chars)"), debug("authuser = 0"),
        debug("prompt = consent"), error("Failed to read the redirect query: invalid UTF-8 in query string")}},
      {"http://localhost:8000/?" + state + "&authuser=%ZZ&prompt=consent",
       {debug("Received URL: http://localhost:8000/?state=st8A\u2026(19 chars)&authuser=%ZZ&prompt=consent"),
        debug("state = st8A\u2026(19 chars)"), debug("authuser = %ZZ"), debug("prompt = consent"),
        error("Failed to read the redirect query: invalid value for field `authuser`: invalid digit found in string")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A sign-in is begun again before each case, so every report finds one waiting on 8000.
    begin_sign_in(8000);
    // Counts the lines already logged, so only those this case adds are compared.
    const std::size_t before = handler_lines().size();
    EXPECT_EQ(handle_redirect(app, *sign_ins, c.url, 8000), Verdict::Accepted);
    const std::vector<Line> all = handler_lines();
    EXPECT_EQ(std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.lines);
  }
  // None of the queries reads, so no event reaches the page.
  EXPECT_TRUE(fake->events().empty());
}

// Any local process can report to the listener: a report without the state issued for the sign-in on its
// port is logged in one line, with its secrets redacted, and the listener goes on waiting for the real one,
// whether the rest of the report reads or not.
TEST_F(StartServer, RedirectsWithoutTheIssuedStateAreIgnoredInOneLineAndTheListenerWaits) {
  const std::string mismatch =
      "The redirect's state does not match the one issued for this sign-in; the redirect is ignored: ";
  struct Case {
    std::string url;
    std::uint16_t port;
    std::string line;
  };
  const std::string rest = "&code=forged&authuser=0&prompt=consent";
  const std::string issued = "state=" + std::string(kState);
  // The cases are a state that differs only in its last character, a four-character prefix of it,
  // no state, and the issued state twice, which is treated as not matching. Short values such as
  // state=st8A or code=forged are logged only as their length, with no prefix. In the "not a url"
  // case, the trailing newline makes the state 20 characters long, so it does not match.
  const Case cases[] = {
      {"http://localhost:8000/?state=st8AbCdEfGhIjKlMnOq" + rest, 8000,
       mismatch + "http://localhost:8000/?state=st8A\u2026(19 chars)&code=\u2026(6 chars)&authuser=0&prompt=consent"},
      {"http://localhost:8000/?state=st8A" + rest, 8000,
       mismatch + "http://localhost:8000/?state=\u2026(4 chars)&code=\u2026(6 chars)&authuser=0&prompt=consent"},
      {"http://localhost:8000/?x=1" + rest, 8000,
       mismatch + "http://localhost:8000/?x=1&code=\u2026(6 chars)&authuser=0&prompt=consent"},
      {"http://localhost:8000/?" + issued + "&" + issued + rest, 8000,
       mismatch + "http://localhost:8000/?state=st8A\u2026(19 chars)&state=st8A\u2026(19 chars)&code=\u2026(6 chars)"
                  "&authuser=0&prompt=consent"},
      // Reports that do not read at all.
      {"http://localhost:8000/?state=WRONG&code=x", 8000,
       mismatch + "http://localhost:8000/?state=\u2026(5 chars)&code=\u2026(1 chars)"},
      {"http://localhost:8000/", 8000, mismatch + "http://localhost:8000/"},
      {"http://localhost:8000/?", 8000, mismatch + "http://localhost:8000/?"},
      {"http://localhost:8000/?%ZZ", 8000, mismatch + "http://localhost:8000/?%ZZ"},
      {"http://localhost:8000/?state=%ZZ&code=x", 8000,
       mismatch + "http://localhost:8000/?state=\u2026(3 chars)&code=\u2026(1 chars)"},
      {"not a url", 8000, mismatch + "not a url"},
      {"not a url?state=" + std::string(kState) + "\n", 8000, mismatch + "not a url?state=st8A\u2026(20 chars)"},
      // No sign-in on that port: even its state is not shown.
      {"http://localhost:8001/?" + issued + rest, 8001,
       "No sign-in is waiting for a redirect on port 8001; the redirect is ignored: "
       "http://localhost:8001/?state=st8A\u2026(19 chars)&code=\u2026(6 chars)&authuser=0&prompt=consent"},
  };
  // One sign-in waits on 8000 through every case; since none is accepted, it is still waiting for
  // the good URL at the end.
  begin_sign_in(8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const std::size_t before = handler_lines().size();
    // KeepListening leaves the listener running for the real report.
    EXPECT_EQ(handle_redirect(app, *sign_ins, c.url, c.port), Verdict::KeepListening);
    const std::vector<Line> all = handler_lines();
    EXPECT_EQ(std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
              std::vector<Line>{error(c.line)});
  }
  EXPECT_TRUE(fake->events().empty());
  // No forged code was recorded against the sign-in.
  EXPECT_FALSE(sign_ins->take_for_code("forged").has_value());
  // The sign-in is still waiting: its own redirect is taken.
  EXPECT_EQ(handle_redirect(app, *sign_ins, kGoodUrl, 8000), Verdict::Accepted);
  EXPECT_EQ(fake->events(), (std::vector<std::pair<std::string, std::string>>{{"oauth_redirect_uri", kGoodPayload}}));
}

TEST_F(StartServer, AFailedEmitIsLogged) {
  begin_sign_in(8000);
  // Makes the fake's emit fail with this message. The redirect is still Accepted, so the listener
  // ends although the page gets no event.
  fake->emit_error = "no web view";
  EXPECT_EQ(handle_redirect(app, *sign_ins, kGoodUrl, 8000), Verdict::Accepted);
  EXPECT_EQ(handler_lines().back(), error("Failed to emit event: no web view"));
}

TEST_F(StartServer, RepliesWithThePortOrTheBindError) {
  {
    // PortHolder occupies 8000 as another program would, and the command moves on to 8001.
    PortHolder busy(8000);
    EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8001"}));
  }
  // Once the holder is released, 8000 is free again and is taken first. 8001 is still held by the
  // earlier listener, so the next starts take 8002 and 8003.
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8000"}));
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8002"}));
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8003"}));
  for (std::uint16_t port : kPorts) {
    ASSERT_TRUE(fw::loopback_listener::cancel(port).ok());
    ASSERT_TRUE(wait_until_closed(port));
  }
  // Ports that other programs hold are left to them.
  PortHolder a(8000), b(8001), c(8002), d(8003);
  // With all four ports held by PortHolders and no listener started here waiting, end_oldest frees
  // nothing, and the bind error comes back as a JSON string.
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{false, "\"Address already in use (os error 98)\""}));
}

// With every port taken, the oldest listener started here that still waits makes way: its sign-in was
// abandoned. Ports that other programs hold are passed over.
TEST_F(StartServer, TheOldestWaitingListenerMakesWayWhenEveryPortIsTaken) {
  std::vector<std::string> ports;
  // Nobody finishes a sign-in. After 8000-8003, each start ends the oldest waiting listener and
  // reuses its port, so the ports cycle in order.
  for (int attempt = 0; attempt < 10; ++attempt) ports.push_back(start_server().second);
  EXPECT_EQ(ports,
            (std::vector<std::string>{"8000", "8001", "8002", "8003", "8000", "8001", "8002", "8003", "8000", "8001"}));
  for (std::uint16_t port : kPorts) {
    ASSERT_TRUE(fw::loopback_listener::cancel(port).ok());
    ASSERT_TRUE(wait_until_closed(port));
  }

  // Only 8001 can be freed, because the holders on the other ports are not listeners started here,
  // so end_oldest passes them over.
  PortHolder a(8000), b(8002), c(8003);
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8001"}));
  // The second start finds 8001 taken by the listener just started, ends it and binds 8001 again.
  EXPECT_EQ(start_server(), (std::pair<bool, std::string>{true, "8001"}));
  // The listener now on 8001 answers a plain request with the completion page, which shows it is
  // running.
  EXPECT_TRUE(send_and_read(8001, "GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
}

// Ten sign-ins abandoned before their redirect came, then one that completes; and four attempts started in
// turn, each completed.
TEST_F(StartServer, SignInsCompleteAfterAbandonedOnesAndSideBySide) {
  // Sends a report to the callback path with the full redirect URL in the Full-Url header. An
  // accepted report gets an empty reply.
  const auto redirect = [&](std::uint16_t port, const std::string& state) {
    const std::string url = "http://localhost:" + std::to_string(port) + "/?state=" + state + "&code=code-" + state +
                            "&authuser=0&prompt=consent";
    return send_and_read(port, "GET /cb HTTP/1.1\r\nFull-Url: " + url + "\r\n\r\n");
  };
  // Ten sign-ins that never complete. Each start past the fourth ends the oldest listener and
  // abandons its sign-in.
  for (int attempt = 0; attempt < 10; ++attempt) {
    const auto [ok, port] = start_server();
    ASSERT_TRUE(ok) << port;
    sign_ins->begin("http://localhost:" + port, "abandoned" + std::to_string(attempt), "verifier");
  }
  // The eleventh start takes the port of the oldest remaining listener. The sign-in begun there
  // afterwards is the one that completes.
  const auto [ok, port] = start_server();
  ASSERT_TRUE(ok) << port;
  const auto real = static_cast<std::uint16_t>(std::stoi(port));
  sign_ins->begin("http://localhost:" + port, "real", "verifier");
  EXPECT_EQ(redirect(real, "real"), "");
  // The accepted report ends that listener and frees its port.
  EXPECT_TRUE(wait_until_closed(real));
  ASSERT_EQ(fake->events().size(), 1u);
  EXPECT_TRUE(sign_ins->take_for_code("code-real").has_value());
  // Ends the three listeners still waiting, so all four ports are free for the side-by-side
  // sign-ins.
  for (std::uint16_t p : kPorts) {
    (void)fw::loopback_listener::cancel(p);
    ASSERT_TRUE(wait_until_closed(p));
  }

  for (std::uint16_t p : kPorts) {
    ASSERT_EQ(start_server(), (std::pair<bool, std::string>{true, std::to_string(p)}));
    sign_ins->begin("http://localhost:" + std::to_string(p), "side" + std::to_string(p), "verifier");
  }
  // Completes the sign-ins in an order different from the one they started in; each report matches
  // only the sign-in on its own port.
  for (std::uint16_t p : {8003, 8001, 8000, 8002}) {
    EXPECT_EQ(redirect(p, "side" + std::to_string(p)), "");
    EXPECT_TRUE(wait_until_closed(p));
    EXPECT_TRUE(sign_ins->take_for_code("code-side" + std::to_string(p)).has_value()) << p;
  }
  // One event comes from the real sign-in and four from the side-by-side ones.
  EXPECT_EQ(fake->events().size(), 5u);
}

// The redirect of a sign-in whose listener made way does not sign in on the listener that took its port,
// whether the new sign-in has begun there or not.
TEST_F(StartServer, ARedirectForAnAttemptWhoseListenerWasEndedDoesNotSignIn) {
  for (std::uint16_t port : kPorts) {
    ASSERT_EQ(start_server(), (std::pair<bool, std::string>{true, std::to_string(port)}));
    sign_ins->begin("http://localhost:" + std::to_string(port), "old" + std::to_string(port), "verifier");
  }
  // The fifth start ends the listener on 8000 and abandons the sign-in with state old8000.
  ASSERT_EQ(start_server(), (std::pair<bool, std::string>{true, "8000"}));
  const std::string old_report =
      "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?state=old8000&code=c&authuser=0&prompt=consent\r\n\r\n";
  // The abandoned sign-in no longer waits on 8000, so its report gets no reply and is ignored.
  EXPECT_EQ(send_and_read(8000, old_report), "");
  // Answered once the listener, on its one thread, is done with the report.
  EXPECT_TRUE(send_and_read(8000, "GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
  ASSERT_FALSE(handler_lines().empty());
  // The state old8000 has seven characters, so it is logged with no prefix.
  EXPECT_EQ(handler_lines().back(),
            error("No sign-in is waiting for a redirect on port 8000; the redirect is ignored: "
                  "http://localhost:8000/?state=\u2026(7 chars)&code=\u2026(1 chars)&authuser=0&prompt=consent"));
  // Even with a new sign-in waiting on 8000, the old state does not match it, so the report is
  // still ignored.
  sign_ins->begin("http://localhost:8000", "new8000", "verifier");
  EXPECT_EQ(send_and_read(8000, old_report), "");
  EXPECT_TRUE(send_and_read(8000, "GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(fake->events().empty());
  EXPECT_FALSE(sign_ins->take_for_code("c").has_value());
}

TEST_F(StartServer, SignInRoadOverTheListener) {
  ASSERT_EQ(start_server(), (std::pair<bool, std::string>{true, "8000"}));
  begin_sign_in(8000);

  // The browser's redirect gets the completion page with the script.
  const std::string reply = send_and_read(8000, "GET /?code=x HTTP/1.1\r\nHost: localhost:8000\r\n\r\n");
  // The page is built for the host and port it is served on, and the listener sends it with a
  // Content-Length header.
  const std::string body = completion_page("localhost", 8000);
  EXPECT_EQ(reply, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);

  // "/cb" without the header: logged by the listener and answered with the page.
  EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nHost: localhost:8000\r\n\r\n"), reply);
  const std::vector<Line> lines = log.records();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), (Line{base::log::Level::Error, "fw::plugins::oauth",
                                "Client fetched callback path but the request didn't contain the expected header."}));

  // Forged reports, whether they read or not: no reply, no event, and the listener keeps waiting.
  const std::string forged[] = {
      "http://localhost:8000/?state=forged&code=evil&authuser=0&prompt=consent",
      "http://localhost:8000/?state=WRONG&code=x",
      "http://localhost:8000/",
      "http://localhost:8000/?%ZZ",
      "not a url",
  };
  for (const std::string& url : forged) {
    SCOPED_TRACE(url);
    // Each forged report gets an empty reply. The plain GET after it still gets the page, which
    // shows the listener kept running.
    EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nHost: localhost:8000\r\nFull-Url: " + url + "\r\n\r\n"), "");
    EXPECT_EQ(send_and_read(8000, "GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n"), reply);
  }
  EXPECT_TRUE(fake->events().empty());

  // The script's own report: one event, and the port is free again.
  EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nHost: localhost:8000\r\nFull-Url: " + kGoodUrl + "\r\n\r\n"), "");
  // The good report ends the listener, and its port closes.
  EXPECT_TRUE(wait_until_closed(8000));
  EXPECT_EQ(fake->events(), (std::vector<std::pair<std::string, std::string>>{{"oauth_redirect_uri", kGoodPayload}}));
}

TEST_F(StartServer, ReportsThatEndTheListener) {
  struct Case {
    std::string full_url;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"http://localhost:8000/?state=" + std::string(kState) + "&prompt=consent",
       {debug("Received URL: http://localhost:8000/?state=st8A\u2026(19 chars)&prompt=consent"),
        debug("state = st8A\u2026(19 chars)"), debug("prompt = consent"),
        error("Failed to read the redirect query: missing field `authuser`")}},
      {"", {}},  // an empty report stops the listener without calling the handler
  };
  begin_sign_in(8000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full_url);
    // Each case needs a new listener on 8000, because the report in the case before ended it.
    ASSERT_EQ(start_server(), (std::pair<bool, std::string>{true, "8000"}));
    const std::size_t before = handler_lines().size();
    // An empty Full-Url ends the listener without reaching handle_redirect, so no handler line is
    // logged.
    EXPECT_EQ(send_and_read(8000, "GET /cb HTTP/1.1\r\nFull-Url: " + c.full_url + "\r\n\r\n"), "");
    EXPECT_TRUE(wait_until_closed(8000));
    const std::vector<Line> all = handler_lines();
    EXPECT_EQ(std::vector<Line>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.lines);
  }
  EXPECT_TRUE(fake->events().empty());
}

}  // namespace
}  // namespace quorvane::sign_in

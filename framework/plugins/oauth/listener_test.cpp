// The listener over real sockets on 127.0.0.1:8000-8003 and [::1]:8000-8003.

#include "framework/plugins/oauth/listener.hpp"

#include "framework/plugins/oauth/connection.hpp"
#include "framework/plugins/oauth/loopback_client.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include <mutex>
#include <vector>

namespace fw::plugins::oauth {
namespace {

using test_support::has_ipv6_loopback;
using test_support::send_and_read;
using test_support::PortHolder;
using test_support::wait_until_closed;

// The page has exactly one "<head>", so each plain reply is this page with one script inserted
// after that tag.
constexpr std::string_view kPage = "\n<html>\n  <head>\n    <title>Done!</title>\n  </head>\n</html>\n";
// The listener tries these ports in order, and TearDown cancels each of them.
const std::vector<std::uint16_t> kPorts{8000, 8001, 8002, 8003};

// Records the URLs the listener hands on and answers with the verdicts it is given, in turn.
struct RecordingHandler {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::uint16_t>> calls;
  std::vector<Verdict> verdicts;

  RedirectHandler handler() {
    return [this](const std::string& url, std::uint16_t port) {
      // The handler runs on the listener's thread while the test reads through seen(), so both go
      // through the mutex.
      std::lock_guard lock(mutex);
      calls.emplace_back(url, port);
      // Verdicts are used in call order; every call beyond the list is answered with Accepted.
      return calls.size() <= verdicts.size() ? verdicts[calls.size() - 1] : Verdict::Accepted;
    };
  }
  std::vector<std::pair<std::string, std::uint16_t>> seen() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

class Listener : public ::testing::Test {
 protected:
  void TearDown() override {
    // Ports without a listener refuse the cancel, so its result is ignored; waiting until each
    // port closes lets the next test bind 8000 again.
    for (std::uint16_t port : kPorts) {
      (void)cancel(port);
      EXPECT_TRUE(wait_until_closed(port)) << port;
    }
  }

  std::uint16_t start_listener() {
    auto port = start({kPorts, std::string(kPage)}, recorder.handler());
    EXPECT_TRUE(port.ok()) << port.error();
    return port.ok() ? *port : 0;
  }

  RecordingHandler recorder;
};

TEST_F(Listener, TakesTheFirstPortThatBinds) {
  PortHolder busy(8000);
  ASSERT_TRUE(busy.holds());
  // The second listener gets 8002 because the first still holds 8001 until TearDown cancels it.
  EXPECT_EQ(start_listener(), 8001);
  EXPECT_EQ(start_listener(), 8002);
}

TEST_F(Listener, FailsWithTheLastBindErrorWhenAllPortsAreBusy) {
  PortHolder a(8000), b(8001), c(8002), d(8003);
  auto port = start({kPorts, std::string(kPage)}, recorder.handler());
  ASSERT_FALSE(port.ok());
  // The error is os_error_text for the last port that failed to bind.
  EXPECT_EQ(port.error(), "Address already in use (os error 98)");
}

// Another process that listens on either loopback address of port 8000 would be sent the redirect for
// "localhost:8000" by a browser that resolves localhost to that address: the port is passed over.
TEST_F(Listener, PassesOverAPortTakenOnEitherLoopbackAddress) {
  if (!has_ipv6_loopback()) GTEST_SKIP() << "this machine has no [::1]";
  struct Case {
    std::string name;
    int taken;  // the address held by another process on 8000
    int left;   // the other one
  };
  // Each case holds port 8000 on one loopback address and checks that the other address is
  // released after the port is passed over.
  const Case cases[] = {{"taken on [::1]", AF_INET6, AF_INET}, {"taken on 127.0.0.1", AF_INET, AF_INET6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      PortHolder busy(8000, c.taken);
      ASSERT_TRUE(busy.holds());
      EXPECT_EQ(start_listener(), 8001);
      // The listener must not keep the half of port 8000 it could bind, or this second holder
      // would fail.
      EXPECT_TRUE(PortHolder(8000, c.left).holds()) << "the address bound on the port passed over is let go";
    }
    // Once the holder is gone, both address families reach the listener on 8001, since it binds
    // both addresses.
    for (int family : {AF_INET, AF_INET6})
      EXPECT_TRUE(send_and_read(8001, "GET / HTTP/1.1\r\n\r\n", family).starts_with("HTTP/1.1 200 OK\r\n")) << family;
    ASSERT_TRUE(cancel(8001).ok());
    EXPECT_TRUE(wait_until_closed(8001));
  }
}

TEST_F(Listener, FailsWhenEveryPortIsTakenOnOneLoopbackAddressOrTheOther) {
  if (!has_ipv6_loopback()) GTEST_SKIP() << "this machine has no [::1]";
  // Each port is taken on one address or the other, so no port can be bound on both and start
  // fails.
  PortHolder a(8000, AF_INET6), b(8001, AF_INET), c(8002, AF_INET), d(8003, AF_INET6);
  auto port = start({kPorts, std::string(kPage)}, recorder.handler());
  ASSERT_FALSE(port.ok()) << *port;
  EXPECT_EQ(port.error(), "Address already in use (os error 98)");
  // The IPv4 half of 8003 that start could bind must be released after the failure.
  EXPECT_TRUE(PortHolder(8003, AF_INET).holds());
}

// The browser may reach the listener on either address; both serve the page, take the report and stop
// requests, and the listener lets go of both when it ends.
TEST_F(Listener, ServesBothLoopbackAddressesAlike) {
  if (!has_ipv6_loopback()) GTEST_SKIP() << "this machine has no [::1]";
  const std::uint16_t port = start_listener();
  ASSERT_EQ(port, 8000);
  const std::string request = "GET /?code=x HTTP/1.1\r\nHost: localhost:8000\r\n\r\n";
  const std::string over_ipv4 = send_and_read(port, request, AF_INET);
  EXPECT_TRUE(over_ipv4.starts_with("HTTP/1.1 200 OK\r\n")) << over_ipv4;
  // The reply depends on the Host header, not on the address used, so both families get the same
  // bytes.
  EXPECT_EQ(send_and_read(port, request, AF_INET6), over_ipv4);
  EXPECT_EQ(send_and_read(port, "GET / HTTP/1.1\r\nHost: [::1]:8000\r\n\r\n", AF_INET6),
            send_and_read(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1:8000\r\n\r\n", AF_INET));

  // A report gets no reply, and with no verdicts queued the handler accepts it, so the listener
  // ends and the port closes.
  EXPECT_EQ(send_and_read(port, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?code=c\r\n\r\n", AF_INET6), "");
  EXPECT_TRUE(wait_until_closed(port));
  EXPECT_EQ(recorder.seen(),
            (std::vector<std::pair<std::string, std::uint16_t>>{{"http://localhost:8000/?code=c", 8000}}));

  // Both stop forms end a new listener on 8000 without calling the handler.
  const std::string_view stops[] = {"GET /exit HTTP/1.1\r\n\r\n", std::string_view("\x01\x03\x03\x07", 4)};
  for (std::string_view stop : stops) {
    ASSERT_EQ(start_listener(), 8000);
    EXPECT_EQ(send_and_read(port, stop, AF_INET6), "");
    EXPECT_TRUE(wait_until_closed(port));
  }
  EXPECT_EQ(recorder.seen().size(), 1u);
}

TEST_F(Listener, AnswersPlainRequestsAndKeepsListening) {
  const std::uint16_t port = start_listener();
  ASSERT_EQ(port, 8000);
  struct Case {
    std::string request;
    std::string host;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n", "localhost"},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:8000\r\n\r\n", "127.0.0.1"},
      {"GET / HTTP/1.1\r\n\r\n", "127.0.0.1"},
      {"GET / HTTP/1.1\r\nhost: localhost:8000\r\n\r\n", "127.0.0.1"},
      {"GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n", "localhost"},  // a second request still answered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const std::string script = callback_script(c.host, port);
    ASSERT_EQ(script.size(), 94u);
    const std::string body = "\n<html>\n  <head>" + script + "\n    <title>Done!</title>\n  </head>\n</html>\n";
    // Content-Length is the page size plus the 94 bytes of its one inserted script.
    EXPECT_EQ(send_and_read(port, c.request),
              "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kPage.size() + 94) + "\r\n\r\n" + body);
  }
  EXPECT_TRUE(recorder.seen().empty());
}

TEST_F(Listener, AClientThatSendsNothingDoesNotHoldUpTheNextOne) {
  // Connections are served one at a time, so without the 200 ms limit on each connection's waits,
  // the silent connection could hold up the request that follows it.
  auto started = start({kPorts, std::string(kPage), std::chrono::milliseconds(200)}, recorder.handler());
  ASSERT_TRUE(started.ok()) << started.error();
  // A connection that stays open and silent, like a browser's speculative pre-connection.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(*started);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const std::string reply = send_and_read(*started, "GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n");
  EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
  ::close(silent);
}

TEST_F(Listener, DropsWhatIsNotARequestAndKeepsListening) {
  const std::uint16_t port = start_listener();
  std::string too_many = "GET / HTTP/1.1\r\n";
  // A request line with 33 headers, which this test expects the head parser to reject as too many.
  for (int i = 0; i < 33; ++i) too_many += "X-" + std::to_string(i) + ": v\r\n";
  // Bytes that are not an HTTP request at all get no reply.
  EXPECT_EQ(send_and_read(port, "\x16\x03\x01 garbage \xff\xfe"), "");
  EXPECT_EQ(send_and_read(port, too_many + "\r\n"), "");
  EXPECT_TRUE(send_and_read(port, "GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST_F(Listener, HandsTheReportedUrlOnAndEnds) {
  const std::uint16_t port = start_listener();
  // The URL is passed to the handler exactly as sent, query included, together with the bound
  // port.
  EXPECT_EQ(send_and_read(port, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?code=c&authuser=0\r\n\r\n"), "");
  EXPECT_TRUE(wait_until_closed(port));
  EXPECT_EQ(recorder.seen(), (std::vector<std::pair<std::string, std::uint16_t>>{
                                 {"http://localhost:8000/?code=c&authuser=0", 8000}}));
}

TEST_F(Listener, KeepsListeningWhenTheHandlerSaysSo) {
  // The first report is refused with KeepListening, so the listener serves a plain request and
  // ends only on the second, accepted report.
  recorder.verdicts = {Verdict::KeepListening, Verdict::Accepted};
  const std::uint16_t port = start_listener();
  EXPECT_EQ(send_and_read(port, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?state=forged\r\n\r\n"), "");
  EXPECT_TRUE(send_and_read(port, "GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_EQ(send_and_read(port, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?state=right\r\n\r\n"), "");
  EXPECT_TRUE(wait_until_closed(port));
  EXPECT_EQ(recorder.seen().size(), 2u);
}

TEST_F(Listener, StopRequestsEndItWithoutCallingTheHandler) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  // An empty Full-Url is a report with an empty URL, which ends the listener without calling the
  // handler.
  const Case cases[] = {
      {"exit", "GET /exit HTTP/1.1\r\nHost: localhost:8000\r\n\r\n"},
      {"stop bytes", std::string("\x01\x03\x03\x07", 4)},
      {"empty Full-Url", "GET /cb HTTP/1.1\r\nFull-Url: \r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t port = start_listener();
    ASSERT_EQ(port, 8000);
    EXPECT_EQ(send_and_read(port, c.bytes), "");
    EXPECT_TRUE(wait_until_closed(port));
  }
  EXPECT_TRUE(recorder.seen().empty());
}

TEST_F(Listener, CancelSendsTheStopBytes) {
  const std::uint16_t port = start_listener();
  ASSERT_TRUE(cancel(port).ok());
  EXPECT_TRUE(wait_until_closed(port));
  // The listener has closed, so nothing accepts the second cancel's connection and it fails.
  EXPECT_FALSE(cancel(port).ok());
}

}  // namespace
}  // namespace fw::plugins::oauth

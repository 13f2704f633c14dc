// The listener over real sockets on 127.0.0.1:8000-8003 and [::1]:8000-8003.

#include "framework/loopback_listener/listener.hpp"

#include "framework/loopback_listener/connection.hpp"
#include "framework/loopback_listener/local_flood.hpp"
#include "framework/loopback_listener/loopback_client.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace fw::loopback_listener {
namespace {

using test_support::Exchange;
using test_support::FloodKind;
using test_support::has_ipv6_loopback;
using test_support::LocalFlood;
using test_support::PortHolder;
using test_support::send_and_read;
using test_support::wait_until_closed;

// The served page: it names the host and port it was written for.
std::string test_page(std::string_view host, std::uint16_t port) {
  return "\n<html>\n  <head>\n    <title>" + std::string(host) + ":" + std::to_string(port) +
         "</title>\n  </head>\n</html>\n";
}
const std::vector<std::uint16_t> kPorts{8000, 8001, 8002, 8003};

// Well below the listener's default 5 s limit per connection, and far above what serving one request takes:
// a request answered within it was not kept waiting for another connection's limit.
constexpr std::chrono::seconds kPrompt{3};

using Clock = std::chrono::steady_clock;

// A connection to 127.0.0.1:`port` that sends nothing, like a browser's speculative pre-connection; closed
// when dropped. `receive_buffer` (bytes) makes the client's receive buffer small, set before connecting.
class SilentClient {
 public:
  explicit SilentClient(std::uint16_t port, int receive_buffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receive_buffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~SilentClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentClient(const SilentClient&) = delete;
  SilentClient& operator=(const SilentClient&) = delete;
  SilentClient(SilentClient&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

  bool connected() const { return fd_ >= 0; }
  bool send(std::string_view bytes) const {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Whether the listener has closed the connection (an end or a reset): reads what arrives until the end,
  // waiting up to `limit` for it, into `read` if given.
  bool closed_within(std::chrono::milliseconds limit, std::string* read = nullptr) const {
    const Clock::time_point end = Clock::now() + limit;
    char chunk[65536];
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      pollfd wait{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
      if (n > 0 && read != nullptr) read->append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Whether the connection is still open now (nothing to read, no end).
  bool open_now() const {
    char byte;
    return ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

 private:
  int fd_ = -1;
};

// Records the URLs the listener hands on and answers with the verdicts it is given, in turn.
struct RecordingHandler {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::uint16_t>> calls;
  std::vector<Verdict> verdicts;

  RedirectHandler handler() {
    return [this](const std::string& url, std::uint16_t port) {
      std::lock_guard lock(mutex);
      calls.emplace_back(url, port);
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
    for (std::uint16_t port : kPorts) {
      (void)cancel(port);
      EXPECT_TRUE(wait_until_closed(port)) << port;
    }
  }

  std::uint16_t start_listener() {
    auto port = start({kPorts, test_page}, recorder.handler());
    EXPECT_TRUE(port.ok()) << port.error();
    return port.ok() ? *port : 0;
  }

  RecordingHandler recorder;
};

TEST_F(Listener, TakesTheFirstPortThatBinds) {
  PortHolder busy(8000);
  ASSERT_TRUE(busy.holds());
  EXPECT_EQ(start_listener(), 8001);
  EXPECT_EQ(start_listener(), 8002);
}

TEST_F(Listener, FailsWithTheLastBindErrorWhenAllPortsAreBusy) {
  PortHolder a(8000), b(8001), c(8002), d(8003);
  auto port = start({kPorts, test_page}, recorder.handler());
  ASSERT_FALSE(port.ok());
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
  const Case cases[] = {{"taken on [::1]", AF_INET6, AF_INET}, {"taken on 127.0.0.1", AF_INET, AF_INET6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      PortHolder busy(8000, c.taken);
      ASSERT_TRUE(busy.holds());
      EXPECT_EQ(start_listener(), 8001);
      EXPECT_TRUE(PortHolder(8000, c.left).holds()) << "the address bound on the port passed over is let go";
    }
    for (int family : {AF_INET, AF_INET6})
      EXPECT_TRUE(send_and_read(8001, "GET / HTTP/1.1\r\n\r\n", family).starts_with("HTTP/1.1 200 OK\r\n")) << family;
    ASSERT_TRUE(cancel(8001).ok());
    EXPECT_TRUE(wait_until_closed(8001));
  }
}

TEST_F(Listener, FailsWhenEveryPortIsTakenOnOneLoopbackAddressOrTheOther) {
  if (!has_ipv6_loopback()) GTEST_SKIP() << "this machine has no [::1]";
  PortHolder a(8000, AF_INET6), b(8001, AF_INET), c(8002, AF_INET), d(8003, AF_INET6);
  auto port = start({kPorts, test_page}, recorder.handler());
  ASSERT_FALSE(port.ok()) << *port;
  EXPECT_EQ(port.error(), "Address already in use (os error 98)");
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
  EXPECT_EQ(send_and_read(port, request, AF_INET6), over_ipv4);
  EXPECT_EQ(send_and_read(port, "GET / HTTP/1.1\r\nHost: [::1]:8000\r\n\r\n", AF_INET6),
            send_and_read(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1:8000\r\n\r\n", AF_INET));

  EXPECT_EQ(send_and_read(port, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?code=c\r\n\r\n", AF_INET6), "");
  EXPECT_TRUE(wait_until_closed(port));
  EXPECT_EQ(recorder.seen(),
            (std::vector<std::pair<std::string, std::uint16_t>>{{"http://localhost:8000/?code=c", 8000}}));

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
    const std::string body = test_page(c.host, port);
    EXPECT_EQ(send_and_read(port, c.request),
              "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  EXPECT_TRUE(recorder.seen().empty());
}

TEST_F(Listener, AClientThatSendsNothingDoesNotHoldUpTheNextOne) {
  auto started = start({kPorts, test_page, std::chrono::milliseconds(200)}, recorder.handler());
  ASSERT_TRUE(started.ok()) << started.error();
  const SilentClient silent(*started);
  ASSERT_TRUE(silent.connected());

  const std::string reply = send_and_read(*started, "GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n");
  EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
  // Once its own limit has passed, the silent connection is closed.
  EXPECT_TRUE(silent.closed_within(kPrompt));
}

// Each connection waits on its own: with the default limit, a request behind silent connections, or behind
// connections that send their request a byte at a time, is answered at once, not after their limits one by
// one, even with many more of them than the listener keeps open.
TEST_F(Listener, ServesARequestWhileOtherConnectionsStaySilent) {
  struct Case {
    std::string name;
    int connections;
    std::string_view first_byte;  // what each sends before the request is made; nothing if empty
  };
  const Case cases[] = {{"3 silent", 3, ""}, {"64 silent", 64, ""}, {"64 dribbling", 64, "G"}, {"200 silent", 200, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t port = start_listener();
    std::vector<SilentClient> others;
    for (int i = 0; i < c.connections; ++i) {
      others.emplace_back(port);
      ASSERT_TRUE(others.back().connected());
      if (!c.first_byte.empty()) {
        ASSERT_TRUE(others.back().send(c.first_byte));
      }
    }
    const Clock::time_point sent = Clock::now();
    const std::string reply = send_and_read(port, "GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n");
    const auto took = Clock::now() - sent;
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 OK\r\n")) << reply;
    EXPECT_LT(took, kPrompt) << std::chrono::duration<double>(took).count() << " s";
    if (c.connections < static_cast<int>(kMaxOpenConnections) && c.first_byte.empty()) {
      for (const SilentClient& client : others) EXPECT_TRUE(client.open_now());
    }
    ASSERT_TRUE(cancel(port).ok());
    ASSERT_TRUE(wait_until_closed(port));
  }
}

// A client that asks for the page and does not read it: the rest of its reply waits for it without holding
// up the next client.
TEST_F(Listener, AReplyThatCannotLeaveAtOnceDoesNotHoldUpTheNextOne) {
  // More than the socket buffers of both ends hold (the sending end's grows to 4 MiB at most by default).
  const std::string page = "<html><head></head><body>" + std::string(8 << 20, 'x') + "</body></html>";
  auto started = start({kPorts, [page](std::string_view, std::uint16_t) { return page; }}, recorder.handler());
  ASSERT_TRUE(started.ok()) << started.error();
  const SilentClient stalled(*started, 4096);
  ASSERT_TRUE(stalled.connected());
  ASSERT_TRUE(stalled.send("GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n"));

  // The next client's report is taken at once.
  const Clock::time_point sent = Clock::now();
  EXPECT_EQ(send_and_read(*started, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?code=c\r\n\r\n"), "");
  const auto took = Clock::now() - sent;
  EXPECT_LT(took, kPrompt) << std::chrono::duration<double>(took).count() << " s";
  EXPECT_TRUE(wait_until_closed(*started));
  EXPECT_EQ(recorder.seen().size(), 1u);
}

// At most kMaxOpenConnections are open at once: one more closes the oldest that is still waiting for its
// request, and the others keep theirs.
TEST_F(Listener, ClosesTheOldestIdleConnectionWhenTooManyAreOpen) {
  const std::uint16_t port = start_listener();
  std::vector<SilentClient> silent;
  for (std::size_t i = 0; i < kMaxOpenConnections; ++i) {
    silent.emplace_back(port);
    ASSERT_TRUE(silent.back().connected());
  }
  EXPECT_TRUE(silent[0].open_now());
  const SilentClient one_more(port);
  ASSERT_TRUE(one_more.connected());
  EXPECT_TRUE(silent[0].closed_within(kPrompt));
  for (std::size_t i = 1; i < silent.size(); ++i) EXPECT_TRUE(silent[i].open_now()) << i;
  EXPECT_TRUE(one_more.open_now());

  // A request still gets its answer, in place of the next oldest.
  EXPECT_TRUE(send_and_read(port, "GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(silent[1].closed_within(kPrompt));
}

// Bursts of connections opened at once, as another local process may open them, well past the bound on open
// connections: every request among them is answered, and none is thrown away unread (which the client sees
// as a reset).
TEST_F(Listener, AnswersEveryRequestInBurstsOfConnections) {
  const std::uint16_t port = start_listener();
  struct Kind {
    std::string name;
    std::string bytes;
    bool end_sending;
  };
  const Kind kinds[] = {
      {"plain", "GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n", false},
      {"garbage", "\x16\x03\x01 garbage \xff\xfe", false},
      {"empty", "", true},
  };
  constexpr int kBursts = 10;
  constexpr int kPerBurst = 100;
  int requests = 0, answered = 0, resets = 0, unconnected = 0;
  for (int burst = 0; burst < kBursts; ++burst) {
    std::vector<Exchange> results(kPerBurst);
    std::latch go(kPerBurst);
    std::vector<std::thread> clients;
    for (int i = 0; i < kPerBurst; ++i)
      clients.emplace_back([&, i] {
        const Kind& kind = kinds[i % 3];
        go.arrive_and_wait();
        results[i] = test_support::exchange(port, kind.bytes, kind.end_sending);
      });
    for (std::thread& client : clients) client.join();
    for (int i = 0; i < kPerBurst; ++i) {
      if (i % 3 == 0) {
        ++requests;
        if (results[i].reply.starts_with("HTTP/1.1 200 OK\r\n")) ++answered;
      }
      if (results[i].reset) ++resets;
      if (!results[i].connected) ++unconnected;
    }
  }
  EXPECT_EQ(answered, requests);
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(unconnected, 0);
  EXPECT_TRUE(recorder.seen().empty());
}

// A client on a busy machine may get the processor to send its request only a while after it connected
// (a browser's network thread, a script's event loop): under a flood of silent connections, such a request
// is still answered, not closed for room before it came.
TEST_F(Listener, AnswersARequestSentAWhileAfterConnectingUnderAFloodOfSilentConnections) {
  const std::uint16_t port = start_listener();
  const LocalFlood flood(FloodKind::Holding, port, 4);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int answered = 0;
  constexpr int kClients = 5;
  for (int i = 0; i < kClients; ++i) {
    const SilentClient client(port);
    ASSERT_TRUE(client.connected());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(client.send("GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n"));
    std::string reply;
    if (client.closed_within(std::chrono::seconds(30), &reply) && reply.starts_with("HTTP/1.1 200 OK\r\n")) ++answered;
  }
  EXPECT_EQ(answered, kClients);
}

// While other local processes flood the listener, the browser's request and the page's report still get
// through, every time.
TEST_F(Listener, TakesTheReportWhileLocalProcessesFloodIt) {
  const std::string report = "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?state=right\r\n\r\n";
  constexpr int kTries = 3;
  for (FloodKind kind : {FloodKind::Holding, FloodKind::Churning, FloodKind::Forging, FloodKind::NeverReading}) {
    SCOPED_TRACE(test_support::name(kind));
    int completed = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      std::atomic<int> taken{0};
      auto started = start({kPorts, test_page}, [&](const std::string& url, std::uint16_t) {
        if (url != "http://localhost:8000/?state=right") return Verdict::KeepListening;
        ++taken;
        return Verdict::Accepted;
      });
      ASSERT_TRUE(started.ok()) << started.error();
      {
        const LocalFlood flood(kind, *started, 8);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Exchange page =
            test_support::exchange(*started, "GET /?state=right HTTP/1.1\r\nHost: localhost:8000\r\n\r\n");
        const Exchange reported = test_support::exchange(*started, report);
        EXPECT_TRUE(page.reply.starts_with("HTTP/1.1 200 OK\r\n")) << "reset: " << page.reset;
        EXPECT_FALSE(reported.reset);
        EXPECT_TRUE(wait_until_closed(*started));
      }
      if (taken == 1) ++completed;
    }
    EXPECT_EQ(completed, kTries);
  }
}

TEST_F(Listener, DropsWhatIsNotARequestAndKeepsListening) {
  const std::uint16_t port = start_listener();
  std::string too_many = "GET / HTTP/1.1\r\n";
  for (int i = 0; i < 33; ++i) too_many += "X-" + std::to_string(i) + ": v\r\n";
  EXPECT_EQ(send_and_read(port, "\x16\x03\x01 garbage \xff\xfe"), "");
  EXPECT_EQ(send_and_read(port, too_many + "\r\n"), "");
  EXPECT_TRUE(send_and_read(port, "GET / HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST_F(Listener, HandsTheReportedUrlOnAndEnds) {
  const std::uint16_t port = start_listener();
  EXPECT_EQ(send_and_read(port, "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?code=c&authuser=0\r\n\r\n"), "");
  EXPECT_TRUE(wait_until_closed(port));
  EXPECT_EQ(recorder.seen(),
            (std::vector<std::pair<std::string, std::uint16_t>>{{"http://localhost:8000/?code=c&authuser=0", 8000}}));
}

TEST_F(Listener, KeepsListeningWhenTheHandlerSaysSo) {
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
  EXPECT_FALSE(cancel(port).ok());
}

}  // namespace
}  // namespace fw::loopback_listener

/*
 * Tests handle_request through a helper that puts the bytes into a zeroed buffer the size of one
 * read, as the listener does. A log capture in each test records what was logged. The tests cover
 * the host chosen for the page, Content-Length, logging of a callback without a URL, reports and
 * stops, heads that are dropped, and heads cut short by the buffer.
 */
#include "framework/loopback_listener/connection.hpp"

#include "base/log/log.hpp"
#include "base/testing/log_capture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace fw::loopback_listener {
namespace {

// The served page: it names the host and port it was written for, and its length in bytes is not its length in
// characters.
std::string test_page(std::string_view host, std::uint16_t port) {
  // The é takes two bytes in UTF-8, so a length counted in characters would be one short.
  return "\n<html><head><title>T</title></head><body>" + std::string(host) + ":" + std::to_string(port) +
         " \u00e9</body></html>";
}

// The request as the listener sees it: the bytes read into a cleared buffer.
ConnectionOutcome handle(std::string_view bytes, std::uint16_t port = 8000) {
  std::array<char, kReadBufferSize> buffer{};
  // Bytes beyond the buffer are cut off, as the single read would cut them; the rest stays zero.
  std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());
  return handle_request(buffer, port, test_page);
}

std::string expected_reply(std::string_view host, std::uint16_t port) {
  const std::string body = test_page(host, port);
  // Built from the same page writer, so each case checks the host and port the page was written
  // for.
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class HandleRequest : public ::testing::Test {
 protected:
  // Collects the log lines written during each test.
  base::testing::LogCapture log;
};

TEST_F(HandleRequest, PlainRequestsGetThePageWrittenForTheirHost) {
  struct Case {
    std::string request;
    std::string host;
  };
  // The case with the ill-formed byte fails because lossy conversion leaves it in front of
  // "localhost". "localhost.x" counts because only a prefix is checked.
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n", "localhost"},
      {"GET /?code=x HTTP/1.1\r\nHost: 127.0.0.1:8000\r\n\r\n", "127.0.0.1"},
      {"GET / HTTP/1.1\r\n\r\n", "127.0.0.1"},
      {"GET / HTTP/1.1\r\nhost: localhost:8000\r\n\r\n", "127.0.0.1"},                // the name is case-sensitive
      {"GET / HTTP/1.1\r\nHost: localhost\r\nHost: 127.0.0.1\r\n\r\n", "127.0.0.1"},  // the later one counts
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: localhost.x\r\n\r\n", "localhost"},
      {"GET / HTTP/1.1\r\nHost: \xFFlocalhost\r\n\r\n", "127.0.0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const ConnectionOutcome outcome = handle(c.request);
    EXPECT_EQ(outcome.kind, ConnectionOutcome::Kind::Nothing);
    EXPECT_EQ(outcome.reply, expected_reply(c.host, 8000));
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(HandleRequest, ContentLengthCountsThePagesBytes) {
  const ConnectionOutcome outcome = handle("GET / HTTP/1.1\r\nHost: localhost:8002\r\n\r\n", 8002);
  // Worked: 42 bytes of markup, "localhost:8002" (14), a space, the two-byte é and 14 closing
  // bytes make 73.
  EXPECT_TRUE(outcome.reply.starts_with("HTTP/1.1 200 OK\r\nContent-Length: 73\r\n\r\n\n<html>")) << outcome.reply;
}

TEST_F(HandleRequest, CallbackWithoutFullUrlIsLoggedAndAnswered) {
  const ConnectionOutcome outcome = handle("GET /cb HTTP/1.1\r\nHost: localhost:8000\r\n\r\n");
  EXPECT_EQ(outcome.kind, ConnectionOutcome::Kind::Nothing);
  EXPECT_EQ(outcome.reply, expected_reply("localhost", 8000));
  // The captured format is the level, the target in brackets, then the message.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "ERROR [fw::plugins::oauth] Client fetched callback path but the request didn't contain "
                             "the expected header."}));
}

TEST_F(HandleRequest, ReportsAndStops) {
  struct Case {
    std::string request;
    ConnectionOutcome::Kind kind;
    std::string url;
  };
  // The first Full-Url wins and an empty value still reports. The lowercase name is not
  // recognized, and "/exit" stops even with a Full-Url header present.
  const Case cases[] = {
      {"GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?code=1&authuser=0\r\n\r\n",
       ConnectionOutcome::Kind::Report, "http://localhost:8000/?code=1&authuser=0"},
      {"GET /anything HTTP/1.1\r\nFull-Url: a\r\nFull-Url: b\r\n\r\n", ConnectionOutcome::Kind::Report, "a"},
      {"GET / HTTP/1.1\r\nFull-Url:\r\n\r\n", ConnectionOutcome::Kind::Report, ""},
      {"GET / HTTP/1.1\r\nFull-Url: http://x/\xFF\r\n\r\n", ConnectionOutcome::Kind::Report, "http://x/\xEF\xBF\xBD"},
      {"GET /cb HTTP/1.1\r\nfull-url: x\r\n\r\n", ConnectionOutcome::Kind::Nothing, ""},
      {"GET /exit HTTP/1.1\r\n\r\n", ConnectionOutcome::Kind::Stop, ""},
      {"GET /exit HTTP/1.1\r\nFull-Url: x\r\n\r\n", ConnectionOutcome::Kind::Stop, ""},
      {std::string("\x01\x03\x03\x07GET / HTTP/1.1\r\n\r\n"), ConnectionOutcome::Kind::Stop, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const ConnectionOutcome outcome = handle(c.request);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.url, c.url);
    // Stops and reports close the connection without a reply.
    if (c.kind != ConnectionOutcome::Kind::Nothing) {
      EXPECT_EQ(outcome.reply, "");
    }
  }
}

TEST_F(HandleRequest, DropsWhatIsNotARequestHead) {
  std::string too_many = "GET / HTTP/1.1\r\n";
  // 33 headers are more than the parser accepts, so this head is refused.
  for (int i = 0; i < 33; ++i) too_many += "X-" + std::to_string(i) + ": v\r\n";
  too_many += "\r\n";
  // Three of the four stop bytes are neither a stop nor a request.
  const std::string cases[] = {
      "",
      "hello",
      "GET / HTTP/1.1\r\nHost: localhost\r\n",  // no empty line: the cleared buffer's zeros follow
      std::string("\x01\x03\x03", 3),
      too_many,
  };
  for (const std::string& request : cases) {
    SCOPED_TRACE(request);
    const ConnectionOutcome outcome = handle(request);
    EXPECT_EQ(outcome.kind, ConnectionOutcome::Kind::Nothing);
    EXPECT_EQ(outcome.reply, "");
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(HandleRequest, AHeadCutShortByTheBufferIsUsedAsFarAsRead) {
  // A Full-Url header read whole before the limit still reports; a path cut off counts as empty.
  std::string request = "GET /cb HTTP/1.1\r\nFull-Url: http://localhost:8000/?authuser=0\r\nX-Pad: ";
  // The padding runs past the buffer, but the Full-Url header was read before the cut.
  request += std::string(kReadBufferSize, 'a');
  EXPECT_EQ(handle(request).url, "http://localhost:8000/?authuser=0");

  std::string long_path = "GET /" + std::string(kReadBufferSize, 'p');
  const ConnectionOutcome outcome = handle(long_path);
  // The path is cut off and counts as empty; no Host was read, so the page names 127.0.0.1.
  EXPECT_EQ(outcome.kind, ConnectionOutcome::Kind::Nothing);
  EXPECT_EQ(outcome.reply, expected_reply("127.0.0.1", 8000));

  std::string long_host = "GET /cb HTTP/1.1\r\nHost: localhost\r\nX-Pad: " + std::string(kReadBufferSize, 'a');
  // The Host header was read before the cut, so the page names localhost.
  EXPECT_EQ(handle(long_host).reply, expected_reply("localhost", 8000));
  // The first case returned its report before reaching the log line, and the second case's path is
  // not "/cb".
  EXPECT_EQ(log.lines().size(), 1u);  // the "/cb" line of the last one
}

}  // namespace
}  // namespace fw::loopback_listener

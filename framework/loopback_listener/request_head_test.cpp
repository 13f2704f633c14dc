/*
 * Checks parse_request_head against whole, cut-off and malformed heads in one table, then checks
 * the names and values of one complete head. Each row gives the expected status and, for all but
 * TooManyHeaders, the path and header count the head must hold afterwards. This shows that a
 * Partial or Invalid result keeps only what was read whole.
 */
#include "framework/loopback_listener/request_head.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fw::loopback_listener {
namespace {

// A head with `count` headers; count 2 gives "GET / HTTP/1.1\r\nX-0: v\r\nX-1: v\r\n\r\n". 32 is
// exactly kMaxHeaders, and 33 is one too many.
std::string with_headers(std::size_t count) {
  std::string request = "GET / HTTP/1.1\r\n";
  for (std::size_t i = 0; i < count; ++i) request += "X-" + std::to_string(i) + ": v\r\n";
  return request + "\r\n";
}

TEST(ParseRequestHead, Statuses) {
  struct Case {
    std::string bytes;
    HeadStatus status;
    std::string path;
    std::size_t headers;
  };
  // The third row has leading empty lines in mixed CRLF and LF, which are skipped. The path is set
  // only once its closing space has arrived, so "GET /pa" leaves it empty, while "Host: localh"
  // with no line end leaves header_count at 0.
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: localhost:8000\r\n\r\n", HeadStatus::Complete, "/", 1},
      {"GET /cb?x=1 HTTP/1.0\nHost: a\nFull-Url: http://localhost:8000/?code=1\n\n", HeadStatus::Complete, "/cb?x=1",
       2},
      {"\r\n\nGET /exit HTTP/1.1\r\n\r\n", HeadStatus::Complete, "/exit", 0},
      {with_headers(32), HeadStatus::Complete, "/", 32},
      {with_headers(33), HeadStatus::TooManyHeaders, "", 0},
      // The bytes end before the head does: what was read whole is kept.
      {"GET /pa", HeadStatus::Partial, "", 0},
      {"GET /path HTTP/1.1\r\nHost: localhost\r\nFull-U", HeadStatus::Partial, "/path", 1},
      {"GET /path HTTP/1.1\r\nHost: localh", HeadStatus::Partial, "/path", 0},
      {"GET /path HTTP/1.1\r\nHost: localhost\r\n\r", HeadStatus::Partial, "/path", 1},
      {"", HeadStatus::Partial, "", 0},
      // Not a request head.
      {std::string(16, '\0'), HeadStatus::Invalid, "", 0},
      {"GET / HTTP/1.1\r\nHost: localhost\r\n" + std::string(8, '\0'), HeadStatus::Invalid, "/", 1},
      {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", HeadStatus::Invalid, "", 0},
      {"GET  / HTTP/1.1\r\n\r\n", HeadStatus::Invalid, "", 0},
      {" GET / HTTP/1.1\r\n\r\n", HeadStatus::Invalid, "", 0},
      {"GET / HTTP/2.0\r\n\r\n", HeadStatus::Invalid, "/", 0},
      {"GET / HTTP/1.1 \r\n\r\n", HeadStatus::Invalid, "/", 0},
      {"GET / HTTP/1.1\rX\n\r\n", HeadStatus::Invalid, "/", 0},
      {"GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", HeadStatus::Invalid, "/", 0},
      {"GET / HTTP/1.1\r\nHost : x\r\n\r\n", HeadStatus::Invalid, "/", 0},
      {"GET / HTTP/1.1\r\n: x\r\n\r\n", HeadStatus::Invalid, "/", 0},
      {"GET / HTTP/1.1\r\nHost: a\x01"
       "b\r\n\r\n",
       HeadStatus::Invalid, "/", 0},
      {"GET / HTTP/1.1\r\nHost: a\r\n folded\r\n\r\n", HeadStatus::Invalid, "/", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    RequestHead head;
    EXPECT_EQ(parse_request_head(c.bytes, head), c.status);
    // The TooManyHeaders row is checked by its status alone.
    if (c.status == HeadStatus::TooManyHeaders) continue;
    EXPECT_EQ(head.path, c.path);
    EXPECT_EQ(head.header_count, c.headers);
  }
}

TEST(ParseRequestHead, NamesAndValues) {
  RequestHead head;
  const std::string bytes =
      "POST /cb HTTP/1.1\r\nHost:localhost:8001\r\nFull-Url: \t http://x/?a=b c\xC3\xA9 \t\r\nEmpty:\r\n\r\n";
  ASSERT_EQ(parse_request_head(bytes, head), HeadStatus::Complete);
  EXPECT_EQ(head.method, "POST");
  EXPECT_EQ(head.minor_version, 1);
  ASSERT_EQ(head.header_count, 3u);
  EXPECT_EQ(head.headers[0].name, "Host");
  EXPECT_EQ(head.headers[0].value, "localhost:8001");
  EXPECT_EQ(head.headers[1].name, "Full-Url");
  EXPECT_EQ(head.headers[1].value, "http://x/?a=b c\xC3\xA9");
  EXPECT_EQ(head.headers[2].name, "Empty");
  EXPECT_EQ(head.headers[2].value, "");
}

}  // namespace
}  // namespace fw::loopback_listener

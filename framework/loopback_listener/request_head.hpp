#pragma once
// A small parser of HTTP/1.x request heads with room for a fixed number of headers: all the loopback
// redirect listener needs to read a browser's request. Nothing is copied; names and values point into the
// parsed bytes.

#include <array>
#include <cstddef>
#include <string_view>

namespace fw::loopback_listener {

inline constexpr std::size_t kMaxHeaders = 32;

struct Header {
  std::string_view name;
  std::string_view value;  // without the white space around it
};

struct RequestHead {
  std::string_view method;
  std::string_view path;   // empty until the request target has been read whole
  int minor_version = -1;  // 0 or 1 once the version has been read
  std::array<Header, kMaxHeaders> headers{};
  std::size_t header_count = 0;  // headers read whole
};

enum class HeadStatus {
  Complete,        // the head ended with an empty line
  Partial,         // the bytes ended first; `head` holds what was read whole
  Invalid,         // not a request head
  TooManyHeaders,  // more than kMaxHeaders headers
};

// Parses the head at the start of `bytes` (leading empty lines are skipped; lines end with CRLF or LF).
HeadStatus parse_request_head(std::string_view bytes, RequestHead& head);

}  // namespace fw::loopback_listener

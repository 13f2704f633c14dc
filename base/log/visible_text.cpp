#include "base/log/visible_text.hpp"

#include "base/text/utf8.hpp"

#include <fmt/format.h>

namespace base::log {
namespace {

// Whether the well-formed sequence of `length` bytes at `at` is a control character that must be escaped.
bool is_escaped_control(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (length == 1) return (byte < 0x20 && byte != '\t') || byte == 0x7f;
  // U+0080 to U+009F: 0xC2 followed by 0x80 to 0x9F.
  return length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f;
}

}  // namespace

void append_visible(std::string& out, std::string_view text) {
  std::size_t plain = 0;  // start of the run of text still to copy as it is
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = text::utf8_sequence_length(text, at);
    if (length != 0 && !is_escaped_control(text, at, length)) {
      at += length;
      continue;
    }
    out.append(text.substr(plain, at - plain));
    const auto byte = static_cast<unsigned char>(text[at]);
    if (length == 0) {
      fmt::format_to(std::back_inserter(out), "\\x{{{:x}}}", byte);
      at += 1;
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == 0) {
      out += "\\0";
    } else {
      const unsigned code = length == 1 ? byte : static_cast<unsigned char>(text[at + 1]);
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", code);
    }
    at += length;
    plain = at;
  }
  out.append(text.substr(plain));
}

}  // namespace base::log

/*
 * Converts between raw bytes and percent-encoded text. Encoding keeps ASCII letters, digits, -._~
 * and any byte found in also_plain, and writes each other byte as % plus two uppercase hex digits.
 * Decoding turns each well-formed escape back into its byte and copies everything else unchanged.
 */
#include "framework/text/percent_encoding.hpp"

namespace fw::text {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view bytes, std::string_view also_plain) {
  // Indexed by a 4-bit nibble, e.g. byte 0xE9 gives "%E9": high nibble 14 picks 'E' and low nibble
  // 9 picks '9'.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // The byte is made unsigned so that bytes of 0x80 and above shift to a nibble of 8 to 15
    // rather than a negative index.
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte) || also_plain.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the '%', so "%41" becomes 4*16+1 = 65 ('A'). A
    // malformed or cut-off escape such as "%zz" or a trailing "%4" is copied through literally.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace fw::text

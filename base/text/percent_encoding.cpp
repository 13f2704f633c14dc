/*
 * Percent-encodes and decodes byte strings. Encoding keeps the unreserved set and any bytes the
 * caller names, and writes every other byte as "%" and two upper-case hex digits. Decoding turns
 * each valid %XX back into a byte and copies everything else as it is.
 */
#include "base/text/percent_encoding.hpp"

#include <charconv>

namespace base::text {
namespace {

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string percent_encode(std::string_view bytes, std::string_view also_plain) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte) || also_plain.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      // For example, the first byte of é, 0xC3, gives kHex[0xC] and kHex[3], so it is written as
      // "%C3".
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
    unsigned char byte = 0;
    const char* digits = text.data() + i + 1;
    // The check i + 2 < size makes sure both digits exist before from_chars reads them. from_chars
    // must consume exactly two characters, so "%4" and "%zz" stay literal. With "%%41", the first
    // "%" fails and is copied, and "%41" then decodes to "A".
    if (text[i] == '%' && i + 2 < text.size() && std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
      out.push_back(static_cast<char>(byte));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace base::text

/*
 * Decodes request paths. percent_decode turns each "%" followed by two hex digits into one byte
 * and copies everything else. utf8_lossy then passes well-formed UTF-8 through and replaces each
 * bad lead byte, or each cut-short sequence, with kReplacement.
 */
#include "framework/assets/path_decode.hpp"

namespace fw::assets {
namespace {

// -1 marks a non-hex character; the caller tests for it before using the value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // i + 2 < size makes sure both digits exist, so a trailing "%4" stays as it is. After a
    // decode, i skips past the digits, so "%2541" yields "%41" and is not decoded a second time.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = at(i);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Length of the sequence and the allowed range of its second byte (which rules out overlong forms,
    // surrogates and code points above U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // Lead bytes 0x80..0xC1 and 0xF5..0xFF leave length at 0, and each becomes one replacement.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;

    std::size_t valid = 1;  // bytes of the sequence that fit so far
    // The second byte is checked against low..high and the rest against 0x80..0xBF; counting stops
    // at the first byte outside these ranges.
    if (length > 0 && i + 1 < bytes.size() && at(i + 1) >= low && at(i + 1) <= high) {
      valid = 2;
      while (valid < length && i + valid < bytes.size() && at(i + valid) >= 0x80 && at(i + valid) <= 0xBF) ++valid;
    }
    if (length > 0 && valid == length) {
      out.append(bytes.substr(i, length));
    } else {
      out.append(kReplacement);
    }
    // A bad lead byte consumes one byte. A sequence cut short consumes only its fitting prefix, so
    // "\xE2\x82A" gives one replacement and then "A".
    i += valid;
  }
  return out;
}

}  // namespace fw::assets

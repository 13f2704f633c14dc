/*
 * Checks and repairs UTF-8 one sequence at a time. utf8_sequence_length judges the sequence at a
 * position by its lead byte, second-byte limits and continuation bytes. is_valid_utf8 steps
 * through the text by those lengths, and utf8_lossy copies each well-formed sequence and replaces
 * every ill-formed run, sized by ill_formed_length, with one U+FFFD.
 */
#include "base/text/utf8.hpp"

namespace base::text {

// Needs pos < text.size(). `left` counts text[pos] itself, so continuation(i) demands that byte
// pos+i exists.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const std::size_t left = text.size() - pos;
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return 1;
  auto continuation = [&](std::size_t i) { return i < left && (byte(pos + i) & 0xC0) == 0x80; };
  // C0 and C1 would only encode overlong two-byte forms, so "\xC0\xAF" gives 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    // b1 is read next, so a lead byte with nothing after it must return 0 first.
    if (left < 2) return 0;
    const unsigned char b1 = byte(pos + 1);
    if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
    if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogate
    return continuation(1) && continuation(2) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 2) return 0;
    const unsigned char b1 = byte(pos + 1);
    if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && b1 > 0x8F) return 0;  // beyond U+10FFFF
    return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t n = utf8_sequence_length(text, pos);
    if (n == 0) return false;
    pos += n;
  }
  return true;
}

namespace {

// How many bytes of an ill-formed sequence at text[pos] one U+FFFD replaces: the lead byte and the
// continuation bytes that still fit it (the "maximal subpart" of Unicode's recommended practice).
std::size_t ill_formed_length(std::string_view text, std::size_t pos) {
  const unsigned char b0 = static_cast<unsigned char>(text[pos]);
  // Continuation bytes, C0, C1 and F5-FF expect 1, so each is replaced alone.
  std::size_t expected = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 1;
  std::size_t n = 1;
  // "\xE2\x82x" stops at 'x' with n == 2, so one U+FFFD covers both bytes and 'x' is kept.
  for (; n < expected && pos + n < text.size(); ++n) {
    const unsigned char b = static_cast<unsigned char>(text[pos + n]);
    unsigned char low = 0x80, high = 0xBF;
    // These second-byte limits match utf8_sequence_length, so "\xED\xA0\x80" breaks at n == 1 and
    // yields three replacements.
    if (n == 1) {
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    }
    if (b < low || b > high) break;
  }
  return n;
}

}  // namespace

std::string utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t n = utf8_sequence_length(text, pos);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // ill_formed_length returns at least 1, so the loop always advances.
      pos += ill_formed_length(text, pos);
    } else {
      out.append(text.substr(pos, n));
      pos += n;
    }
  }
  return out;
}

}  // namespace base::text

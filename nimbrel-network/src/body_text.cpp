/*
 * Decodes a reply body to UTF-8 text: declared_charset finds the charset parameter, and body_text
 * either validates the bytes as UTF-8 or converts them with iconv, putting U+FFFD where a byte
 * cannot be read. A leading byte-order mark, or an empty, UTF-8 or unknown label, leads to
 * validation.
 */
#include "nimbrel-network/src/body_text.hpp"

#include <iconv.h>

#include <cctype>
#include <cerrno>

namespace nimbrel_network {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes go through unsigned char because std::tolower on a negative char is undefined.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Length of the valid UTF-8 sequence at the start of `text`, 0 when it is not one.
size_t utf8_sequence_length(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // Leads 0x80 to 0xC1 get length 0: continuation bytes out of place, and C0 and C1, which can
  // only begin overlong forms.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
  unsigned char second = byte(1);
  // Tighter second-byte ranges reject overlong E0 and F0 forms, surrogates after ED and values
  // past U+10FFFF after F4; ED A0 80 fails here, then A0 and 80 each fail as leads, giving three
  // U+FFFD.
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

// One byte is skipped per failure, so a lead whose tail is missing becomes one U+FFFD and the next
// byte is tried afresh.
std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    size_t length = utf8_sequence_length(bytes);
    if (length == 0) {
      out += kReplacement;
      bytes.remove_prefix(1);
    } else {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    }
  }
  return out;
}

bool is_utf8_label(std::string_view charset) {
  return charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "unicode-1-1-utf-8";
}

}  // namespace

std::string declared_charset(std::string_view content_type) {
  size_t semicolon = content_type.find(';');
  while (semicolon != std::string_view::npos) {
    std::string_view rest = content_type.substr(semicolon + 1);
    size_t next = rest.find(';');
    std::string_view parameter = trim(rest.substr(0, next));
    size_t equals = parameter.find('=');
    if (equals != std::string_view::npos && lower(trim(parameter.substr(0, equals))) == "charset") {
      std::string_view value = trim(parameter.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return lower(value);
    }
    // next counts from rest, which begins one past the semicolon, so the next semicolon's position
    // in content_type is semicolon + 1 + next.
    semicolon = next == std::string_view::npos ? next : semicolon + 1 + next;
  }
  return {};
}

std::string body_text(std::string_view body, std::string_view content_type) {
  std::string charset = declared_charset(content_type);
  // Checked before the label, so the mark overrides any declared charset.
  if (body.starts_with("\xEF\xBB\xBF")) return utf8_lossy(body.substr(3));
  if (is_utf8_label(charset)) return utf8_lossy(body);
  iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return utf8_lossy(body);  // unknown: read as UTF-8
  std::string out;
  char buffer[4096];
  char* in = const_cast<char*>(body.data());
  size_t in_left = body.size();
  while (in_left > 0) {
    char* out_pointer = buffer;
    size_t out_left = sizeof buffer;
    size_t converted = iconv(converter, &in, &in_left, &out_pointer, &out_left);
    // Output from before an error or a full buffer is kept before errno is looked at.
    out.append(buffer, static_cast<size_t>(out_pointer - buffer));
    if (converted == static_cast<size_t>(-1)) {
      // E2BIG means only that the buffer filled; the next round drains into an empty one.
      if (errno == E2BIG) continue;
      out += kReplacement;  // invalid or cut-off sequence: replace one byte and go on
      ++in;
      --in_left;
      // Resets the shift state so the byte after the skipped one starts afresh.
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(converter);
  return out;
}

}  // namespace nimbrel_network

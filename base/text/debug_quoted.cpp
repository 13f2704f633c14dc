/*
 * Builds the quoted diagnostic form of a text. Ill-formed UTF-8 is first replaced through
 * utf8_lossy, then each byte is copied or escaped. Multi-byte characters pass through whole, since
 * all their bytes are 0x80 or above.
 */
#include "base/text/debug_quoted.hpp"

#include "base/text/utf8.hpp"

#include <fmt/format.h>

namespace base::text {

std::string debug_quoted(std::string_view raw) {
  const std::string text = utf8_lossy(raw);
  std::string out = "\"";
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        // Only ASCII controls and DEL are escaped; bytes from 0x80 up are copied as they are.
        if (u < 0x20 || u == 0x7F)
          out += fmt::format("\\u{{{:x}}}", u);
        else
          out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace base::text

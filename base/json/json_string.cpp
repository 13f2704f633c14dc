#include "base/json/json_string.hpp"

#include "base/text/utf8.hpp"

namespace base {
namespace {

// The escape of a byte that cannot stand as it is in a JSON string, or nullptr for one that can.
const char* escape_of(unsigned char c) {
  static constexpr const char* kControl[0x20] = {
      "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
      "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
      "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
      "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f",
  };
  if (c < 0x20) return kControl[c];
  if (c == '"') return "\\\"";
  if (c == '\\') return "\\\\";
  return nullptr;
}

// Adds `text` with every byte that cannot stand in a JSON string escaped, copying the rest in runs; false (with
// part of the text added) at the first byte that is not UTF-8.
bool append_escaped(std::string& out, std::string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = text::utf8_sequence_length(text, i);
      if (length == 0) return false;
      i += length;
      continue;
    }
    const char* escape = escape_of(c);
    if (!escape) {
      ++i;
      continue;
    }
    out.append(text, run, i - run);
    out += escape;
    run = ++i;
  }
  out.append(text, run, text.size() - run);
  return true;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out += '"';
  if (!append_escaped(out, text)) {
    out.resize(start + 1);
    append_escaped(out, text::utf8_lossy(text));
  }
  out += '"';
}

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_json_string(out, text);
  return out;
}

}  // namespace base

/*
 * Reads JSON text into a rapidjson document after cheap textual scans that refuse input the parser
 * should not see. A scan for bracket depth and a scan for numbers that overflow a double run
 * first, each skipping string contents. Lone UTF-16 surrogate escapes can optionally be rewritten
 * before parsing. The flag set is then chosen from the options. Each failure becomes a
 * JsonReadError whose first field is true only for the depth case.
 */
#include "framework/json/json_reader.hpp"

#include <rapidjson/error/en.h>

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace fw {
namespace {

// Value 0 to 15 of one hex digit, either case; -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
long escape_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = hex_digit(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

template <unsigned Flags>
void parse(rapidjson::Document& document, std::string_view text) {
  // The iterative flag is always added, so rapidjson parses without recursion whatever the
  // caller's flags.
  document.Parse<Flags | rapidjson::kParseIterativeFlag>(text.data(), text.size());
}

}  // namespace

// Counts open brackets outside strings; a backslash in a string skips the next byte so an escaped
// quote does not end it. Returns as soon as the depth passes `limit`, so the result is then limit
// + 1, not the true maximum. Stray closers never take the depth below zero.
std::size_t json_nesting_depth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

// Scans each run that starts with '-' or a digit outside strings. strtod is called only for runs
// with an exponent or more than 308 characters, e.g. "1e400" becomes infinity and gives true.
bool has_number_beyond_double(std::string_view text) {
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c != '-' && (c < '0' || c > '9')) continue;
    const std::size_t start = i;
    bool exponent = false;
    while (i < text.size() && std::string_view("0123456789+-.eE").find(text[i]) != std::string_view::npos) {
      exponent = exponent || text[i] == 'e' || text[i] == 'E';
      ++i;
    }
    const std::string number(text.substr(start, i - start));
    // Only an exponent or more than 308 digits can pass the largest double.
    if ((exponent || number.size() > 308) && std::isinf(std::strtod(number.c_str(), nullptr))) return true;
    // The loop's increment would otherwise skip the byte that ended the run, such as the quote
    // opening a string.
    --i;
  }
  return false;
}

// Returns nullopt when nothing was replaced, so the caller parses the original text; the copy is
// made only at the first replacement.
std::optional<std::string> replace_lone_surrogate_escapes(std::string_view text) {
  std::optional<std::string> repaired;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!in_string) {
      in_string = c == '"';
      continue;
    }
    if (c == '"') {
      in_string = false;
      continue;
    }
    if (c != '\\') continue;
    const long unit = escape_unit(text, i);
    if (unit < 0) {
      ++i;  // any other escape: skip the escaped character
      continue;
    }
    // is_low(-1) is false, so a high escape with no escape after it falls through as lone. Adding
    // 11, then the loop's increment, skips both 6-byte escapes.
    if (is_high(unit) && is_low(escape_unit(text, i + 6))) {
      i += 11;  // a proper pair
      continue;
    }
    if (is_high(unit) || is_low(unit)) {
      if (!repaired) repaired.emplace(text);
      // Six bytes become six bytes, so positions in `text` and in the copy stay the same.
      repaired->replace(i, 6, "\\uFFFD");
    }
    // With the loop's increment this skips the whole 6-byte escape.
    i += 5;
  }
  return repaired;
}

Result<rapidjson::Document, JsonReadError> read_json(std::string_view text, JsonReadOptions options) {
  if (json_nesting_depth(text) > kMaxJsonDepth)
    return err(JsonReadError{true, fmt::format("nested deeper than {} levels", kMaxJsonDepth)});
  if (has_number_beyond_double(text)) return err(JsonReadError{false, "number too big for a double"});
  // Declared at function scope because `text` may point into it for the rest of the parse.
  std::optional<std::string> repaired;
  if (options.replace_lone_surrogates) {
    repaired = replace_lone_surrogate_escapes(text);
    if (repaired) text = *repaired;
  }
  using namespace rapidjson;
  Document document;
  // The flags are template arguments, so each combination needs its own branch.
  if (options.validate_utf8 && options.full_precision)
    parse<kParseValidateEncodingFlag | kParseFullPrecisionFlag>(document, text);
  else if (options.validate_utf8)
    parse<kParseValidateEncodingFlag>(document, text);
  else if (options.full_precision)
    parse<kParseFullPrecisionFlag>(document, text);
  else
    parse<kParseDefaultFlags>(document, text);
  // The byte offset refers to the text that was parsed; a repaired copy has the same length as the
  // original.
  if (document.HasParseError())
    return err(JsonReadError{false, fmt::format("{} at byte {}", GetParseError_En(document.GetParseError()),
                                                document.GetErrorOffset())});
  return document;
}

}  // namespace fw

#include "base/json/json_reader.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <fmt/format.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace base {
namespace {

// The code unit of a "\uXXXX" escape starting at `at`, or -1.
long escape_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  const char* digits = text.data() + at + 2;
  unsigned unit = 0;
  const auto [end, ec] = std::from_chars(digits, digits + 4, unit, 16);
  return ec == std::errc() && end == digits + 4 ? long(unit) : -1;
}

// The index of the quote that closes the string whose opening quote is at `open`, or text.size() when the
// text ends inside it.
std::size_t string_end(std::string_view text, std::size_t open) {
  std::size_t i = open + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i, text.size());
}

bool is_high(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

template <unsigned Flags>
void parse(rapidjson::Document& document, std::string_view text) {
  document.Parse<Flags | rapidjson::kParseIterativeFlag>(text.data(), text.size());
}

// The "C" locale's numbers, whatever decimal point the process's locale has.
locale_t c_numbers() {
  static const locale_t locale = ::newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  return locale;
}

// Builds a document from the reader's events as the document's own parsing does, but converts each number's
// text itself, to the nearest double: rapidjson 1.1's full-precision conversion misreads some ordinary texts
// ("0.30000000000000004"), turns a zero with a large exponent ("0e100") into another number and reads past its
// table of powers for texts far beyond the largest double. Integers that fit 64 bits stay integers, as there.
class ExactNumbers : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ExactNumbers> {
 public:
  explicit ExactNumbers(rapidjson::Document& document) : document_(document) {}

  bool Null() { return document_.Null(); }
  bool Bool(bool b) { return document_.Bool(b); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return document_.String(s, n, copy); }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) { return document_.Key(s, n, copy); }
  bool StartObject() { return document_.StartObject(); }
  bool EndObject(rapidjson::SizeType members) { return document_.EndObject(members); }
  bool StartArray() { return document_.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) { return document_.EndArray(elements); }

  // `text` is a well-formed JSON number (the reader has checked it), followed by a NUL.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    const bool minus = text[0] == '-';
    if (std::string_view(text, length).find_first_of(".eE") == std::string_view::npos) {
      std::uint64_t magnitude = 0;
      if (std::from_chars(text + minus, text + length, magnitude).ec == std::errc()) {
        if (!minus) return document_.Uint64(magnitude);
        if (magnitude <= std::uint64_t{1} << 63) return document_.Int64(static_cast<std::int64_t>(~magnitude + 1));
      }
    }
    const double value = ::strtod_l(text, nullptr, c_numbers());
    if (!std::isfinite(value)) {
      too_big = true;  // JSON has no infinity to write it back as
      return false;
    }
    return document_.Double(value);
  }

  bool too_big = false;

 private:
  rapidjson::Document& document_;
};

template <unsigned Flags>
Result<rapidjson::Document, JsonReadError> parse_exact_numbers(std::string_view text) {
  using namespace rapidjson;
  Document document;
  ExactNumbers numbers(document);
  ParseResult parsed;
  auto generate = [&](Document&) {
    MemoryStream stream(text.data(), text.size());
    Reader reader;
    parsed = reader.Parse<Flags | kParseIterativeFlag | kParseNumbersAsStringsFlag>(stream, numbers);
    return !parsed.IsError();
  };
  document.Populate(generate);
  if (!parsed.IsError()) return document;
  const ParseErrorCode code = numbers.too_big ? kParseErrorNumberTooBig : parsed.Code();
  return err(JsonReadError{false, fmt::format("{} at byte {}", GetParseError_En(code), parsed.Offset())});
}

}  // namespace

std::size_t json_nesting_depth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '"': i = string_end(text, i); break;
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
      default: break;
    }
  }
  return deepest;
}

bool has_number_beyond_double(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      i = string_end(text, i);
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
    if ((exponent || number.size() > 308) && std::isinf(::strtod_l(number.c_str(), nullptr, c_numbers()))) return true;
    --i;
  }
  return false;
}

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
    if (is_high(unit) && is_low(escape_unit(text, i + 6))) {
      i += 11;  // a proper pair
      continue;
    }
    if (is_high(unit) || is_low(unit)) {
      if (!repaired) repaired.emplace(text);
      repaired->replace(i, 6, "\\uFFFD");
    }
    i += 5;
  }
  return repaired;
}

Result<rapidjson::Document, JsonReadError> read_json(std::string_view text, JsonReadOptions options) {
  if (json_nesting_depth(text) > kMaxJsonDepth)
    return err(JsonReadError{true, fmt::format("nested deeper than {} levels", kMaxJsonDepth)});
  if (has_number_beyond_double(text)) return err(JsonReadError{false, "number too big for a double"});
  std::optional<std::string> repaired;
  if (options.replace_lone_surrogates) {
    repaired = replace_lone_surrogate_escapes(text);
    if (repaired) text = *repaired;
  }
  using namespace rapidjson;
  if (options.full_precision) {
    return options.validate_utf8 ? parse_exact_numbers<kParseValidateEncodingFlag>(text)
                                 : parse_exact_numbers<kParseDefaultFlags>(text);
  }
  Document document;
  if (options.validate_utf8)
    parse<kParseValidateEncodingFlag>(document, text);
  else
    parse<kParseDefaultFlags>(document, text);
  if (document.HasParseError())
    return err(JsonReadError{
        false, fmt::format("{} at byte {}", GetParseError_En(document.GetParseError()), document.GetErrorOffset())});
  return document;
}

}  // namespace base

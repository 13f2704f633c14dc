#pragma once
// Reads JSON texts that come from outside the program (store files, page calls, page values, provider
// replies) into a rapidjson document without recursing on the text's nesting, and refuses texts nested deeper
// than `kMaxJsonDepth` levels, as common JSON readers do. Everything built from a document read here (copies,
// compact and pretty writing) is bounded by the same depth. Thread-safe: no shared state.

#include "base/core/result.hpp"

#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The deepest nesting of arrays and objects accepted; the top-level value is level 1.
inline constexpr std::size_t kMaxJsonDepth = 128;

struct JsonReadOptions {
  bool validate_utf8 = true;             // text that is not UTF-8 fails as a syntax error
  bool full_precision = false;           // every number the nearest double to its text (integers of up to 64
                                         // bits stay integers); one past the largest double fails
  bool replace_lone_surrogates = false;  // a \uD800-\uDFFF escape without its pair reads as U+FFFD
};

struct JsonReadError {
  bool too_deep = false;  // nested deeper than kMaxJsonDepth (the text was not parsed)
  std::string reason;     // "nested deeper than 128 levels", "number too big for a double", or the parser's
                          // words and the byte offset
};

// The deepest nesting of arrays and objects in `text`, strings skipped; counting stops once it passes `limit`.
// Malformed text gives some number; only the parser judges syntax.
std::size_t json_nesting_depth(std::string_view text, std::size_t limit = kMaxJsonDepth);

// Whether `text` holds a number (outside strings) too large for a double, such as 1e309: the parser would read
// it as an infinity or a wrong value that no writer can give back.
bool has_number_beyond_double(std::string_view text);

// `text` with every unpaired UTF-16 surrogate escape replaced by \uFFFD (each is six characters, like its
// replacement), or nothing when there is none.
std::optional<std::string> replace_lone_surrogate_escapes(std::string_view text);

// Parses one JSON value (whitespace around it allowed).
Result<rapidjson::Document, JsonReadError> read_json(std::string_view text, JsonReadOptions options = {});

}  // namespace base

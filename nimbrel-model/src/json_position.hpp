#pragma once
// Reading a JSON text with rapidjson while knowing where each error happened: an input stream over a
// byte range that counts what it has consumed, and the " at line L column C" suffix of error texts.

#include "base/core/result.hpp"

#include <rapidjson/reader.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrel_model {

// A rapidjson input stream over a text that need not end with a NUL; reads '\0' past its end.
class TextStream {
 public:
  using Ch = char;
  explicit TextStream(std::string_view text) : text_(text) {}
  Ch Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  Ch Take() { return pos_ < text_.size() ? text_[pos_++] : '\0'; }
  std::size_t Tell() const { return pos_; }
  // Not used by a non-destructive reader.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// " at line L column C" for an error found after `consumed` bytes of `text`: L counts lines from 1,
// C is the number of bytes of line L up to and including the last consumed byte.
std::string position_suffix(std::string_view text, std::size_t consumed);

// How rapidjson is driven for every record text: no recursion (so deep nesting cannot exhaust the stack),
// strict UTF-8 in strings, and stopping after the first value so the rest can be checked by the caller.
// (Not its full-precision number mode: it calls clz(0) on long zero fractions such as "0.000…0".)
inline constexpr unsigned kRecordParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseValidateEncodingFlag;

// The text of a rapidjson syntax error, with its position (the offending byte included).
std::string syntax_error_text(std::string_view text, const rapidjson::ParseResult& result);

// After the first value ended at `consumed`: "trailing characters" with its position if anything but
// space, tab, line feed or carriage return follows.
base::Result<void, std::string> check_trailing(std::string_view text, std::size_t consumed);

}  // namespace nimbrel_model

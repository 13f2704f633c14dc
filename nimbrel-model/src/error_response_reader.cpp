// The reader of ErrorResponse: the first JSON value is read whole (syntax errors win), then matched
// against the one variant, whose own errors are not reported.

#include "base/json/json_reader.hpp"
#include "base/text/utf8.hpp"
#include "nimbrel-model/src/json_position.hpp"
#include "nimbrel-model/src/reader_errors.hpp"
#include "nimbrel-model/src/records.hpp"

#include <limits>
#include <optional>

namespace nimbrel_model {
namespace {

constexpr std::string_view kNoVariant = "data did not match any variant of untagged enum ErrorResponse";

// Follows the events of one value and notes whether it is an object with exactly one "error_code" (an
// error code) and one "message" (a string) among any other members.
class VariantHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, VariantHandler> {
 public:
  VariantHandler(std::string_view text, const TextStream& stream) : text_(text), stream_(stream) {}

  // A string that the JSON reader let through but that is no UTF-8 (a lone surrogate escape), or nesting deeper
  // than the limit.
  const std::optional<std::string>& error() const { return error_; }
  bool matched() const { return fits_ && code_ && message_; }
  ErrorResponse take() { return ErrorResponse{*code_, std::move(*message_)}; }

  bool Default() {  // null, booleans, fractions
    scalar();
    return true;
  }
  bool Int(int i) { return integer(i); }
  bool Uint(unsigned u) { return integer(u); }
  bool Int64(std::int64_t i) { return integer(i); }
  bool Uint64(std::uint64_t) {
    scalar();
    return true;
  }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    if (!base::text::is_valid_utf8({s, n})) return refuse_string();
    if (depth_ == 1 && pending_ == Member::Message) message_ = std::string(s, n);
    scalar();
    return true;
  }
  bool StartObject() { return start(true); }
  bool StartArray() { return start(false); }
  bool EndObject(rapidjson::SizeType) { return end(); }
  bool EndArray(rapidjson::SizeType) { return end(); }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    const std::string_view key(s, n);
    if (!base::text::is_valid_utf8(key)) return refuse_string();
    if (depth_ != 1) return true;
    pending_ = Member::Other;
    if (key == "error_code") {
      if (seen_code_) fits_ = false;
      seen_code_ = true;
      pending_ = Member::Code;
    } else if (key == "message") {
      if (seen_message_) fits_ = false;
      seen_message_ = true;
      pending_ = Member::Message;
    }
    return true;
  }

 private:
  enum class Member { Other, Code, Message };

  bool refuse_string() {
    error_ = std::string(kLoneSurrogate) + position_suffix(text_, stream_.Tell());
    return false;
  }

  bool integer(std::int64_t v) {
    if (depth_ == 1 && pending_ == Member::Code && v >= std::numeric_limits<std::int32_t>::min() &&
        v <= std::numeric_limits<std::int32_t>::max()) {
      if (auto code = error_code_from_i32(static_cast<std::int32_t>(v)); code) code_ = *code;
    }
    scalar();
    return true;
  }
  // A scalar at the root or as the value of a known member that did not take it breaks the variant.
  void scalar() {
    if (depth_ == 0) fits_ = false;
    if (depth_ == 1 && pending_ == Member::Code && !code_) fits_ = false;
    if (depth_ == 1 && pending_ == Member::Message && !message_) fits_ = false;
    if (depth_ == 1) pending_ = Member::Other;
  }
  bool start(bool object) {
    if (static_cast<std::size_t>(depth_) >= base::kMaxJsonDepth) {  // the bracket of one level more: refused there
      error_ = nested_too_deep() + position_suffix(text_, stream_.Tell() + 1);
      return false;
    }
    if (depth_ == 0 && !object) fits_ = false;
    if (depth_ == 1 && pending_ != Member::Other) fits_ = false;
    ++depth_;
    return true;
  }
  bool end() {
    --depth_;
    if (depth_ == 1) pending_ = Member::Other;
    return true;
  }

  std::string_view text_;
  const TextStream& stream_;
  std::optional<std::string> error_;
  int depth_ = 0;
  bool fits_ = true;
  bool seen_code_ = false;
  bool seen_message_ = false;
  Member pending_ = Member::Other;
  std::optional<ErrorCode> code_;
  std::optional<std::string> message_;
};

}  // namespace

base::Result<ErrorResponse, std::string> read_error_response(std::string_view json) {
  TextStream stream(json);
  VariantHandler handler(json, stream);
  rapidjson::Reader reader;
  const rapidjson::ParseResult result = reader.Parse<kRecordParseFlags>(stream, handler);
  if (handler.error()) return base::err(*handler.error());
  if (result.IsError()) return base::err(syntax_error_text(json, result));
  if (!handler.matched()) return base::err(std::string(kNoVariant));
  if (auto trailing = check_trailing(json, stream.Tell()); !trailing) return base::err(trailing.error());
  return handler.take();
}

}  // namespace nimbrel_model

/*
 * JsonWriter's methods append to one output string and keep a stack of open arrays and objects,
 * each with a count of what it has written. Every value goes through start_value, which writes the
 * separator and, when indented, a line break. Once the writer has failed, start_value returns
 * false, so later calls write nothing. Events feeds rapidjson values and reader events into the
 * same methods.
 */
#include "base/json/json_writer.hpp"

#include "base/json/json_string.hpp"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>

namespace base {
namespace {

// Lets rapidjson's value walk and its reader write through a JsonWriter.
struct Events {
  JsonWriter& out;

  // Each handler returns whether the writer is still ok, so a failure stops rapidjson's walk or
  // parse.
  bool Null() { return out.null().ok(); }
  bool Bool(bool value) { return out.boolean(value).ok(); }
  bool Int(int value) { return out.integer(value).ok(); }
  bool Uint(unsigned value) { return out.unsigned_integer(value).ok(); }
  bool Int64(std::int64_t value) { return out.integer(value).ok(); }
  bool Uint64(std::uint64_t value) { return out.unsigned_integer(value).ok(); }
  bool Double(double value) { return out.number(value).ok(); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) { return out.raw({text, length}).ok(); }
  bool String(const char* text, rapidjson::SizeType length, bool) { return out.string({text, length}).ok(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) { return out.key({text, length}).ok(); }
  bool StartObject() { return out.begin_object().ok(); }
  bool EndObject(rapidjson::SizeType) { return out.end_object().ok(); }
  bool StartArray() { return out.begin_array().ok(); }
  bool EndArray(rapidjson::SizeType) { return out.end_array().ok(); }
};

template <class Integer>
void append_decimal(std::string& out, Integer value) {
  // 24 characters hold any 64-bit integer: at most 20 digits and a sign.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

void JsonWriter::line_break() {
  out_ += '\n';
  // Two spaces per open level. close pops its level first, so the closing bracket lands at the
  // parent's indent.
  out_.append(2 * levels_.size(), ' ');
}

bool JsonWriter::start_value() {
  if (failed_) return false;
  if (levels_.empty()) return true;
  Level& level = levels_.back();
  // In an object, keys and values both count. An odd count means a key was just written: after "a"
  // (written 1) comes ":", and before the next key (written 2) comes ",".
  const bool name_follows = !level.array && level.written % 2 == 1;
  if (name_follows) {
    out_ += layout_ == Layout::indented ? ": " : ":";
  } else {
    if (level.written > 0) out_ += ',';
    // The break also comes before the first item, so it starts on its own line.
    if (layout_ == Layout::indented) line_break();
  }
  ++level.written;
  return true;
}

JsonWriter& JsonWriter::open(char bracket, bool array) {
  if (start_value()) {
    out_ += bracket;
    levels_.push_back({array, 0});
  }
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  if (failed_) return *this;
  // An empty container gets no line break inside, so it closes as "[]" or "{}".
  const bool empty = levels_.back().written == 0;
  levels_.pop_back();
  if (!empty && layout_ == Layout::indented) line_break();
  out_ += bracket;
  return *this;
}

JsonWriter& JsonWriter::null() {
  if (start_value()) out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  if (start_value()) out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  if (start_value()) append_decimal(out_, value);
  return *this;
}

JsonWriter& JsonWriter::unsigned_integer(std::uint64_t value) {
  if (start_value()) append_decimal(out_, value);
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  // A non-finite number marks the writer failed before start_value, so neither it nor anything
  // after is written.
  if (!std::isfinite(value)) failed_ = true;
  if (!start_value()) return *this;
  char digits[25];
  char* end = rapidjson::internal::dtoa(value, digits);
  out_.append(digits, static_cast<std::size_t>(end - digits));
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  if (start_value()) append_json_string(out_, text);
  return *this;
}

JsonWriter& JsonWriter::optional_string(const std::optional<std::string>& text) {
  // An absent text is written as null.
  return text ? string(*text) : null();
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  // The text is appended unchecked and takes one value's place.
  if (start_value()) out_ += json;
  return *this;
}

JsonWriter& JsonWriter::value(const rapidjson::Value& value) {
  if (failed_) return *this;
  Events events{*this};
  value.Accept(events);
  return *this;
}

JsonWriter& JsonWriter::json_text(std::string_view text) {
  if (failed_) return *this;
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  Events events{*this};
  // The reader does not recurse on nesting. A parse error marks the writer failed, though the
  // events before it are already written.
  if (!reader.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(stream, events))
    failed_ = true;
  return *this;
}

// A key is written as a string; start_value then puts ":" after it because the level's count is
// odd.
JsonWriter& JsonWriter::key(std::string_view name) { return string(name); }

JsonWriter& JsonWriter::begin_object() { return open('{', false); }

JsonWriter& JsonWriter::end_object() { return close('}'); }

JsonWriter& JsonWriter::begin_array() { return open('[', true); }

JsonWriter& JsonWriter::end_array() { return close(']'); }

}  // namespace base

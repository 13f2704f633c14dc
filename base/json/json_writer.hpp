#pragma once
// The program's one JSON writer: answers and events for the page, store files, and the records and requests sent
// to a provider are all written here. Values come out in the order they are given, either compact (no spaces at
// all) or indented (each member or item on a line of its own, two spaces further per level, ": " after a name,
// "{}" and "[]" when empty, no line feed at the end). Strings are quoted by json_string; integers are written in
// decimal; a double with digits that read back as the same double (not always the fewest), always with a
// fraction or an exponent ("2.0", "0.001", "1e21", "1.5e-7"). A number JSON cannot write (an infinity or NaN)
// fails the writer. One writer builds one text; not thread-safe.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class JsonWriter {
 public:
  enum class Layout { compact, indented };

  explicit JsonWriter(Layout layout = Layout::compact) : layout_(layout) {}

  // Each adds one value: at the top, as the next item of an array, or as the value of the member named last.
  JsonWriter& null();
  JsonWriter& boolean(bool value);
  JsonWriter& integer(std::int64_t value);
  JsonWriter& unsigned_integer(std::uint64_t value);
  JsonWriter& number(double value);
  JsonWriter& string(std::string_view text);
  JsonWriter& optional_string(const std::optional<std::string>& text);  // none: null
  // A value that is already JSON text, copied as it stands.
  JsonWriter& raw(std::string_view json);
  // A document's value. Its nesting is the caller's bound: the writing recurses once per level.
  JsonWriter& value(const rapidjson::Value& value);
  // A value given as JSON text of any layout, written again in this writer's layout (without recursion);
  // text that is not JSON fails the writer.
  JsonWriter& json_text(std::string_view text);

  // An object's members are a name and then a value, each in turn.
  JsonWriter& key(std::string_view name);
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();

  // Room for a text of about `bytes`, so that a long one is not moved as it grows.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }

  // False once a value could not be written; the text stops before it and nothing more is added.
  bool ok() const { return !failed_; }
  // The text written so far; the writer is spent afterwards.
  std::string take() { return std::move(out_); }

 private:
  struct Level {
    bool array = false;
    std::size_t written = 0;  // names and values written inside
  };

  // False once the writer has failed; else writes what goes before the next value (a comma, the colon after
  // a name, the line break and indentation) and counts the value in its level.
  bool start_value();
  void line_break();
  JsonWriter& open(char bracket, bool array);
  JsonWriter& close(char bracket);

  Layout layout_;
  std::string out_;
  std::vector<Level> levels_;
  bool failed_ = false;
};

}  // namespace base

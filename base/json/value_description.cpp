/*
 * Builds the short texts that name a JSON value in error messages: a kind word, and for scalars
 * the value in backquotes or, for a string, in its debug-quoted form. invalid_type and
 * invalid_value wrap a found description and an expected text into the two mismatch messages.
 */
#include "base/json/value_description.hpp"

#include "base/text/debug_quoted.hpp"

#include <fmt/format.h>

namespace base::json {

std::string describe_null() { return "null"; }
std::string describe_bool(bool value) { return fmt::format("boolean `{}`", value); }
std::string describe_integer(std::int64_t value) { return fmt::format("integer `{}`", value); }
// Unsigned values use the same "integer" wording as signed ones, so signedness never shows in the
// message.
std::string describe_unsigned(std::uint64_t value) { return fmt::format("integer `{}`", value); }

std::string describe_float(double value) {
  // fmt's default text for a double can have no fraction; 2.0 prints as "2". ".0" is added only
  // when the text has no '.', no 'e' and no 'n' or 'i' as in "nan" and "inf". For example, 2.0
  // gives "2" and then "2.0", while 1.5 stays "1.5".
  std::string text = fmt::format("{}", value);
  if (text.find_first_of(".eni") == std::string::npos) text += ".0";
  return fmt::format("floating point `{}`", text);
}

std::string describe_string(std::string_view value) { return "string " + text::debug_quoted(value); }
std::string describe_sequence() { return "sequence"; }
std::string describe_map() { return "map"; }

// Containers and strings are checked before the number tests. IsInt64 comes before IsUint64, so a
// number in both ranges is described as signed, and only values above the int64 range, such as
// 18446744073709551615, reach describe_unsigned. Any remaining number is read as a double.
std::string describe(const rapidjson::Value& value) {
  if (value.IsNull()) return describe_null();
  if (value.IsBool()) return describe_bool(value.GetBool());
  if (value.IsString()) return describe_string({value.GetString(), value.GetStringLength()});
  if (value.IsArray()) return describe_sequence();
  if (value.IsObject()) return describe_map();
  if (value.IsInt64()) return describe_integer(value.GetInt64());
  if (value.IsUint64()) return describe_unsigned(value.GetUint64());
  return describe_float(value.GetDouble());
}

std::string invalid_type(std::string_view found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
  return fmt::format("invalid value: {}, expected {}", found, expected);
}

}  // namespace base::json

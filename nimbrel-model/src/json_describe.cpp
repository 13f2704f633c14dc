/*
 * Builds the human-readable texts that reader errors use. A found JSON value is described briefly,
 * and that description goes into the invalid type, invalid value, invalid length, missing field
 * and duplicate field messages. A checked read of a signed 32-bit integer reports its failures
 * with the same texts.
 */
#include "nimbrel-model/src/json_describe.hpp"

#include "framework/text/debug_quoted.hpp"

#include <fmt/format.h>

#include <limits>

namespace nimbrel_model {

std::string describe_null() { return "null"; }
std::string describe_bool(bool value) { return fmt::format("boolean `{}`", value); }
std::string describe_integer(std::int64_t value) { return fmt::format("integer `{}`", value); }
std::string describe_unsigned(std::uint64_t value) { return fmt::format("integer `{}`", value); }

std::string describe_float(double value) {
  std::string text = fmt::format("{}", value);
  // fmt prints 2.0 as "2", so ".0" is appended to give "floating point `2.0`". Texts that already
  // hold '.', 'e', 'n' or 'i', such as "1.5", "1e+20", "inf" or "nan", are left as they are.
  if (text.find_first_of(".eni") == std::string::npos) text += ".0";
  return fmt::format("floating point `{}`", text);
}

std::string describe_string(std::string_view value) { return "string " + fw::text::debug_quoted(value); }
std::string describe_sequence() { return "sequence"; }
std::string describe_map() { return "map"; }

// Strings, arrays and objects are checked before numbers. IsInt64 comes before IsUint64, so any
// number that fits in int64 is described as signed. Only numbers above the int64 maximum reach
// describe_unsigned, and every other number is described as a float.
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
std::string invalid_length(std::size_t n, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", n, expected);
}
std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }
std::string duplicate_field(std::string_view name) { return fmt::format("duplicate field `{}`", name); }

// An integer outside the 32-bit range is an invalid value, for example "invalid value: integer
// `3000000000`, expected i32". Anything that is not an integer, 1.5 included, is an invalid type.
fw::Result<std::int32_t, std::string> read_i32(const rapidjson::Value& value) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  if (value.IsInt64()) {
    const std::int64_t v = value.GetInt64();
    if (v < lo || v > hi) return fw::err(invalid_value(describe_integer(v), "i32"));
    return static_cast<std::int32_t>(v);
  }
  // This case is reached only for numbers above the int64 maximum, so it is out of range every
  // time.
  if (value.IsUint64()) return fw::err(invalid_value(describe_unsigned(value.GetUint64()), "i32"));
  return fw::err(invalid_type(describe(value), "i32"));
}

}  // namespace nimbrel_model

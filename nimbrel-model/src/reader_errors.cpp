/*
 * Builds the error texts of the record readers that are the model's own, and reads a JSON integer
 * as an i32.
 */
#include "nimbrel-model/src/reader_errors.hpp"

#include "base/json/json_reader.hpp"
#include "base/json/value_description.hpp"

#include <fmt/format.h>

#include <limits>

namespace nimbrel_model {

namespace json = base::json;

std::string invalid_length(std::size_t n, std::string_view expected) {
  return fmt::format("invalid length {}, expected {}", n, expected);
}
std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }
std::string duplicate_field(std::string_view name) { return fmt::format("duplicate field `{}`", name); }
// The depth in the text is taken from base::kMaxJsonDepth, so the message always names the limit
// that the reader enforces.
std::string nested_too_deep() { return fmt::format("nested deeper than {} levels", base::kMaxJsonDepth); }

base::Result<std::int32_t, std::string> read_i32(const rapidjson::Value& value) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // Every negative number and every number up to the int64 maximum reaches this branch; 3000000000
  // passes IsInt64 but is above hi, so it is refused as an invalid value.
  if (value.IsInt64()) {
    const std::int64_t v = value.GetInt64();
    if (v < lo || v > hi) return base::err(json::invalid_value(json::describe_integer(v), "i32"));
    return static_cast<std::int32_t>(v);
  }
  // A value that is only Uint64 is above the int64 maximum, so it lies beyond i32 too: this is an
  // invalid value, not an invalid type.
  if (value.IsUint64()) return base::err(json::invalid_value(json::describe_unsigned(value.GetUint64()), "i32"));
  return base::err(json::invalid_type(json::describe(value), "i32"));
}

}  // namespace nimbrel_model

#pragma once
// How error texts name a JSON value that does not fit what a reader expected ("integer `5`",
// "string \"x\"", "map", ...), and the two texts built from such a name. Command arguments, the logging
// plug-in and the model package's record readers all describe values this way.

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace base::json {

std::string describe_null();
std::string describe_bool(bool value);
std::string describe_integer(std::int64_t value);
std::string describe_unsigned(std::uint64_t value);
std::string describe_float(double value);             // always with a fraction or exponent: "floating point `2.0`"
std::string describe_string(std::string_view value);  // in its diagnostic form: string "a\"b"
std::string describe_sequence();
std::string describe_map();
std::string describe(const rapidjson::Value& value);

// "invalid type: <found>, expected <expected>"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid value: <found>, expected <expected>"
std::string invalid_value(std::string_view found, std::string_view expected);

}  // namespace base::json

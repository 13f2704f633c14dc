#pragma once
// How reader errors describe the JSON value they found ("integer `5`", "string \"x\"", "map", ...) and the
// shared pieces of their texts.

#include "framework/core/result.hpp"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbrel_model {

std::string describe_null();
std::string describe_bool(bool value);
std::string describe_integer(std::int64_t value);
std::string describe_unsigned(std::uint64_t value);
std::string describe_float(double value);
std::string describe_string(std::string_view value);
std::string describe_sequence();
std::string describe_map();
std::string describe(const rapidjson::Value& value);

// "invalid type: <found>, expected <expected>"
std::string invalid_type(std::string_view found, std::string_view expected);
// "invalid value: <found>, expected <expected>"
std::string invalid_value(std::string_view found, std::string_view expected);
// "invalid length <n>, expected <expected>"
std::string invalid_length(std::size_t n, std::string_view expected);
// "missing field `<name>`", "duplicate field `<name>`"
std::string missing_field(std::string_view name);
std::string duplicate_field(std::string_view name);

// rapidjson decodes a "\uDC00"-style escape that is not part of a surrogate pair into bytes that are no
// UTF-8; a string that holds one is refused with this text.
inline constexpr std::string_view kLoneSurrogate = "lone surrogate in hex escape";

// A JSON integer within the signed 32-bit range.
fw::Result<std::int32_t, std::string> read_i32(const rapidjson::Value& value);

}  // namespace nimbrel_model

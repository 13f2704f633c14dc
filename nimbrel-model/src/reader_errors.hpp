#pragma once
// The pieces of the record readers' error texts that are the model's own (the value found is described by
// base/json/value_description), and the reading of an i32.

#include "base/core/result.hpp"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbrel_model {

// "invalid length <n>, expected <expected>"
std::string invalid_length(std::size_t n, std::string_view expected);
// "missing field `<name>`", "duplicate field `<name>`"
std::string missing_field(std::string_view name);
std::string duplicate_field(std::string_view name);

// rapidjson decodes a "\uDC00"-style escape that is not part of a surrogate pair into bytes that are no
// UTF-8; a string that holds one is refused with this text.
inline constexpr std::string_view kLoneSurrogate = "lone surrogate in hex escape";

// "nested deeper than 128 levels": a text nested deeper than the JSON reader's limit (base::kMaxJsonDepth), refused
// where its bracket of one level more starts, with that position, as a syntax error would be.
std::string nested_too_deep();

// A JSON integer within the signed 32-bit range.
base::Result<std::int32_t, std::string> read_i32(const rapidjson::Value& value);

}  // namespace nimbrel_model

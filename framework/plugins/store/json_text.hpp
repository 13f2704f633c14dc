#pragma once
// Conversions between rapidjson values and the compact JSON text in which a store keeps each value.

#include "base/core/result.hpp"

#include <rapidjson/document.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fw::plugins {

// The compact JSON text of `value`; nothing when it holds a number JSON cannot write (an infinity, which is
// what rapidjson reads for a number past the largest double, or NaN).
std::optional<std::string> compact_json(const rapidjson::Value& value);

// What compact_json's failure means for a store.
inline constexpr std::string_view kNumberTooLarge = "a number is too large to store";

// Why `value` cannot be written back as it is: "not valid UTF-8" for a string or member name that is not,
// "nested deeper than <max_depth> levels, the most a store keeps"; nothing when it can. Looked at without
// recursion, however deep the value is; the value itself is level 1.
std::optional<std::string> unwritable_json(const rapidjson::Value& value, std::size_t max_depth);

// The compact JSON text of a value that a store file can hold and read back: nested at most `max_depth`
// levels, every string and member name UTF-8, every number finite. Fails with unwritable_json's words or
// kNumberTooLarge.
base::Result<std::string, std::string> storable_json(const rapidjson::Value& value, std::size_t max_depth);

// Parses `text` (known to be valid JSON) into a new document.
rapidjson::Document parse_json(std::string_view text);

}  // namespace fw::plugins

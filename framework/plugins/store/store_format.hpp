#pragma once
// The store file format: one JSON object, pretty-printed with a two-space indent, "{}" when empty, with no
// line feed after the closing brace. Reading accepts any JSON layout as long as the text is one object of
// UTF-8 text nested no deeper than the JSON reader's limit (128 levels, the object included).

#include "base/core/result.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw::plugins {

// A store's map: each key with its value as compact JSON text.
using StoreEntries = std::map<std::string, std::string, std::less<>>;

// Why `key` cannot be a key of a store, whose file must read it back: "not valid UTF-8"; nothing when it can.
std::optional<std::string> unwritable_key(std::string_view key);

// The file text of `entries`.
std::string format_store(const StoreEntries& entries);

// The members of the JSON object in `text`, or why the text is not a store file: the JSON reader's words
// ("nested deeper than 128 levels", a syntax or encoding error, a number past the largest double, each with
// its byte offset), "not a JSON object" or "a string holds a lone surrogate" (an escape of half a UTF-16 pair,
// which UTF-8 cannot hold). Every number reads as the nearest double to its text (or as its integer).
// A key given twice keeps its last value.
base::Result<StoreEntries, std::string> parse_store(std::string_view text);

}  // namespace fw::plugins

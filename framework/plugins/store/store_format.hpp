#pragma once
// The store file format: one JSON object, pretty-printed with a two-space indent, "{}" when empty, with no
// line feed after the closing brace. Reading accepts any JSON layout as long as the text is one object.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw::plugins {

// A store's map: each key with its value as compact JSON text.
using StoreEntries = std::map<std::string, std::string, std::less<>>;

// The file text of `entries`.
std::string format_store(const StoreEntries& entries);

// The members of the JSON object in `text`; nothing when the text is not one JSON object.
// A key given twice keeps its last value.
std::optional<StoreEntries> parse_store(std::string_view text);

}  // namespace fw::plugins

#pragma once
// Conversions between rapidjson values and the compact JSON text in which a store keeps each value.

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <string>
#include <string_view>

namespace fw::plugins {

// The compact JSON text of `value`.
std::string compact_json(const rapidjson::Value& value);

// Parses `text` (known to be valid JSON) into a new document.
rapidjson::Document parse_json(std::string_view text);

// Replays the JSON `text` (known to be valid) into `writer` as one value.
template <class Writer>
void write_json_text(std::string_view text, Writer& writer) {
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  reader.Parse<rapidjson::kParseFullPrecisionFlag>(stream, writer);
}

}  // namespace fw::plugins

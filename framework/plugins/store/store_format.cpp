#include "framework/plugins/store/store_format.hpp"

#include "framework/json/json_reader.hpp"
#include "framework/plugins/store/json_text.hpp"
#include "framework/text/utf8.hpp"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace fw::plugins {
namespace {

constexpr std::string_view kLoneSurrogate = "a string holds a lone surrogate";

}  // namespace

std::string format_store(const StoreEntries& entries) {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 2);
  writer.StartObject();
  for (const auto& [key, value] : entries) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
    // Re-reading the compact text into the pretty writer lays nested values out level by level.
    write_json_text(value, writer);
  }
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

Result<StoreEntries, std::string> parse_store(std::string_view text) {
  auto document = read_json(text, JsonReadOptions{.validate_utf8 = true, .full_precision = true});
  if (!document) return err(std::move(document).error().reason);
  if (!document->IsObject()) return err(std::string("not a JSON object"));
  StoreEntries entries;
  for (const auto& member : document->GetObject()) {
    std::string key(member.name.GetString(), member.name.GetStringLength());
    auto value = compact_json(member.value);
    if (!value) return err(std::string(kNumberTooLarge));
    // The reader checks the bytes of the text but lets a lone low surrogate escape ("\udc00") through as
    // three bytes that are not UTF-8; written back as they are, they would make the file unreadable.
    if (!text::is_valid_utf8(key) || !text::is_valid_utf8(*value)) return err(std::string(kLoneSurrogate));
    entries.insert_or_assign(std::move(key), std::move(*value));
  }
  return entries;
}

}  // namespace fw::plugins

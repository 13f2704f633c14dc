#include "framework/plugins/store/store_format.hpp"

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "base/text/utf8.hpp"
#include "framework/plugins/store/json_text.hpp"

#include <utility>

namespace fw::plugins {
namespace {

constexpr std::string_view kLoneSurrogate = "a string holds a lone surrogate";

}  // namespace

std::optional<std::string> unwritable_key(std::string_view key) {
  if (!base::text::is_valid_utf8(key)) return std::string("not valid UTF-8");
  return std::nullopt;
}

std::string format_store(const StoreEntries& entries) {
  base::JsonWriter file(base::JsonWriter::Layout::indented);
  // Laid out, a value takes about twice its compact text: room for that, so a large file is not moved as it grows.
  std::size_t size = 2;
  for (const auto& [key, value] : entries) size += key.size() + 2 * value.size() + 8;
  file.reserve(size);
  file.begin_object();
  // Re-reading each compact text lays nested values out level by level.
  for (const auto& [key, value] : entries) file.key(key).json_text(value);
  file.end_object();
  return file.take();
}

base::Result<StoreEntries, std::string> parse_store(std::string_view text) {
  auto document = base::read_json(text, base::JsonReadOptions{.validate_utf8 = true, .full_precision = true});
  if (!document) return base::err(std::move(document).error().reason);
  if (!document->IsObject()) return base::err(std::string("not a JSON object"));
  StoreEntries entries;
  for (const auto& member : std::as_const(*document).GetObject()) {
    std::string key(member.name.GetString(), member.name.GetStringLength());
    // The reader checks the bytes of the text but lets a lone low surrogate escape ("\udc00") through as
    // three bytes that are not UTF-8, which could not be written back. The reader bounds the nesting.
    if (unwritable_key(key) || unwritable_json(member.value, base::kMaxJsonDepth))
      return base::err(std::string(kLoneSurrogate));
    auto value = compact_json(member.value);
    if (!value) return base::err(std::string(kNumberTooLarge));
    entries.insert_or_assign(std::move(key), std::move(*value));
  }
  return entries;
}

}  // namespace fw::plugins

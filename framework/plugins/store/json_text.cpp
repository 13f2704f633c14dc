#include "framework/plugins/store/json_text.hpp"

#include "framework/text/utf8.hpp"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>
#include <vector>

namespace fw::plugins {
namespace {

bool is_utf8(const rapidjson::Value& text) {
  return text::is_valid_utf8(std::string_view(text.GetString(), text.GetStringLength()));
}

}  // namespace

std::optional<std::string> compact_json(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  // The writer refuses a number it cannot write, and the text stops there.
  if (!value.Accept(writer)) return std::nullopt;
  return std::string(buffer.GetString(), buffer.GetSize());
}

Result<std::string, std::string> storable_json(const rapidjson::Value& value, std::size_t max_depth) {
  // Each value still to look at, with its level (the value itself is level 1).
  std::vector<std::pair<const rapidjson::Value*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [at, level] = pending.back();
    pending.pop_back();
    if (at->IsString() && !is_utf8(*at)) return err(std::string("not valid UTF-8"));
    if (!at->IsObject() && !at->IsArray()) continue;
    if (level > max_depth)
      return err(fmt::format("nested deeper than {} levels, the most a store keeps", max_depth));
    if (at->IsArray()) {
      for (const auto& item : at->GetArray()) pending.emplace_back(&item, level + 1);
      continue;
    }
    for (const auto& member : at->GetObject()) {
      if (!is_utf8(member.name)) return err(std::string("not valid UTF-8"));
      pending.emplace_back(&member.value, level + 1);
    }
  }
  // Bounded by `max_depth` now, the writer's recursion is too.
  auto text = compact_json(value);
  if (!text) return err(std::string(kNumberTooLarge));
  return std::move(*text);
}

rapidjson::Document parse_json(std::string_view text) {
  rapidjson::Document document;
  document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
  return document;
}

}  // namespace fw::plugins

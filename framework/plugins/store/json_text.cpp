/*
 * Converts between rapidjson values and the compact text a store keeps. unwritable_json checks
 * UTF-8 and depth with an explicit stack, compact_json writes the text, and storable_json runs the
 * check first so that the writer only ever sees a value of bounded depth.
 */
#include "framework/plugins/store/json_text.hpp"

#include "base/json/json_writer.hpp"
#include "base/text/utf8.hpp"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace fw::plugins {
namespace {

bool is_utf8(const rapidjson::Value& text) {
  return base::text::is_valid_utf8(std::string_view(text.GetString(), text.GetStringLength()));
}

}  // namespace

std::optional<std::string> compact_json(const rapidjson::Value& value) {
  base::JsonWriter writer;
  // The writer refuses a number it cannot write, and the text stops there.
  if (!writer.value(value).ok()) return std::nullopt;
  return writer.take();
}

// The level limits containers only, so a scalar one level below max_depth passes: with max_depth
// 2, [[1]] is accepted, while [[[1]]] fails at its third array.
std::optional<std::string> unwritable_json(const rapidjson::Value& value, std::size_t max_depth) {
  // Each value still to look at, with its level.
  std::vector<std::pair<const rapidjson::Value*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [at, level] = pending.back();
    pending.pop_back();
    if (at->IsString() && !is_utf8(*at)) return std::string("not valid UTF-8");
    if (!at->IsObject() && !at->IsArray()) continue;
    if (level > max_depth) return fmt::format("nested deeper than {} levels, the most a store keeps", max_depth);
    if (at->IsArray()) {
      for (const auto& item : at->GetArray()) pending.emplace_back(&item, level + 1);
      continue;
    }
    // Member names are checked when their object is opened; the values wait on the stack until
    // popped.
    for (const auto& member : at->GetObject()) {
      if (!is_utf8(member.name)) return std::string("not valid UTF-8");
      pending.emplace_back(&member.value, level + 1);
    }
  }
  return std::nullopt;
}

base::Result<std::string, std::string> storable_json(const rapidjson::Value& value, std::size_t max_depth) {
  if (auto problem = unwritable_json(value, max_depth)) return base::err(std::move(*problem));
  // Bounded by `max_depth` now, the writer's recursion is too.
  auto text = compact_json(value);
  // After the check above, only a number that cannot be written can make the writer fail here.
  if (!text) return base::err(std::string(kNumberTooLarge));
  return std::move(*text);
}

rapidjson::Document parse_json(std::string_view text) {
  rapidjson::Document document;
  // Iterative parsing keeps deep input off the call stack; full precision keeps doubles as
  // written.
  document.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
  return document;
}

}  // namespace fw::plugins

/*
 * Turns rapidjson byte offsets into " at line L column C" texts and checks that only whitespace
 * follows the first JSON value.
 */
#include "nimbrel-model/src/json_position.hpp"

#include <rapidjson/error/en.h>

#include <algorithm>

namespace nimbrel_model {

std::string position_suffix(std::string_view text, std::size_t consumed) {
  // The count is clamped so an offset past the end cannot make substr throw.
  consumed = std::min(consumed, text.size());
  const std::string_view seen = text.substr(0, consumed);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(seen.begin(), seen.end(), '\n'));
  const std::size_t last_newline = seen.rfind('\n');
  const std::size_t column = last_newline == std::string_view::npos ? consumed : consumed - last_newline - 1;
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

std::string syntax_error_text(std::string_view text, const rapidjson::ParseResult& result) {
  std::string words = rapidjson::GetParseError_En(result.Code());
  if (!words.empty() && words.back() == '.') words.pop_back();
  const std::size_t offset = result.Offset();
  return words + position_suffix(text, offset < text.size() ? offset + 1 : text.size());
}

base::Result<void, std::string> check_trailing(std::string_view text, std::size_t consumed) {
  for (std::size_t i = consumed; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    return base::err("trailing characters" + position_suffix(text, i + 1));
  }
  return {};
}

}  // namespace nimbrel_model

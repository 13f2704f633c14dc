#pragma once
// A compact JSON object writer: members in the order they are added, no spaces, strings escaped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrel_model {

// A JSON string literal: ", \ and control characters escaped, other characters as UTF-8 (an ill-formed byte
// becomes U+FFFD, so the output is always valid JSON).
std::string json_quoted(std::string_view text);

class CompactObject {
 public:
  CompactObject& text(std::string_view key, std::string_view value);
  CompactObject& optional_text(std::string_view key, const std::optional<std::string>& value);  // none: null
  CompactObject& boolean(std::string_view key, bool value);
  CompactObject& integer(std::string_view key, std::int32_t value);
  std::string finish();

 private:
  void key(std::string_view name);
  std::string out_ = "{";
};

}  // namespace nimbrel_model

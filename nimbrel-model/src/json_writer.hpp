#pragma once
// A compact JSON object writer: members in the order they are added, no spaces, strings escaped
// (fw::json_string).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrel_model {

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

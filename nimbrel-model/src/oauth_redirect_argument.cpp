// The reader of the command argument "oauthRedirect", from the JSON value the command bridge delivers.
// Its errors carry no position: the value was already parsed.

#include "base/json/value_description.hpp"
#include "base/text/utf8.hpp"
#include "nimbrel-model/src/reader_errors.hpp"
#include "nimbrel-model/src/records.hpp"

#include <array>

namespace nimbrel_model {

namespace json = base::json;

namespace {

constexpr std::string_view kExpecting = "struct OauthRedirect";
constexpr std::string_view kLengthText = "struct OauthRedirect with 4 elements";
constexpr std::string_view kFewerElements = "fewer elements in array";
// This order is also the position of each value in the array form and the index that set_field
// switches on.
constexpr std::array<std::string_view, 4> kFields{"code", "scope", "authuser", "prompt"};

// The bytes are checked as UTF-8 because rapidjson can decode a lone surrogate escape into bytes
// that are not valid UTF-8.
base::Result<std::string, std::string> required_string(const rapidjson::Value& v) {
  if (!v.IsString()) return base::err(json::invalid_type(json::describe(v), "a string"));
  std::string text(v.GetString(), v.GetStringLength());
  if (!base::text::is_valid_utf8(text)) return base::err(std::string(kLoneSurrogate));
  return text;
}

// Null reads as absent; every other type must be a string.
base::Result<std::optional<std::string>, std::string> optional_string(const rapidjson::Value& v) {
  if (v.IsNull()) return std::optional<std::string>();
  auto text = required_string(v);
  if (!text) return base::err(std::move(text).error());
  return std::optional<std::string>(std::move(*text));
}

// Puts the value of field `index` into the record.
base::Result<void, std::string> set_field(OauthRedirect& r, std::size_t index, const rapidjson::Value& v) {
  switch (index) {
    case 0: {
      auto code = optional_string(v);
      if (!code) return base::err(std::move(code).error());
      r.code = std::move(*code);
      return {};
    }
    case 1: {
      auto scope = optional_string(v);
      if (!scope) return base::err(std::move(scope).error());
      r.scope = std::move(*scope);
      return {};
    }
    case 2: {
      auto authuser = read_i32(v);
      if (!authuser) return base::err(std::move(authuser).error());
      r.authuser = *authuser;
      return {};
    }
    // Only index 3, prompt, reaches this branch; it is a required string, so null is refused here.
    default: {
      auto prompt = required_string(v);
      if (!prompt) return base::err(std::move(prompt).error());
      r.prompt = std::move(*prompt);
      return {};
    }
  }
}

// Unknown keys are skipped, and code and scope may be left out. authuser is checked for absence
// before prompt, so {} reports authuser. A bad value stops the read at the first such member in
// the order the object holds them.
base::Result<OauthRedirect, std::string> read_object(const rapidjson::Value& value) {
  OauthRedirect record;
  std::array<bool, 4> seen{};
  for (const auto& member : value.GetObject()) {
    const std::string_view key(member.name.GetString(), member.name.GetStringLength());
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (kFields[i] != key) continue;
      // A known field given twice is refused as soon as its second copy is met.
      if (seen[i]) return base::err(duplicate_field(key));
      seen[i] = true;
      if (auto set = set_field(record, i, member.value); !set) return base::err(set.error());
    }
  }
  if (!seen[2]) return base::err(missing_field("authuser"));
  if (!seen[3]) return base::err(missing_field("prompt"));
  return record;
}

// The values are read in order before the length is judged, so [1] fails on the type of its first
// value, not on being short.
base::Result<OauthRedirect, std::string> read_array(const rapidjson::Value& value) {
  OauthRedirect record;
  const auto array = value.GetArray();
  const std::size_t size = array.Size();
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    // Here i equals the array size, so the reported length is the real number of elements:
    // ["c","s",0] gives "invalid length 3".
    if (i >= size) return base::err(invalid_length(i, kLengthText));
    if (auto set = set_field(record, i, array[static_cast<rapidjson::SizeType>(i)]); !set)
      return base::err(set.error());
  }
  // Extra elements are reported only after all four values were read; a bad value among the first
  // four is reported instead.
  if (size > kFields.size()) return base::err(invalid_length(size, kFewerElements));
  return record;
}

}  // namespace

// An object reads by key and an array by position; any other top-level value is an invalid type
// against kExpecting.
base::Result<OauthRedirect, std::string> read_oauth_redirect_argument(const rapidjson::Value& value) {
  if (value.IsObject()) return read_object(value);
  if (value.IsArray()) return read_array(value);
  return base::err(json::invalid_type(json::describe(value), kExpecting));
}

}  // namespace nimbrel_model

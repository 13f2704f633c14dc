// The reader of OauthRedirect from the query of the provider's redirect URL.

#include "base/json/value_description.hpp"
#include "base/text/utf8.hpp"
#include "nimbrel-model/src/form_decode.hpp"
#include "nimbrel-model/src/reader_errors.hpp"
#include "nimbrel-model/src/records.hpp"

#include <array>
#include <limits>

namespace nimbrel_model {

namespace json = base::json;

namespace {

constexpr std::array<std::string_view, 4> kFields{"code", "scope", "authuser", "prompt"};
constexpr std::size_t kAuthuser = 2;
constexpr std::size_t kPrompt = 3;

int field_index(std::string_view key) {
  for (std::size_t i = 0; i < kFields.size(); ++i)
    if (kFields[i] == key) return static_cast<int>(i);
  return -1;
}

// A decimal integer with an optional sign and nothing else, within the signed 32-bit range.
base::Result<std::int32_t, std::string> parse_i32(std::string_view text) {
  auto failed = [](std::string_view reason) {
    return base::err(std::string("invalid value for field `authuser`: ") + std::string(reason));
  };
  if (text.empty()) return failed("cannot parse integer from empty string");
  bool negative = false;
  std::string_view digits = text;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return failed("invalid digit found in string");
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return failed("invalid digit found in string");
    value = value * 10 + (c - '0');
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
      return failed(negative ? "number too small to fit in target type" : "number too large to fit in target type");
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return failed("number too large to fit in target type");
  return static_cast<std::int32_t>(value);
}

}  // namespace

base::Result<OauthRedirect, std::string> read_oauth_redirect_query(std::string_view query) {
  // First pass, as the query-string reader parses: decode every key and value, refuse ill-formed UTF-8 and a
  // record key given twice (also in a bracketed form).
  struct Entry {
    int field;
    bool nested;  // written with brackets: a nested value, never a text
    std::string value;
  };
  std::vector<Entry> entries;
  std::array<bool, 4> seen{};
  for (const auto& [raw_key, raw_value] : split_query(query)) {
    const std::size_t bracket = raw_key.find('[');
    const std::string key = form_decode(raw_key.substr(0, bracket));
    std::string value = form_decode(raw_value);
    if (!base::text::is_valid_utf8(key) || !base::text::is_valid_utf8(value) ||
        !base::text::is_valid_utf8(form_decode(raw_key)))
      return base::err(std::string("invalid UTF-8 in query string"));
    const int field = field_index(key);
    if (field < 0) continue;
    if (seen[static_cast<std::size_t>(field)]) return base::err(duplicate_field(key));
    seen[static_cast<std::size_t>(field)] = true;
    entries.push_back({field, bracket != std::string_view::npos, std::move(value)});
  }

  // Second pass: the record's fields in the order they came.
  OauthRedirect record;
  for (Entry& entry : entries) {
    const auto index = static_cast<std::size_t>(entry.field);
    if (entry.nested)
      return base::err(json::invalid_type(json::describe_map(), index == kAuthuser ? "i32" : "a string"));
    switch (index) {
      case 0: record.code = std::move(entry.value); break;
      case 1: record.scope = std::move(entry.value); break;
      case kAuthuser: {
        auto authuser = parse_i32(entry.value);
        if (!authuser) return base::err(std::move(authuser).error());
        record.authuser = *authuser;
        break;
      }
      default: record.prompt = std::move(entry.value); break;
    }
  }
  if (!seen[kAuthuser]) return base::err(missing_field("authuser"));
  if (!seen[kPrompt]) return base::err(missing_field("prompt"));
  return record;
}

}  // namespace nimbrel_model

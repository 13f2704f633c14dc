/*
 * Maps each ErrorCode to its long and short texts and to and from its integer value, using one
 * 17-row table that is searched linearly. The value lookups and the JSON reader rely on the same
 * table, so a value without a row is rejected with a text that lists the accepted values in table
 * order. message logs the requested language at debug level and returns the long text whatever the
 * language.
 */
#include "nimbrel-model/src/error_codes.hpp"

#include "base/log/log.hpp"
#include "base/text/debug_quoted.hpp"
#include "nimbrel-model/src/reader_errors.hpp"

#include <array>
#include <limits>

namespace nimbrel_model {
namespace {

// One row of the table: a code and its two static texts, which may differ, e.g. InputError has
// "Input error." and "Input error".
struct Row {
  ErrorCode code;
  std::string_view long_text;
  std::string_view short_text;
};

// In declaration order, which is also ascending by value.
constexpr std::array<Row, 17> kRows{{
    {ErrorCode::Unknown, "Unknown error.", "Unknown error."},
    {ErrorCode::ParseError, "Parse error.", "Parse error."},
    {ErrorCode::NetworkError, "Network error. Please check your internet connection and try again.",
     "Network error. Please check your internet connection and try again."},
    {ErrorCode::InputError, "Input error.", "Input error"},
    {ErrorCode::MissingConfig, "Missing config.", "Missing config file. Please regenerate with 'nimb init'."},
    {ErrorCode::Cancel, "Cancelled operation.", "Cancel operation."},
    {ErrorCode::Unauthorized, "Unauthorized access.", "Unauthorized access."},
    {ErrorCode::InvalidParams, "Invalid parameters.", "Invalid params."},
    {ErrorCode::EmailNotFound, "Email not found.", "Email not found."},
    {ErrorCode::EmailUnverified, "Email not verified.", "Email unverified."},
    {ErrorCode::EmailConfirmationFailed, "Email confirmation failed.", "Email confirmation failed."},
    {ErrorCode::PasswordNotSet, "Password is not set.", "Password is unset."},
    {ErrorCode::GithubNotLinked, "GitHub email is not connected.", "GitHub email is not connected."},
    {ErrorCode::EmailAlreadyExist, "Email already exists.", "Email already exists."},
    {ErrorCode::InvalidPassword, "Invalid password.", "Invalid password."},
    {ErrorCode::ProjectNotFound, "Project not found.", "Project not found."},
    {ErrorCode::UnsupportedRunner, "Unsupported runner.", "Runner not supported."},
}};

// Both text lookups go through this linear search; a value cast to ErrorCode that matches no
// member falls back to the Unknown row.
const Row& row(ErrorCode code) {
  for (const Row& r : kRows)
    if (r.code == code) return r;
  return kRows[0];  // unreachable: every member has a row
}

// Builds "0, 1, 2, ..., 2001" from the rows in table order; the first value gets no separator
// because text is still empty then.
std::string one_of_text() {
  std::string text;
  for (const Row& r : kRows) {
    if (!text.empty()) text += ", ";
    text += std::to_string(static_cast<std::int32_t>(r.code));
  }
  return text;
}

}  // namespace

std::string_view long_message(ErrorCode code) { return row(code).long_text; }

std::string_view short_message(ErrorCode code) { return row(code).short_text; }

std::string_view message(ErrorCode code, std::optional<std::string> language) {
  // Renders the language like a debug print of an optional: "None", or Some with the quoted text,
  // e.g. "en" gives Some("en").
  std::string shown = language ? "Some(" + base::text::debug_quoted(*language) + ")" : std::string("None");
  base::log::debug(kErrorCodesTarget, "Language code: {}, {}", shown, short_message(code));
  return long_message(code);
}

std::optional<ErrorCode> error_code_from_value(std::int64_t value) {
  for (const Row& r : kRows)
    if (static_cast<std::int64_t>(r.code) == value) return r.code;
  return std::nullopt;
}

base::Result<ErrorCode, std::string> error_code_from_i32(std::int32_t value) {
  if (auto code = error_code_from_value(value)) return *code;
  // Built on the first rejection and reused after that; initialization of a function-local static
  // is thread-safe.
  static const std::string one_of = one_of_text();
  return base::err("invalid value: " + std::to_string(value) + ", expected one of: " + one_of);
}

base::Result<ErrorCode, std::string> read_error_code(const rapidjson::Value& value) {
  // read_i32 rejects non-integers and integers outside 32 bits with its own text. Only an in-range
  // integer reaches the membership check, e.g. 6 gives "invalid value: 6, expected one of: ...".
  auto integer = read_i32(value);
  if (!integer) return base::err(std::move(integer).error());
  return error_code_from_i32(*integer);
}

std::string write_error_code(ErrorCode code) { return std::to_string(static_cast<std::int32_t>(code)); }

}  // namespace nimbrel_model

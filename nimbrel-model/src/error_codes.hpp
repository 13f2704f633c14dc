#pragma once
// The maker's numbered error codes: each travels as a plain JSON integer inside an ErrorResponse and has a
// long message (put into the error replies the request helper makes) and a short text form.

#include "base/core/result.hpp"

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrel_model {

enum class ErrorCode : std::int32_t {
  Unknown = 0,
  ParseError = 1,
  NetworkError = 2,
  InputError = 3,
  MissingConfig = 4,
  Cancel = 5,
  Unauthorized = 100,
  InvalidParams = 101,
  EmailNotFound = 1000,
  EmailUnverified = 1001,
  EmailConfirmationFailed = 1002,
  PasswordNotSet = 1003,
  GithubNotLinked = 1004,
  EmailAlreadyExist = 1005,
  InvalidPassword = 1006,
  ProjectNotFound = 2000,
  UnsupportedRunner = 2001,
};

// The log target of this module.
inline constexpr std::string_view kErrorCodesTarget = "nimbrel_model::error_codes";

// The code's long message, e.g. "Parse error." (static text).
std::string_view long_message(ErrorCode code);

// The code's short text form, e.g. "Input error" (static text).
std::string_view short_message(ErrorCode code);

// The long message. Logs at debug level "Language code: <None | Some("..")>, <short message>"; the
// language has no other effect.
std::string_view message(ErrorCode code, std::optional<std::string> language);

// The member with this value, if any.
std::optional<ErrorCode> error_code_from_value(std::int64_t value);

// The member with this value, or the error "invalid value: <value>, expected one of: 0, 1, ..., 2001".
base::Result<ErrorCode, std::string> error_code_from_i32(std::int32_t value);

// Reads a code from a JSON value: a signed 32-bit integer that is one of the 17 values.
base::Result<ErrorCode, std::string> read_error_code(const rapidjson::Value& value);

// The code's JSON form: its decimal value, e.g. "2".
std::string write_error_code(ErrorCode code);

}  // namespace nimbrel_model

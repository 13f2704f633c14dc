#pragma once
// The records the sign-in exchanges with the provider and the page, with their JSON readers and writers
// and the URL query form of OauthRedirect.
//
// Reader errors from a JSON text end with " at line L column C": L counts from 1, C is the number of bytes
// of that line up to and including the last byte the reader had looked at when it found the error.

#include "base/core/result.hpp"
#include "nimbrel-model/src/error_codes.hpp"

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrel_model {

// The signed-in user's profile; every field is required when read.
struct UserInfo {
  std::string id;
  std::string email;
  bool verified_email = false;
  std::string name;
  std::string given_name;
  std::string family_name;
  std::string picture;
  bool operator==(const UserInfo&) const = default;
};

// The token endpoint's reply.
struct TokenResponse {
  std::string access_token;
  std::int32_t expires_in = 0;
  std::optional<std::string> refresh_token;
  std::optional<std::string> refresh_token_expires_in;  // a string, not a number
  std::string scope;
  std::string token_type;
  bool operator==(const TokenResponse&) const = default;
};

// The query of the provider's redirect.
struct OauthRedirect {
  std::optional<std::string> code;
  std::optional<std::string> scope;
  std::int32_t authuser = 0;
  std::string prompt;
  bool operator==(const OauthRedirect&) const = default;
};

// An error reply; its JSON form is the bare object {"error_code":<int>,"message":"..."}.
struct ErrorResponse {
  ErrorCode error_code = ErrorCode::Unknown;
  std::string message;
  bool operator==(const ErrorResponse&) const = default;
};

// Readers of a whole JSON text (one value, whitespace around it allowed), object or array form.
base::Result<UserInfo, std::string> read_user_info(std::string_view json);
base::Result<TokenResponse, std::string> read_token_response(std::string_view json);
// Object form only; any mismatch gives "data did not match any variant of untagged enum ErrorResponse".
base::Result<ErrorResponse, std::string> read_error_response(std::string_view json);

// Reads the command argument "oauthRedirect" (object or array form); errors carry no position.
base::Result<OauthRedirect, std::string> read_oauth_redirect_argument(const rapidjson::Value& value);

// Reads the query text of a redirect URL (after "?", without the fragment).
base::Result<OauthRedirect, std::string> read_oauth_redirect_query(std::string_view query);

// Compact JSON writers: members in declaration order, none as null.
std::string user_info_response_body(const UserInfo& user);
std::string token_response_body(const TokenResponse& token);
std::string write_oauth_redirect(const OauthRedirect& redirect);
std::string write_error_response(const ErrorResponse& error);

}  // namespace nimbrel_model

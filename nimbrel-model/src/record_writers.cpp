// The compact JSON writers of the records.

#include "base/json/json_writer.hpp"
#include "nimbrel-model/src/records.hpp"

namespace nimbrel_model {

// Writes the seven fields in struct order. The output is therefore a valid object-form input for
// read_user_info, and for kUserRecord it equals the test's kUser.
std::string user_info_response_body(const UserInfo& user) {
  return base::JsonWriter()
      .begin_object()
      .key("id")
      .string(user.id)
      .key("email")
      .string(user.email)
      .key("verified_email")
      .boolean(user.verified_email)
      .key("name")
      .string(user.name)
      .key("given_name")
      .string(user.given_name)
      .key("family_name")
      .string(user.family_name)
      .key("picture")
      .string(user.picture)
      .end_object()
      .take();
}

// optional_string writes null for an absent token field. read_token_response accepts null there,
// so an absent value reads back as nullopt.
std::string token_response_body(const TokenResponse& token) {
  return base::JsonWriter()
      .begin_object()
      .key("access_token")
      .string(token.access_token)
      .key("expires_in")
      .integer(token.expires_in)
      .key("refresh_token")
      .optional_string(token.refresh_token)
      .key("refresh_token_expires_in")
      .optional_string(token.refresh_token_expires_in)
      .key("scope")
      .string(token.scope)
      .key("token_type")
      .string(token.token_type)
      .end_object()
      .take();
}

// Absent code or scope is written as null; authuser is written as a plain integer, negative values
// included.
std::string write_oauth_redirect(const OauthRedirect& redirect) {
  return base::JsonWriter()
      .begin_object()
      .key("code")
      .optional_string(redirect.code)
      .key("scope")
      .optional_string(redirect.scope)
      .key("authuser")
      .integer(redirect.authuser)
      .key("prompt")
      .string(redirect.prompt)
      .end_object()
      .take();
}

// The error code is inserted with raw(), so its text from write_error_code appears unquoted as the
// member's value.
std::string write_error_response(const ErrorResponse& error) {
  return base::JsonWriter()
      .begin_object()
      .key("error_code")
      .raw(write_error_code(error.error_code))
      .key("message")
      .string(error.message)
      .end_object()
      .take();
}

}  // namespace nimbrel_model

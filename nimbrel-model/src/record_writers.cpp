// The compact JSON writers of the records.

#include "nimbrel-model/src/json_writer.hpp"
#include "nimbrel-model/src/records.hpp"

namespace nimbrel_model {

std::string user_info_response_body(const UserInfo& user) {
  return CompactObject()
      .text("id", user.id)
      .text("email", user.email)
      .boolean("verified_email", user.verified_email)
      .text("name", user.name)
      .text("given_name", user.given_name)
      .text("family_name", user.family_name)
      .text("picture", user.picture)
      .finish();
}

std::string token_response_body(const TokenResponse& token) {
  return CompactObject()
      .text("access_token", token.access_token)
      .integer("expires_in", token.expires_in)
      .optional_text("refresh_token", token.refresh_token)
      .optional_text("refresh_token_expires_in", token.refresh_token_expires_in)
      .text("scope", token.scope)
      .text("token_type", token.token_type)
      .finish();
}

std::string write_oauth_redirect(const OauthRedirect& redirect) {
  return CompactObject()
      .optional_text("code", redirect.code)
      .optional_text("scope", redirect.scope)
      .integer("authuser", redirect.authuser)
      .text("prompt", redirect.prompt)
      .finish();
}

std::string write_error_response(const ErrorResponse& error) {
  return CompactObject()
      .integer("error_code", static_cast<std::int32_t>(error.error_code))
      .text("message", error.message)
      .finish();
}

}  // namespace nimbrel_model

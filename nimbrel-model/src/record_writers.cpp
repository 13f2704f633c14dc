// The compact JSON writers of the records.

#include "framework/text/utf8.hpp"
#include "nimbrel-model/src/json_writer.hpp"
#include "nimbrel-model/src/records.hpp"

#include <fmt/format.h>

namespace nimbrel_model {

std::string json_quoted(std::string_view raw) {
  const std::string text = fw::text::is_valid_utf8(raw) ? std::string(raw) : fw::text::utf8_lossy(raw);
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        else
          out += c;
    }
  }
  out += '"';
  return out;
}

void CompactObject::key(std::string_view name) {
  if (out_.size() > 1) out_ += ',';
  out_ += json_quoted(name);
  out_ += ':';
}

CompactObject& CompactObject::text(std::string_view name, std::string_view value) {
  key(name);
  out_ += json_quoted(value);
  return *this;
}

CompactObject& CompactObject::optional_text(std::string_view name, const std::optional<std::string>& value) {
  key(name);
  out_ += value ? json_quoted(*value) : std::string("null");
  return *this;
}

CompactObject& CompactObject::boolean(std::string_view name, bool value) {
  key(name);
  out_ += value ? "true" : "false";
  return *this;
}

CompactObject& CompactObject::integer(std::string_view name, std::int32_t value) {
  key(name);
  out_ += std::to_string(value);
  return *this;
}

std::string CompactObject::finish() {
  out_ += '}';
  return std::move(out_);
}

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

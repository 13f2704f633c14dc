/*
 * Reads the sign-in settings on every call and rejects with the error's plain text if they cannot
 * be read. Otherwise it records a new sign-in in sign_ins and resolves at once with the consent
 * URL as a JSON string.
 */
#include "src/sign_in/command_get_consent_url.hpp"

#include "nimbrel-networking-account/src/oauth/begin_sign_in.hpp"
#include "src/sign_in/sign_in_settings.hpp"

namespace quorvane::sign_in {

void command_get_consent_url(nimbrel_networking_account::oauth::SignInSessions& sign_ins, std::string redirect_uri,
                             fw::Responder responder) {
  auto settings = load_sign_in_settings();
  if (!settings) return responder.reject_text(settings.error());
  std::string url = nimbrel_networking_account::oauth::begin_google_sign_in(
      sign_ins, settings->client_id, std::move(redirect_uri), settings->authorization_endpoint);
  responder.resolve(base::json_string(url));
}

}  // namespace quorvane::sign_in

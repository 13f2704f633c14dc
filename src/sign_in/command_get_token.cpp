/*
 * Exchanges an authorization code for tokens. It reads the settings, then hands get_token the
 * sign-in sessions, the token endpoint, the client id and secret, and the redirect. The
 * asynchronous callback resolves with the token response body or rejects with the written error
 * response.
 */
#include "src/sign_in/command_get_token.hpp"

#include "nimbrel-networking-account/src/oauth/get_token.hpp"
#include "src/sign_in/settings_failure.hpp"
#include "src/sign_in/sign_in_settings.hpp"

namespace quorvane::sign_in {

void command_get_token(nimbrel_networking_account::oauth::SignInSessions& sign_ins,
                       nimbrel_model::OauthRedirect oauth_redirect, fw::Responder responder) {
  auto settings = load_sign_in_settings();
  // Settings failures answer before any Network is built, so the provider receives no request.
  if (!settings) return responder.reject(settings_failure());
  nimbrel_network::Network network(settings->network());
  nimbrel_networking_account::oauth::get_token(
      network, sign_ins, settings->token_endpoint, {settings->client_id, settings->client_secret},
      std::move(oauth_redirect),
      [responder](base::Result<nimbrel_model::TokenResponse, nimbrel_model::ErrorResponse> result) mutable {
        // The responder is captured by copy, so the answer can still be sent after this function
        // has returned.
        if (result) return responder.resolve(nimbrel_model::token_response_body(result.value()));
        responder.reject(nimbrel_model::write_error_response(result.error()));
      });
}

}  // namespace quorvane::sign_in

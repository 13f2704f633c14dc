/*
 * Reads the sign-in settings, builds a Network from them and asks the configured userinfo endpoint
 * for the profile with the access token. The callback, run later by get_profile, resolves with the
 * user info body or rejects with the written error response.
 */
#include "src/sign_in/command_get_profile.hpp"

#include "nimbrel-networking-account/src/oauth/get_profile.hpp"
#include "src/sign_in/settings_failure.hpp"
#include "src/sign_in/sign_in_settings.hpp"

namespace quorvane::sign_in {

void command_get_profile(std::string access_token, fw::Responder responder) {
  auto settings = load_sign_in_settings();
  // Unreadable settings are rejected with the JSON error object from settings_failure, not with
  // the raw text that get_consent_url sends, and no request reaches the network.
  if (!settings) return responder.reject(settings_failure());
  nimbrel_network::Network network(settings->network());
  nimbrel_networking_account::oauth::get_profile(
      network, settings->userinfo_endpoint, std::move(access_token),
      [responder](base::Result<nimbrel_model::UserInfo, nimbrel_model::ErrorResponse> result) mutable {
        if (result) return responder.resolve(nimbrel_model::user_info_response_body(result.value()));
        responder.reject(nimbrel_model::write_error_response(result.error()));
      });
}

}  // namespace quorvane::sign_in

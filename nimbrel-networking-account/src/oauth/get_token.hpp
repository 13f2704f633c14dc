#pragma once
// The token exchange: trades the authorization code of the provider's redirect for tokens at the token
// endpoint (a JSON body with the client's credentials), through the network package's request helper.

#include "nimbrel-model/src/records.hpp"
#include "nimbrel-network/src/network.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace nimbrel_networking_account::oauth {

inline constexpr std::string_view kGetTokenTarget = "nimbrel_networking_account::oauth::get_token";
inline constexpr std::string_view kGoogleTokenEndpoint = "https://oauth2.googleapis.com/token";
// The redirect address sent when the code came through no sign-in this program started.
inline constexpr std::string_view kFallbackRedirectUri = "http://localhost:8000";

struct ClientCredentials {
  std::string client_id;
  std::string client_secret;
};

// The JSON body of the token request: client_id, client_secret, code (null when none), grant_type,
// redirect_uri and, when known, the PKCE code_verifier, in that order.
std::string token_request_body(const ClientCredentials& client, const std::optional<std::string>& code,
                               std::string_view redirect_uri, const std::optional<std::string>& code_verifier);

// Logs the call (the code redacted), takes the redirect address and verifier of the sign-in the code came
// through out of `sessions` before it returns (the fixed "http://localhost:8000" and no verifier when there is
// none), then POSTs the body to `token_endpoint`. `done` gets the TokenResponse or the ErrorResponse, on a
// network thread.
void get_token(const nimbrel_network::Network& network, SignInSessions& sessions, std::string token_endpoint,
               ClientCredentials client, nimbrel_model::OauthRedirect redirect,
               nimbrel_network::Completion<nimbrel_model::TokenResponse> done);

}  // namespace nimbrel_networking_account::oauth

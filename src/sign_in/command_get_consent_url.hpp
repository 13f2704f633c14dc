#pragma once
// The page command "get_consent_url": the provider's consent URL for a Google sign-in through the page's
// loopback redirect address.

#include "framework/plugin_api/invoke.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <string>

namespace quorvane::sign_in {

// Called with the argument "redirectUri" once it has been read. Starts the sign-in (its state and PKCE
// verifier are recorded in `sign_ins` for the redirect listener and the token exchange) and answers with the
// URL as a JSON string. Answers at once; fails (with the error's text) only when the settings cannot be read.
void command_get_consent_url(nimbrel_networking_account::oauth::SignInSessions& sign_ins, std::string redirect_uri,
                             fw::Responder responder);

}  // namespace quorvane::sign_in

#pragma once
// Starts a Google sign-in through a loopback redirect: draws the state and the PKCE verifier, records them
// with the redirect address in the given registry of sign-ins in progress, and gives the consent URL that
// carries the state and the verifier's challenge.

#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <string>

namespace nimbrel_networking_account::oauth {

std::string begin_google_sign_in(SignInSessions& sessions, std::string client_id, std::string redirect_uri,
                                 std::string authorization_endpoint);

}  // namespace nimbrel_networking_account::oauth

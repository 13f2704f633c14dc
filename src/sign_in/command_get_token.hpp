#pragma once
// The page command "get_token": exchanges the authorization code of the provider's redirect for tokens.

#include "framework/plugin_api/invoke.hpp"
#include "nimbrel-model/src/records.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

namespace quorvane::sign_in {

// Called with the argument "oauthRedirect" once it has been read. Returns at once, once it has taken the
// sign-in the code came through out of `sign_ins`: the exchange runs on a network thread, which answers with
// the TokenResponse as a JSON object, or fails with the ErrorResponse as a JSON object.
void command_get_token(nimbrel_networking_account::oauth::SignInSessions& sign_ins,
                       nimbrel_model::OauthRedirect oauth_redirect, fw::Responder responder);

}  // namespace quorvane::sign_in

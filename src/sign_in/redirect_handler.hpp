#pragma once
// The redirect handling of "start_server"'s listener: checks a reported redirect against the sign-in waiting
// on the listener's port and turns the sign-in's own redirect into the event "oauth_redirect_uri" for the page.
// Runs on the listener's thread.

#include "framework/loopback_listener/listener.hpp"
#include "framework/plugin_api/app_handle.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::sign_in {

// The event sent to every web view with the OauthRedirect read from the redirect URL.
inline constexpr std::string_view kRedirectEvent = "oauth_redirect_uri";

// What the listener on `port` does with a reported redirect URL. A report without the state issued in
// `sign_ins` for the sign-in on that port (no query, no URL at all, another state, or no sign-in there) is
// logged in one line, secrets redacted, and ignored: the listener keeps waiting. The sign-in's own redirect
// is logged (secrets redacted) and ends the listener: its query read, the code recorded there and the event
// emitted, or the reading's failure logged.
fw::loopback_listener::Verdict handle_redirect(const fw::AppHandle& app,
                                               nimbrel_networking_account::oauth::SignInSessions& sign_ins,
                                               const std::string& url, std::uint16_t port);

}  // namespace quorvane::sign_in

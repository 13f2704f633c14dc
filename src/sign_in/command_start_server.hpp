#pragma once
// The command "start_server": starts a loopback listener (framework/loopback_listener/) for the provider's
// redirect, which serves the completion page (completion_page.hpp) and hands the redirect it reports to
// handle_redirect (redirect_handler.hpp).

#include "framework/plugin_api/app_handle.hpp"
#include "framework/plugin_api/invoke.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <memory>

namespace quorvane::sign_in {

// Starts the listener on the first free port of 8000-8003 and answers the port as a JSON number. When none is
// free and a listener started here earlier still waits on one of them, the oldest such listener is ended,
// its sign-in forgotten, and its port taken. Otherwise fails with the bind error's text (a JSON string). The
// listener checks redirects against `sign_ins` and keeps it alive while it runs.
void command_start_server(fw::AppHandle app,
                          std::shared_ptr<nimbrel_networking_account::oauth::SignInSessions> sign_ins,
                          fw::Responder responder);

}  // namespace quorvane::sign_in

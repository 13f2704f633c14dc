#pragma once
// The command "start_server": starts a loopback listener for the provider's redirect, serves the completion
// page, and turns the reported redirect into the event "oauth_redirect_uri" for the page.

#include "framework/plugin/app_handle.hpp"
#include "framework/plugin/invoke.hpp"
#include "framework/plugins/oauth/listener.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::setup {

// The log target of the redirect handler.
inline constexpr std::string_view kStartServerTarget = "brenlo_lib::setup::command_start_server";

// The event sent to every web view with the OauthRedirect read from the redirect URL.
inline constexpr std::string_view kRedirectEvent = "oauth_redirect_uri";

// The page served for the browser's redirect request; its script reports the redirect URL back.
std::string_view completion_page();

// Starts the listener on the first free port of 8000-8003 and answers the port as a JSON number, or fails
// with the bind error's text (a JSON string).
void command_start_server(fw::AppHandle app, fw::Responder responder);

// What the listener on `port` does with a reported redirect URL: logs it (secrets redacted), reads its query,
// and when its state is the one issued for the sign-in on that port, emits the event. A redirect without
// that state is ignored and the listener keeps waiting.
fw::plugins::oauth::Verdict handle_redirect(const fw::AppHandle& app, const std::string& url, std::uint16_t port);

}  // namespace quorvane::setup

#pragma once
// The application's command handler: routes the page's four application commands, by exact name, each call to
// a task of its own on the framework's worker pool. Any other name is refused (the framework then answers
// "Command <name> not found").

#include "framework/plugin_api/app_handle.hpp"
#include "framework/plugin_api/invoke.hpp"
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <memory>

namespace quorvane {

// Takes the call when its name is exactly (byte for byte, case-sensitive, whole length) one of the four:
// starts its task and returns true at once. The task reads the call's arguments (answering the
// invalid-arguments text if one does not fit), runs the command and answers. The sign-in commands work on
// `sign_ins`: the consent URL records a sign-in there, the redirect listener checks and completes it, the
// token exchange takes it out.
bool invoke_handler(fw::Invoke&& call, const fw::AppHandle& app,
                    std::shared_ptr<nimbrel_networking_account::oauth::SignInSessions> sign_ins);

}  // namespace quorvane

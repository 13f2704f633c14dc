#pragma once
// The page command "get_profile": fetches the signed-in user's profile with an access token.

#include "framework/plugin_api/invoke.hpp"

#include <string>

namespace quorvane::sign_in {

// Called with the argument "accessToken" once it has been read. Returns at once: the request runs on
// a network thread, which answers with the UserInfo as a JSON object, or fails with the ErrorResponse as a
// JSON object.
void command_get_profile(std::string access_token, fw::Responder responder);

}  // namespace quorvane::sign_in

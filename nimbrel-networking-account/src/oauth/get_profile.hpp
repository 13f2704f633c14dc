#pragma once
// The profile request: fetches the signed-in user's profile from the provider's user-information endpoint
// with a bearer access token, through the network package's request helper.

#include "nimbrel-model/src/records.hpp"
#include "nimbrel-network/src/network.hpp"

#include <string>
#include <string_view>

namespace nimbrel_networking_account::oauth {

inline constexpr std::string_view kGetProfileTarget = "nimbrel_networking_account::oauth::get_profile";
inline constexpr std::string_view kGoogleUserinfoEndpoint = "https://www.googleapis.com/oauth2/v1/userinfo?alt=json";

// Logs the call (the token redacted), then GETs `userinfo_endpoint` with "Authorization: Bearer <token>".
// `done` gets the UserInfo or the ErrorResponse, on a network thread.
void get_profile(const nimbrel_network::Network& network, std::string userinfo_endpoint, std::string access_token,
                 nimbrel_network::Completion<nimbrel_model::UserInfo> done);

}  // namespace nimbrel_networking_account::oauth

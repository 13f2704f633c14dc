/*
 * Sends one GET to the user-information endpoint with the access token as a bearer header. It
 * hands the reply, read by read_user_info, to `done`, and only the redacted token reaches the log.
 */
#include "nimbrel-networking-account/src/oauth/get_profile.hpp"

#include "base/log/log.hpp"
#include "nimbrel-model/src/redact.hpp"

namespace nimbrel_networking_account::oauth {

void get_profile(const nimbrel_network::Network& network, std::string userinfo_endpoint, std::string access_token,
                 nimbrel_network::Completion<nimbrel_model::UserInfo> done) {
  base::log::debug(kGetProfileTarget, "Get profile with token: {}", nimbrel_model::redact_secret(access_token));
  auto request = nimbrel_network::PreparedRequest::get(std::move(userinfo_endpoint));
  request.header("Authorization", "Bearer " + access_token);
  network.send_request<nimbrel_model::UserInfo>(std::move(request), nimbrel_model::read_user_info, std::move(done));
}

}  // namespace nimbrel_networking_account::oauth

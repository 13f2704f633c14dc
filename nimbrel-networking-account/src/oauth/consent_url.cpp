/*
 * Puts together the authorization request for Google or Apple from fixed text and the
 * percent-encoded values.
 */
#include "nimbrel-networking-account/src/oauth/consent_url.hpp"

#include "base/text/percent_encoding.hpp"
#include "nimbrel-networking-account/src/oauth/random_text.hpp"

namespace nimbrel_networking_account::oauth {
namespace {

using base::text::percent_encode;

// The state and code challenge parameters are added only when they are not empty, and
// code_challenge_method=S256 only together with a challenge.
std::string google_url(const Google& google) {
  std::string url = google.authorization_endpoint;
  url += "?client_id=" + percent_encode(google.client_id);
  url += "&redirect_uri=" + percent_encode(google.redirect_uri);
  url += "&scope=email%20profile&response_type=code&access_type=offline";
  if (!google.state.empty()) url += "&state=" + percent_encode(google.state);
  if (!google.code_challenge.empty())
    url += "&code_challenge=" + percent_encode(google.code_challenge) + "&code_challenge_method=S256";
  return url;
}

// Apple always gets a state. Without one, each call draws a new UUID v4, so two URLs differ.
std::string apple_url(const Apple& apple) {
  std::string url = apple.authorization_endpoint;
  url += "?client_id=" + percent_encode(apple.client_id);
  url += "&redirect_uri=" + percent_encode(apple.redirect_uri);
  url += "&response_type=code&scope=email%20name&response_mode=form_post&state=";
  url += percent_encode(apple.state ? *apple.state : new_uuid_v4());
  return url;
}

}  // namespace

// The variant holds either Google or Apple, so anything that is not Google goes to the Apple
// branch.
std::string build_consent_url(OauthProvider provider) {
  if (auto* google = std::get_if<Google>(&provider)) return google_url(*google);
  return apple_url(std::get<Apple>(provider));
}

}  // namespace nimbrel_networking_account::oauth

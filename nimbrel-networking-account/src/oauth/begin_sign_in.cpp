/*
 * Ties the random state and the PKCE verifier to one Google sign-in.
 */
#include "nimbrel-networking-account/src/oauth/begin_sign_in.hpp"

#include "nimbrel-networking-account/src/oauth/consent_url.hpp"
#include "nimbrel-networking-account/src/oauth/pkce.hpp"
#include "nimbrel-networking-account/src/oauth/random_text.hpp"

namespace nimbrel_networking_account::oauth {

std::string begin_google_sign_in(SignInSessions& sessions, std::string client_id, std::string redirect_uri,
                                 std::string authorization_endpoint) {
  std::string state = random_url_safe_text(32);  // 256 bits
  std::string verifier = new_code_verifier();
  // redirect_uri and state are copied into the URL parameters here, because they are moved into
  // the session record on the next line. The verifier itself goes only into the session; the URL
  // carries just its challenge.
  Google google{std::move(client_id), redirect_uri, state, code_challenge_s256(verifier),
                std::move(authorization_endpoint)};
  sessions.begin(std::move(redirect_uri), std::move(state), std::move(verifier));
  return build_consent_url(std::move(google));
}

}  // namespace nimbrel_networking_account::oauth

/*
 * Sends the authorization-code exchange. get_token consumes the pending sign-in the code came
 * through to pick the redirect address and PKCE verifier, token_request_body writes them with the
 * client credentials as JSON, and the network helper posts the body and reads the reply. The
 * session is removed before the request goes out, so even a failed exchange cannot reuse it.
 */
#include "nimbrel-networking-account/src/oauth/get_token.hpp"

#include "base/json/json_writer.hpp"
#include "base/log/log.hpp"
#include "base/text/debug_quoted.hpp"
#include "nimbrel-model/src/redact.hpp"

namespace nimbrel_networking_account::oauth {

std::string token_request_body(const ClientCredentials& client, const std::optional<std::string>& code,
                               std::string_view redirect_uri, const std::optional<std::string>& code_verifier) {
  base::JsonWriter body;
  body.begin_object();
  body.key("client_id").string(client.client_id);
  body.key("client_secret").string(client.client_secret);
  // optional_string writes null for a missing code, giving "code":null rather than omitting the
  // key.
  body.key("code").optional_string(code);
  body.key("grant_type").string("authorization_code");
  body.key("redirect_uri").string(redirect_uri);
  // The key is left out entirely when there is no verifier, so the body then ends at redirect_uri.
  if (code_verifier) body.key("code_verifier").string(*code_verifier);
  return body.end_object().take();
}

void get_token(const nimbrel_network::Network& network, SignInSessions& sessions, std::string token_endpoint,
               ClientCredentials client, nimbrel_model::OauthRedirect redirect,
               nimbrel_network::Completion<nimbrel_model::TokenResponse> done) {
  base::log::debug(kGetTokenTarget, "Exchange code with token: {}",
                   redirect.code
                       ? "Some(" + base::text::debug_quoted(nimbrel_model::redact_secret(*redirect.code)) + ")"
                       : std::string("None"));
  std::string redirect_uri(kFallbackRedirectUri);
  std::optional<std::string> code_verifier;
  // Without a code there is nothing to match a session against, so the fallback address goes out.
  if (redirect.code) {
    if (auto sign_in = sessions.take_for_code(*redirect.code)) {
      redirect_uri = std::move(sign_in->redirect_uri);
      // An empty stored verifier counts as none, so no empty code_verifier key is sent.
      if (!sign_in->code_verifier.empty()) code_verifier = std::move(sign_in->code_verifier);
    }
  }
  auto request = nimbrel_network::PreparedRequest::post_json(
      std::move(token_endpoint), token_request_body(client, redirect.code, redirect_uri, code_verifier));
  network.send_request<nimbrel_model::TokenResponse>(std::move(request), nimbrel_model::read_token_response,
                                                     std::move(done));
}

}  // namespace nimbrel_networking_account::oauth

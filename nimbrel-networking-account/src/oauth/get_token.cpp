#include "nimbrel-networking-account/src/oauth/get_token.hpp"

#include "framework/log/log.hpp"
#include "framework/text/debug_quoted.hpp"
#include "nimbrel-model/src/redact.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace nimbrel_networking_account::oauth {
namespace {

void write_string(rapidjson::Writer<rapidjson::StringBuffer>& writer, std::string_view text) {
  writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

}  // namespace

std::string token_request_body(const ClientCredentials& client, const std::optional<std::string>& code,
                               std::string_view redirect_uri, const std::optional<std::string>& code_verifier) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("client_id");
  write_string(writer, client.client_id);
  writer.Key("client_secret");
  write_string(writer, client.client_secret);
  writer.Key("code");
  if (code) {
    write_string(writer, *code);
  } else {
    writer.Null();
  }
  writer.Key("grant_type");
  writer.String("authorization_code");
  writer.Key("redirect_uri");
  write_string(writer, redirect_uri);
  if (code_verifier) {
    writer.Key("code_verifier");
    write_string(writer, *code_verifier);
  }
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

void get_token(const nimbrel_network::Network& network, SignInSessions& sessions, std::string token_endpoint,
               ClientCredentials client, nimbrel_model::OauthRedirect redirect,
               nimbrel_network::Completion<nimbrel_model::TokenResponse> done) {
  fw::log::debug(kGetTokenTarget, "Exchange code with token: {}",
                 redirect.code ? "Some(" + fw::text::debug_quoted(nimbrel_model::redact_secret(*redirect.code)) + ")"
                               : std::string("None"));
  std::string redirect_uri(kFallbackRedirectUri);
  std::optional<std::string> code_verifier;
  if (redirect.code) {
    if (auto sign_in = sessions.take_for_code(*redirect.code)) {
      redirect_uri = std::move(sign_in->redirect_uri);
      if (!sign_in->code_verifier.empty()) code_verifier = std::move(sign_in->code_verifier);
    }
  }
  auto request = nimbrel_network::PreparedRequest::post_json(
      std::move(token_endpoint), token_request_body(client, redirect.code, redirect_uri, code_verifier));
  network.send_request<nimbrel_model::TokenResponse>(std::move(request), nimbrel_model::read_token_response,
                                                     std::move(done));
}

}  // namespace nimbrel_networking_account::oauth

#pragma once
// Writes the address of a provider's consent page: the OAuth 2.0 authorization request (RFC 6749,
// authorization-code grant) for Google or Apple. Values are percent-encoded where they are inserted; the
// fixed parts stand as written.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nimbrel_networking_account::oauth {

inline constexpr std::string_view kGoogleAuthorizationEndpoint = "https://accounts.google.com/o/oauth2/auth";
inline constexpr std::string_view kAppleAuthorizationEndpoint = "https://appleid.apple.com/auth/authorize";

struct Google {
  std::string client_id;
  std::string redirect_uri;
  // The loopback sign-in's protection (RFC 8252): a random state and the PKCE S256 challenge. An empty
  // value leaves its parameters out.
  std::string state{};
  std::string code_challenge{};
  std::string authorization_endpoint = std::string(kGoogleAuthorizationEndpoint);
};

struct Apple {
  std::string client_id;
  std::string redirect_uri;
  std::optional<std::string> state{};  // none: a new random UUID v4
  std::string authorization_endpoint = std::string(kAppleAuthorizationEndpoint);
};

using OauthProvider = std::variant<Google, Apple>;

// The consent URL. Cannot fail.
std::string build_consent_url(OauthProvider provider);

}  // namespace nimbrel_networking_account::oauth

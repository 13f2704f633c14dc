#pragma once
// Proof Key for Code Exchange (RFC 7636): the verifier a sign-in keeps and the S256 challenge the consent
// URL carries, so only the program that started a sign-in can exchange its code.

#include <string>
#include <string_view>

namespace nimbrel_networking_account::oauth {

// A new verifier: 32 random bytes in base64url, 43 characters of the unreserved set.
std::string new_code_verifier();

// BASE64URL(SHA256(ASCII(verifier))) without padding.
std::string code_challenge_s256(std::string_view verifier);

}  // namespace nimbrel_networking_account::oauth

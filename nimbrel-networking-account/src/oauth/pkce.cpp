/*
 * Makes PKCE values: a verifier of 32 random bytes in base64url, and its S256 challenge, the
 * 32-byte SHA-256 digest of the verifier encoded the same way, 43 characters.
 */
#include "nimbrel-networking-account/src/oauth/pkce.hpp"

#include "nimbrel-networking-account/src/oauth/random_text.hpp"

#include <openssl/sha.h>

namespace nimbrel_networking_account::oauth {

std::string new_code_verifier() { return random_url_safe_text(32); }

std::string code_challenge_s256(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64url(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace nimbrel_networking_account::oauth

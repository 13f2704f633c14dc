#pragma once
// Random values drawn from the operating system's cryptographic source (getrandom): version 4 UUIDs and
// URL-safe texts for the OAuth state and the PKCE verifier.

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrel_networking_account::oauth {

// A new random UUID (version 4, RFC 4122 variant) in its 36-character lower-case hyphenated form.
std::string new_uuid_v4();

// `byte_count` random bytes written in base64url without padding (RFC 4648, section 5).
std::string random_url_safe_text(std::size_t byte_count);

// Base64url without padding.
std::string base64url(std::string_view bytes);

}  // namespace nimbrel_networking_account::oauth

#pragma once
// Shows a secret in a log line without giving it away: its first four characters (only when it is long
// enough that they reveal little) and its length, e.g. "4/0A…(73 chars)".

#include <string>
#include <string_view>

namespace nimbrel_model {

// "abcd…(<n> chars)" for a secret of n >= 12 characters, "…(<n> chars)" for a shorter one.
std::string redact_secret(std::string_view secret);

// Whether a URL query or form key names a secret (code, state, access_token, refresh_token, id_token,
// code_verifier).
bool is_secret_key(std::string_view key);

// The URL with the values of secret keys in its query and fragment redacted; everything else unchanged.
std::string redact_url_secrets(std::string_view url);

}  // namespace nimbrel_model

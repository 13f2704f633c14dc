/*
 * Produces log-safe forms of secrets: a character count with at most the first four characters. In
 * URLs, only the values of secret keys in the query and the fragment are replaced, and all other
 * bytes are copied unchanged.
 */
#include "nimbrel-model/src/redact.hpp"

#include "base/text/utf8.hpp"
#include "nimbrel-model/src/form_decode.hpp"

#include <array>

namespace nimbrel_model {
namespace {

constexpr std::size_t kShownCharacters = 4;
// A secret of 12 characters shows its first four; one of 11 shows none.
constexpr std::size_t kShortestShown = 12;  // below this, four characters would give away too much

// The values of these keys are credentials, or let someone finish another's sign-in.
constexpr std::array<std::string_view, 6> kSecretKeys{"code",          "state",    "access_token",
                                                      "refresh_token", "id_token", "code_verifier"};

// Redacts the values of secret keys in "k=v&k=v" text.
void redact_pairs(std::string_view pairs, std::string& out) {
  bool first = true;
  while (true) {
    const std::size_t amp = pairs.find('&');
    const std::string_view piece = pairs.substr(0, amp);
    // Every '&' of the input is written back, empty pieces included, so the separators keep their
    // places.
    if (!first) out += '&';
    first = false;
    const std::size_t eq = piece.find('=');
    // The key is compared after form_decode. The value is form-decoded before redaction, so the
    // count is of decoded characters. A piece without '=' is copied as it is.
    if (eq != std::string_view::npos && is_secret_key(form_decode(piece.substr(0, eq)))) {
      out.append(piece.substr(0, eq + 1));
      out += redact_secret(form_decode(piece.substr(eq + 1)));
    } else {
      out.append(piece);
    }
    if (amp == std::string_view::npos) break;
    pairs.remove_prefix(amp + 1);
  }
}

}  // namespace

std::string redact_secret(std::string_view secret) {
  std::size_t characters = 0;
  std::size_t shown_bytes = 0;
  for (std::size_t pos = 0; pos < secret.size(); ++characters) {
    // An invalid byte can give a length of 0; taking at least 1 ensures the loop advances and
    // counts that byte as one character.
    const std::size_t n = std::max<std::size_t>(1, base::text::utf8_sequence_length(secret, pos));
    pos += n;
    // shown_bytes stops growing after the fourth character, so it marks where that character ends,
    // even when the characters are multi-byte.
    if (characters < kShownCharacters) shown_bytes = pos;
  }
  std::string out;
  // The shown prefix goes through utf8_lossy, so invalid bytes in it do not reach the log as they
  // are. An empty secret gives only the marker and "(0 chars)".
  if (characters >= kShortestShown) out = base::text::utf8_lossy(secret.substr(0, shown_bytes));
  out += "\xE2\x80\xA6(" + std::to_string(characters) + " chars)";
  return out;
}

bool is_secret_key(std::string_view key) {
  for (std::string_view secret : kSecretKeys)
    if (key == secret) return true;
  return false;
}

std::string redact_url_secrets(std::string_view url) {
  std::string out;
  // The fragment is split off first, so a '?' inside the fragment does not start a query. For
  // "/cb?code=abc&x=1#state=s", both the code value and the state value are redacted.
  const std::size_t hash = url.find('#');
  const std::string_view before_fragment = url.substr(0, hash);
  const std::size_t question = before_fragment.find('?');
  // The text up to and including the '?' is copied unchanged, or the whole part before the
  // fragment when there is no query.
  out.append(before_fragment.substr(0, question == std::string_view::npos ? before_fragment.size() : question + 1));
  if (question != std::string_view::npos) redact_pairs(before_fragment.substr(question + 1), out);
  if (hash != std::string_view::npos) {
    out += '#';
    redact_pairs(url.substr(hash + 1), out);
  }
  return out;
}

}  // namespace nimbrel_model

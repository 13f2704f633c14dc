#include "src/sign_in/redirect_handler.hpp"

#include "base/log/log.hpp"
#include "base/text/utf8.hpp"
#include "nimbrel-model/src/form_decode.hpp"
#include "nimbrel-model/src/records.hpp"
#include "nimbrel-model/src/redact.hpp"
#include "src/log_targets.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <vector>

namespace quorvane::sign_in {
namespace {

using fw::loopback_listener::Verdict;
using nimbrel_networking_account::oauth::SignInSessions;

struct CurlUrl {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlText {
  void operator()(char* text) const { curl_free(text); }
};

// The query of an absolute URL: none when it has no "?", an empty text for a bare "?".
base::Result<std::optional<std::string>, std::string> url_query(const std::string& url) {
  std::unique_ptr<CURLU, CurlUrl> parsed(curl_url());
  if (!parsed) return base::err(std::string(curl_url_strerror(CURLUE_OUT_OF_MEMORY)));
  if (CURLUcode rc =
          curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE))
    return base::err(std::string(curl_url_strerror(rc)));
  char* raw = nullptr;
  const CURLUcode rc = curl_url_get(parsed.get(), CURLUPART_QUERY, &raw, 0);
  std::unique_ptr<char, CurlText> query(raw);
  if (rc == CURLUE_NO_QUERY) return std::optional<std::string>();
  if (rc != CURLUE_OK) return base::err(std::string(curl_url_strerror(rc)));
  return std::optional<std::string>(query.get());
}

// The query's pairs decoded as a form, in order.
std::vector<std::pair<std::string, std::string>> form_pairs(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& [key, value] : nimbrel_model::split_query(query))
    pairs.emplace_back(base::text::utf8_lossy(nimbrel_model::form_decode(key)),
                       base::text::utf8_lossy(nimbrel_model::form_decode(value)));
  return pairs;
}

// Compares without stopping at the first difference, so the time taken tells nothing about the state
// (its length is no secret).
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// Whether the query carries exactly one state and it is `issued`.
bool carries_state(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view issued) {
  std::vector<std::string_view> states;
  for (const auto& [key, value] : pairs)
    if (key == "state") states.push_back(value);
  return states.size() == 1 && !issued.empty() && same_secret(states.front(), issued);
}

}  // namespace

Verdict handle_redirect(const fw::AppHandle& app, SignInSessions& sign_ins, const std::string& url,
                        std::uint16_t port) {
  // Any local process can report to the listener. Only the state issued for the sign-in on this port is
  // looked at before the report is taken: whatever else does not belong to that sign-in gets one line and
  // leaves the listener waiting for the browser's redirect.
  const std::optional<nimbrel_networking_account::oauth::PendingSignIn> pending = sign_ins.for_port(port);
  if (!pending) {
    base::log::error(log_targets::kStartServer,
                     "No sign-in is waiting for a redirect on port {}; the redirect is ignored: {}", port,
                     nimbrel_model::redact_url_secrets(url));
    return Verdict::KeepListening;
  }
  const auto query = url_query(url);
  const auto pairs =
      query && query->has_value() ? form_pairs(**query) : std::vector<std::pair<std::string, std::string>>();
  if (!carries_state(pairs, pending->state)) {
    base::log::error(log_targets::kStartServer,
                     "The redirect's state does not match the one issued for this sign-in; the redirect is ignored: {}",
                     nimbrel_model::redact_url_secrets(url));
    return Verdict::KeepListening;
  }

  // The sign-in's own redirect (a state implies a URL with a query): taken, whether its query reads or not.
  base::log::debug(log_targets::kStartServer, "Received URL: {}", nimbrel_model::redact_url_secrets(url));
  for (const auto& [key, value] : pairs)
    base::log::debug(log_targets::kStartServer, "{} = {}", key,
                     nimbrel_model::is_secret_key(key) ? nimbrel_model::redact_secret(value) : value);

  auto redirect = nimbrel_model::read_oauth_redirect_query(**query);
  if (!redirect) {
    base::log::error(log_targets::kStartServer, "Failed to read the redirect query: {}", redirect.error());
    return Verdict::Accepted;
  }

  if (redirect->code) sign_ins.code_received(port, *redirect->code);
  if (auto emitted = app->emit(kRedirectEvent, nimbrel_model::write_oauth_redirect(*redirect)); emitted)
    base::log::debug(log_targets::kStartServer, "Emitted event.");
  else
    base::log::error(log_targets::kStartServer, "Failed to emit event: {}", emitted.error());
  return Verdict::Accepted;
}

}  // namespace quorvane::sign_in

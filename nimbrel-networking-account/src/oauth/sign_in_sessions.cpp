/*
 * Keeps the pending sign-ins in one vector under a mutex, newest last. begin adds or replaces a
 * record by redirect address, the listener looks up and fills records by port, abandon drops a
 * port's code-less records, and take_for_code removes the record a code came through, so each
 * record serves one exchange.
 */
#include "nimbrel-networking-account/src/oauth/sign_in_sessions.hpp"

#include <algorithm>
#include <charconv>

namespace nimbrel_networking_account::oauth {

PendingSignIn SignInSessions::begin(std::string redirect_uri, std::string state, std::string code_verifier) {
  PendingSignIn sign_in{std::move(redirect_uri), 0, std::move(state), std::move(code_verifier), {}};
  // Parsed before taking the lock, since it needs only the record's own address.
  sign_in.port = loopback_port(sign_in.redirect_uri);
  std::lock_guard lock(mutex_);
  std::erase_if(pending_, [&](const PendingSignIn& p) { return p.redirect_uri == sign_in.redirect_uri; });
  pending_.push_back(sign_in);
  // The caller gets a copy; a later code_received changes the stored record, not this one.
  return sign_in;
}

std::optional<PendingSignIn> SignInSessions::for_port(std::uint16_t port) const {
  std::lock_guard lock(mutex_);
  // Walking from the back finds the newest match; port 0, the value of non-loopback addresses,
  // never matches.
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (port != 0 && it->port == port) return *it;
  return std::nullopt;
}

void SignInSessions::code_received(std::uint16_t port, std::string code) {
  std::lock_guard lock(mutex_);
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    if (port != 0 && it->port == port) {
      it->code = std::move(code);
      return;
    }
  }
}

void SignInSessions::abandon(std::uint16_t port) {
  std::lock_guard lock(mutex_);
  // Records that already hold a code stay, so the token exchange can still find them.
  std::erase_if(pending_, [&](const PendingSignIn& p) { return port != 0 && p.port == port && p.code.empty(); });
}

std::optional<PendingSignIn> SignInSessions::take_for_code(const std::string& code) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [&](const PendingSignIn& p) { return !p.code.empty() && p.code == code; });
  if (it == pending_.end()) return std::nullopt;
  PendingSignIn found = std::move(*it);
  pending_.erase(it);
  return found;
}

std::uint16_t loopback_port(std::string_view uri) {
  for (std::string_view prefix : {"http://localhost:", "http://127.0.0.1:"}) {
    if (!uri.starts_with(prefix)) continue;
    std::string_view rest = uri.substr(prefix.size());
    unsigned value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end == rest.data() || value == 0 || value > 65535) return 0;
    if (end != rest.data() + rest.size() && *end != '/') return 0;
    return static_cast<std::uint16_t>(value);
  }
  return 0;
}

}  // namespace nimbrel_networking_account::oauth

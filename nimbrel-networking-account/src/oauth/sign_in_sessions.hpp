#pragma once
// The sign-ins in progress: for each loopback redirect address the consent URL was built for, the random
// `state` and PKCE verifier issued with it. The redirect listener checks a reported redirect's state against
// it, and the token exchange takes the redirect address and verifier of the sign-in a code came through.
// Start-up makes one and hands it to the commands and the listeners they start; every method may be called
// from any thread.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nimbrel_networking_account::oauth {

struct PendingSignIn {
  std::string redirect_uri;   // exactly as the consent URL carried it, e.g. "http://localhost:8001"
  std::uint16_t port = 0;     // the port named by redirect_uri, 0 if it names none
  std::string state;          // random, URL-safe
  std::string code_verifier;  // PKCE verifier (RFC 7636), URL-safe
  std::string code;           // the authorization code once the listener received it
};

class SignInSessions {
 public:
  // Records a new sign-in for `redirect_uri` with the given state and verifier; an earlier one for the same
  // address is replaced. Returns the record.
  PendingSignIn begin(std::string redirect_uri, std::string state, std::string code_verifier);

  // The latest sign-in whose redirect address names this loopback port.
  std::optional<PendingSignIn> for_port(std::uint16_t port) const;

  // The listener on `port` received `code` with a matching state.
  void code_received(std::uint16_t port, std::string code);

  // The listener on `port` was ended before its redirect came: the sign-ins on that port that received no
  // code are forgotten, so that no later listener on the port takes their redirect.
  void abandon(std::uint16_t port);

  // The sign-in that `code` came through (removed from the registry), if any.
  std::optional<PendingSignIn> take_for_code(const std::string& code);

 private:
  mutable std::mutex mutex_;
  std::vector<PendingSignIn> pending_;
};

// The port of a loopback redirect address "http://localhost:<port>" or "http://127.0.0.1:<port>"
// (an optional trailing "/" or path allowed); 0 when it is not one.
std::uint16_t loopback_port(std::string_view redirect_uri);

}  // namespace nimbrel_networking_account::oauth

#pragma once
// The certificate authorities a TLS connection trusts: the system's bundle, plus those of one optional PEM
// file (tests trust an authority of their own this way; the shipped settings name none). Reading the
// system's bundle costs tens of milliseconds, so each store is built once per process and shared,
// unchanged, by every connection that asks for it. A program builds the store it will need ahead, at
// start-up, on a thread of its own: its first connections then find it ready, or wait only for the rest of
// that build, and the threads that ask for other stores meanwhile never wait for it.
//
// A store also keeps the TLS sessions of the connections verified against it, for later connections to
// the same server to resume: a resumed connection skips the certificate exchange and its verification,
// most of a handshake's processor time. It is still a connection of its own, opened and closed by its
// transfer. As a resumed connection is not verified again, sessions never pass from one store to another.
// libcurl keeps the newest session per server and OpenSSL lets a TLS 1.3 ticket serve one handshake only
// (every connection leaves a new one), so in a burst of connections some find no fresh ticket yet and
// do a full handshake.

#include "base/core/result.hpp"

#include <memory>
#include <string>
#include <thread>

typedef struct x509_store_st X509_STORE;
typedef struct ssl_ctx_st SSL_CTX;
typedef void CURLSH;

namespace nimbrel_network {

class TrustStore {
 public:
  // The system's authorities plus those in `extra_pem_file` (none when empty). Fails when that file
  // cannot be read or holds no certificate; a failure is not remembered, a success is.
  // When another thread is building that store, waits for it instead of building it again.
  static base::Result<std::shared_ptr<const TrustStore>, std::string> with_extra_file(
      const std::string& extra_pem_file);

  // Builds the store of with_extra_file(extra_pem_file) on a new thread and returns at once. Join the thread
  // before the process exits (std::jthread does on destruction): the TLS library is torn down at exit.
  static std::jthread build_ahead(std::string extra_pem_file);

  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Makes the TLS context verify its peer against this store.
  void install_in(SSL_CTX* context) const;

  // The session cache of the connections verified against this store (a libcurl share handle, safe to
  // use from several threads at once); null if libcurl could not make one, and connections then do full
  // handshakes. A transfer that uses it must end before the store does.
  CURLSH* sessions() const;

 private:
  struct SessionShare;
  TrustStore(X509_STORE* store, std::unique_ptr<SessionShare> sessions);
  X509_STORE* store_;
  std::unique_ptr<SessionShare> sessions_;
};

}  // namespace nimbrel_network

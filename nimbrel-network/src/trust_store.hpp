#pragma once
// The certificate authorities a TLS connection trusts: the system's bundle, plus those of one optional PEM
// file (tests trust an authority of their own this way; the shipped settings name none). Reading the
// system's bundle costs tens of milliseconds, so each store is built once per process and shared,
// unchanged, by every connection that asks for it.

#include "framework/core/result.hpp"

#include <memory>
#include <string>

typedef struct x509_store_st X509_STORE;
typedef struct ssl_ctx_st SSL_CTX;

namespace nimbrel_network {

class TrustStore {
 public:
  // The system's authorities plus those in `extra_pem_file` (none when empty). Fails when that file
  // cannot be read or holds no certificate; a failure is not remembered, a success is.
  static fw::Result<std::shared_ptr<const TrustStore>, std::string> with_extra_file(const std::string& extra_pem_file);

  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Makes the TLS context verify its peer against this store.
  void install_in(SSL_CTX* context) const;

 private:
  explicit TrustStore(X509_STORE* store) : store_(store) {}
  X509_STORE* store_;
};

}  // namespace nimbrel_network

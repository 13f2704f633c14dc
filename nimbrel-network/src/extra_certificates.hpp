#pragma once
// Certificate authorities trusted in addition to the system's bundle, read from one PEM file. Tests use it
// to trust a certificate authority of their own; the shipped settings name none.

#include "framework/core/result.hpp"

#include <memory>
#include <string>
#include <vector>

typedef struct x509_st X509;
typedef struct ssl_ctx_st SSL_CTX;

namespace nimbrel_network {

class ExtraCertificates {
 public:
  // Reads every certificate of a PEM file; fails when the file cannot be read or holds none.
  static fw::Result<std::shared_ptr<const ExtraCertificates>, std::string> load(const std::string& pem_path);

  ~ExtraCertificates();
  ExtraCertificates(const ExtraCertificates&) = delete;
  ExtraCertificates& operator=(const ExtraCertificates&) = delete;

  // Adds the certificates to the trust store of a TLS context that already holds the system's bundle.
  void add_to(SSL_CTX* context) const;

 private:
  ExtraCertificates() = default;
  std::vector<X509*> certificates_;
};

}  // namespace nimbrel_network

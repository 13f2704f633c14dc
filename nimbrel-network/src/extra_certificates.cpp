#include "nimbrel-network/src/extra_certificates.hpp"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>

namespace nimbrel_network {

fw::Result<std::shared_ptr<const ExtraCertificates>, std::string> ExtraCertificates::load(
    const std::string& pem_path) {
  std::FILE* file = std::fopen(pem_path.c_str(), "rb");
  if (!file) return fw::err(fmt::format("could not open the trusted certificate file {}", pem_path));
  std::shared_ptr<ExtraCertificates> loaded(new ExtraCertificates());
  while (X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr))
    loaded->certificates_.push_back(certificate);
  std::fclose(file);
  ERR_clear_error();  // the read that ends the loop leaves a "no start line" error behind
  if (loaded->certificates_.empty())
    return fw::err(fmt::format("no certificate in the trusted certificate file {}", pem_path));
  return std::shared_ptr<const ExtraCertificates>(std::move(loaded));
}

ExtraCertificates::~ExtraCertificates() {
  for (X509* certificate : certificates_) X509_free(certificate);
}

void ExtraCertificates::add_to(SSL_CTX* context) const {
  X509_STORE* store = SSL_CTX_get_cert_store(context);
  for (X509* certificate : certificates_) X509_STORE_add_cert(store, certificate);  // takes its own reference
  ERR_clear_error();  // adding a certificate the store already holds is not an error for us
}

}  // namespace nimbrel_network

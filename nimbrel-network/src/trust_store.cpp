#include "nimbrel-network/src/trust_store.hpp"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace nimbrel_network {
namespace {

fw::Result<void, std::string> fill(X509_STORE* store, const std::string& extra_pem_file) {
  X509_STORE_set_default_paths(store);  // the system's bundle (SSL_CERT_FILE / SSL_CERT_DIR if set)
  // The verification flags libcurl sets on the store of each connection, set here once: its later
  // setting of them then changes nothing in a store that several threads share.
  X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  ERR_clear_error();
  if (extra_pem_file.empty()) return {};
  std::FILE* file = std::fopen(extra_pem_file.c_str(), "rb");
  if (!file) return fw::err(fmt::format("could not open the trusted certificate file {}", extra_pem_file));
  int added = 0;
  while (X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, certificate) == 1) ++added;
    X509_free(certificate);
  }
  std::fclose(file);
  ERR_clear_error();  // the read that ends the loop leaves a "no start line" error behind
  if (added == 0) return fw::err(fmt::format("no certificate in the trusted certificate file {}", extra_pem_file));
  return {};
}

}  // namespace

fw::Result<std::shared_ptr<const TrustStore>, std::string> TrustStore::with_extra_file(
    const std::string& extra_pem_file) {
  static std::mutex mutex;
  static auto* built = new std::map<std::string, std::shared_ptr<const TrustStore>>();  // lives to the end
  std::lock_guard lock(mutex);
  if (auto found = built->find(extra_pem_file); found != built->end()) return found->second;
  X509_STORE* store = X509_STORE_new();
  if (!store) return fw::err(std::string("could not create a certificate store"));
  if (auto filled = fill(store, extra_pem_file); !filled) {
    X509_STORE_free(store);
    return fw::err(filled.error());
  }
  std::shared_ptr<const TrustStore> trust(new TrustStore(store));
  built->emplace(extra_pem_file, trust);
  return trust;
}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

void TrustStore::install_in(SSL_CTX* context) const { SSL_CTX_set1_cert_store(context, store_); }

}  // namespace nimbrel_network

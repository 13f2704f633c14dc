#include "nimbrel-network/src/trust_store.hpp"

#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

namespace nimbrel_network {
namespace {

base::Result<void, std::string> fill(X509_STORE* store, const std::string& extra_pem_file) {
  X509_STORE_set_default_paths(store);  // the system's bundle (SSL_CERT_FILE / SSL_CERT_DIR if set)
  // The verification flags libcurl sets on the store of each connection, set here once: its later
  // setting of them then changes nothing in a store that several threads share.
  X509_STORE_set_flags(store, X509_V_FLAG_TRUSTED_FIRST | X509_V_FLAG_PARTIAL_CHAIN);
  ERR_clear_error();
  if (extra_pem_file.empty()) return {};
  std::FILE* file = std::fopen(extra_pem_file.c_str(), "rb");
  if (!file) return base::err(fmt::format("could not open the trusted certificate file {}", extra_pem_file));
  int added = 0;
  while (X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
    if (X509_STORE_add_cert(store, certificate) == 1) ++added;
    X509_free(certificate);
  }
  std::fclose(file);
  ERR_clear_error();  // the read that ends the loop leaves a "no start line" error behind
  if (added == 0) return base::err(fmt::format("no certificate in the trusted certificate file {}", extra_pem_file));
  return {};
}

// A new store of the system's authorities and those in `extra_pem_file`.
base::Result<X509_STORE*, std::string> new_store(const std::string& extra_pem_file) {
  X509_STORE* store = X509_STORE_new();
  if (!store) return base::err(std::string("could not create a certificate store"));
  if (auto filled = fill(store, extra_pem_file); !filled) {
    X509_STORE_free(store);
    return base::err(filled.error());
  }
  return store;
}

}  // namespace

// A share handle holding TLS sessions, with the locks libcurl asks for by kind of data: transfers on
// several network threads use it at once.
struct TrustStore::SessionShare {
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];

  SessionShare() {
    share = curl_share_init();
    if (!share) return;
    if (curl_share_setopt(share, CURLSHOPT_USERDATA, this) != CURLSHE_OK ||
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lock) != CURLSHE_OK ||
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlock) != CURLSHE_OK ||
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK) {
      curl_share_cleanup(share);
      share = nullptr;
    }
  }
  ~SessionShare() {
    if (share) curl_share_cleanup(share);
  }

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<SessionShare*>(user)->locks[data].lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<SessionShare*>(user)->locks[data].unlock(); }
};

namespace {

// The stores built so far, by extra file, and those being built. Lives to the end of the process.
struct Registry {
  std::mutex mutex;
  std::condition_variable ended;  // a build ended
  std::map<std::string, std::shared_ptr<const TrustStore>> stores;
  std::set<std::string> building;
};

Registry& registry() {
  static auto* registry = new Registry();
  return *registry;
}

}  // namespace

base::Result<std::shared_ptr<const TrustStore>, std::string> TrustStore::with_extra_file(
    const std::string& extra_pem_file) {
  Registry& built = registry();
  std::unique_lock lock(built.mutex);
  built.ended.wait(lock, [&] { return !built.building.contains(extra_pem_file); });
  if (auto found = built.stores.find(extra_pem_file); found != built.stores.end()) return found->second;
  // Built without the lock, so that the stores already built stay at hand meanwhile.
  built.building.insert(extra_pem_file);
  lock.unlock();
  auto store = new_store(extra_pem_file);
  std::shared_ptr<const TrustStore> trust;
  if (store) trust.reset(new TrustStore(*store, std::make_unique<SessionShare>()));
  lock.lock();
  built.building.erase(extra_pem_file);
  if (trust) built.stores.emplace(extra_pem_file, trust);
  built.ended.notify_all();
  if (!store) return base::err(std::move(store).error());
  return trust;
}

std::jthread TrustStore::build_ahead(std::string extra_pem_file) {
  return std::jthread([file = std::move(extra_pem_file)] { (void)with_extra_file(file); });
}

TrustStore::TrustStore(X509_STORE* store, std::unique_ptr<SessionShare> sessions)
    : store_(store), sessions_(std::move(sessions)) {}

TrustStore::~TrustStore() { X509_STORE_free(store_); }

CURLSH* TrustStore::sessions() const { return sessions_->share; }

void TrustStore::install_in(SSL_CTX* context) const { SSL_CTX_set1_cert_store(context, store_); }

}  // namespace nimbrel_network

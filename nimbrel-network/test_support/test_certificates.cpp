/*
 * Makes a throwaway certificate authority and a server certificate that it signs, with OpenSSL. It
 * writes the authority's PEM to a file that clients can trust, and keeps the server's certificate
 * and key as PEM text for the fake server. shared_test_certificates makes these once per process
 * in a fresh temporary directory, which is removed at exit.
 */
#include "nimbrel-network/test_support/test_certificates.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace nimbrel_network::testing {
namespace {

// Turns any failed OpenSSL step into an exception, which names the step.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making test certificates failed: ") + what);
}

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

Key new_key() {
  Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  check(key != nullptr, "key");
  return key;
}

// Setting the issuer in the context lets "keyid:always" and "hash" be worked out from the issuer's
// and subject's keys. A self-signed certificate passes itself as issuer.
void add_extension(X509* certificate, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  check(extension != nullptr, "extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

Certificate new_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key) {
  Certificate certificate(X509_new(), X509_free);
  X509* c = certificate.get();
  // The version field counts from zero, so 2 means an X.509 v3 certificate, which is needed for
  // extensions.
  X509_set_version(c, 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the 16-byte DER serial number positive.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c));
  BN_free(number);
  // Validity starts one hour in the past so small clock differences do not reject a new
  // certificate, and lasts seven days.
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 7 * 24 * 3600);
  // The public key must be set before the "hash" subject key identifier below, which is computed
  // from it.
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
  X509* extension_issuer = issuer ? issuer : c;
  add_extension(c, extension_issuer, NID_subject_key_identifier, "hash");
  if (issuer) {
    add_extension(c, extension_issuer, NID_authority_key_identifier, "keyid:always");
    add_extension(c, extension_issuer, NID_basic_constraints, "critical,CA:FALSE");
    add_extension(c, extension_issuer, NID_key_usage, "critical,digitalSignature");
    add_extension(c, extension_issuer, NID_ext_key_usage, "serverAuth");
    add_extension(c, extension_issuer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  } else {
    add_extension(c, extension_issuer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(c, extension_issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last, since any change after it would invalidate the signature.
  check(X509_sign(c, issuer_key, EVP_sha256()) > 0, "sign");
  return certificate;
}

std::string pem_of(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, certificate);
  char* data = nullptr;
  // Returns the length, and points `data` into the BIO's own buffer; it is copied into the string
  // before the BIO is freed.
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  return pem;
}

std::string pem_of(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(bio);
  return pem;
}

}  // namespace

// Only the authority goes to disk, as "test-ca.pem" in `directory`. The server certificate and key
// stay in memory for the server.
TestCertificates make_test_certificates(const std::filesystem::path& directory) {
  Key ca_key = new_key();
  Certificate ca = new_certificate(ca_key.get(), "Quorvane Test CA", nullptr, ca_key.get());
  Key server_key = new_key();
  Certificate server = new_certificate(server_key.get(), "localhost", ca.get(), ca_key.get());
  TestCertificates made;
  made.ca_file = directory / "test-ca.pem";
  std::ofstream(made.ca_file) << pem_of(ca.get());
  made.server_certificate_pem = pem_of(server.get());
  made.server_key_pem = pem_of(server_key.get());
  return made;
}

namespace {
std::filesystem::path& made_directory() {
  static std::filesystem::path directory;
  return directory;
}
}  // namespace

// Setup runs once, the first time this is called. The language makes that first initialisation
// safe even when several threads call at once.
const TestCertificates& shared_test_certificates() {
  static const TestCertificates made = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-test-ca-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is held in a
    // writable string.
    char* directory = mkdtemp(pattern.data());
    check(directory != nullptr, "temporary directory");
    made_directory() = directory;
    // An atexit handler must not capture anything, so the directory is kept in made_directory()
    // for it to read.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made_directory(), ignored);
    });
    return make_test_certificates(directory);
  }();
  return made;
}

}  // namespace nimbrel_network::testing

#pragma once
// A certificate authority and a server certificate for 127.0.0.1 and localhost, made fresh by the test
// that needs them, so the fake provider can be reached over real TLS.

#include <filesystem>
#include <string>

namespace nimbrel_network::testing {

struct TestCertificates {
  std::filesystem::path ca_file;  // PEM of the authority: what a client is told to trust
  std::string server_certificate_pem;
  std::string server_key_pem;
};

// Makes the authority and the server certificate (P-256 keys); writes the authority's PEM into `directory`.
TestCertificates make_test_certificates(const std::filesystem::path& directory);

// The certificates of the test run: made once per process in a temporary directory.
const TestCertificates& shared_test_certificates();

}  // namespace nimbrel_network::testing

#pragma once
// What the network module needs to know about its surroundings: where to probe, which authorities to trust
// besides the system's, and how long to wait.

#include <chrono>
#include <string>

namespace nimbrel_network {

struct NetworkSettings {
  std::string probe_url;      // root of a public DNS-over-HTTPS service, over HTTPS
  std::string extra_ca_file;  // PEM file of authorities trusted besides the system's; empty for none
  std::chrono::milliseconds connect_timeout{10'000};  // to the end of the TLS handshake
  std::chrono::milliseconds request_timeout{30'000};  // the whole request; running out is a missing reply
};

}  // namespace nimbrel_network

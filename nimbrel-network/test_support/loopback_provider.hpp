#pragma once
// The probe address and the sign-in provider, both fake and on the loopback over TLS from the test
// authority, with replies a test can change while they run.

#include "nimbrel-network/src/network_settings.hpp"
#include "nimbrel-network/test_support/fake_provider.hpp"

#include <atomic>
#include <mutex>

namespace nimbrel_network::testing {

class LoopbackProvider {
 public:
  LoopbackProvider();

  // Probe address and trusted authority pointing here; the default time-outs.
  NetworkSettings network_settings() const;
  std::string authorization_url() const { return provider_.url("/o/oauth2/auth"); }
  std::string token_url() const { return provider_.url("/token"); }
  std::string userinfo_url() const { return provider_.url("/oauth2/v1/userinfo?alt=json"); }

  void set_probe_status(int status) { probe_status_ = status; }
  // What the provider answers to every request from now on.
  void set_reply(FakeReply reply);

  std::vector<FakeRequest> provider_requests() const { return provider_.requests(); }
  std::vector<FakeRequest> probe_requests() const { return probe_.requests(); }

 private:
  FakeReply reply() const;

  std::atomic<int> probe_status_{200};
  mutable std::mutex mutex_;
  FakeReply reply_;
  FakeProvider probe_;
  FakeProvider provider_;
};

}  // namespace nimbrel_network::testing

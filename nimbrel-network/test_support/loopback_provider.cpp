/*
 * Runs two FakeProviders as the probe address and the sign-in provider. Their handlers read
 * replies that a test can change while they run.
 */
#include "nimbrel-network/test_support/loopback_provider.hpp"

namespace nimbrel_network::testing {

// The handlers capture `this`. probe_status_, mutex_ and reply_ are declared before both servers,
// so they exist before any server thread runs, and they are destroyed only after the servers have
// joined.
LoopbackProvider::LoopbackProvider()
    : probe_(shared_test_certificates(),
             [this](const FakeRequest&) {
               return FakeReply{probe_status_.load(), "<html></html>", "text/html"};
             }),
      provider_(shared_test_certificates(), [this](const FakeRequest&) { return reply(); }) {}

// Both servers share the test authority, so the one CA file makes both trusted.
NetworkSettings LoopbackProvider::network_settings() const {
  NetworkSettings settings;
  settings.probe_url = probe_.url("/");
  settings.extra_ca_file = shared_test_certificates().ca_file.string();
  return settings;
}

void LoopbackProvider::set_reply(FakeReply reply) {
  std::lock_guard lock(mutex_);
  reply_ = std::move(reply);
}

FakeReply LoopbackProvider::reply() const {
  std::lock_guard lock(mutex_);
  return reply_;
}

}  // namespace nimbrel_network::testing

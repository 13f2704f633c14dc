// The fake sign-in provider of the sign-in benchmark, in a process of its own so that its TLS work does not
// share the measured process: a probe address and a provider over TLS on the loopback, every profile request
// answered after the given delay. Prints "<probe url> <profile url> <authority PEM file>" on one line, then
// serves until its standard input closes; for each line read there, it prints how many probe and profile
// requests have arrived so far ("<probe requests> <profile requests>"). Usage: bench_fake_provider <delay in ms>
#include "nimbrel-network/test_support/loopback_provider.hpp"

#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    fmt::print(stderr, "usage: bench_fake_provider <delay in ms>\n");
    return 2;
  }
  using nimbrel_network::testing::FakeReply;
  nimbrel_network::testing::LoopbackProvider provider;
  FakeReply reply = FakeReply::json(
      200, R"({"id":"1","email":"a@b.c","verified_email":true,"name":"A B","given_name":"A","family_name":"B",)"
           R"("picture":"https://p/x.png"})");
  reply.delay = std::chrono::milliseconds(std::atoi(argv[1]));
  provider.set_reply(reply);

  auto settings = provider.network_settings();
  fmt::print("{} {} {}\n", settings.probe_url, provider.userinfo_url(), settings.extra_ca_file);
  std::fflush(stdout);
  char buffer[256];
  ssize_t got;
  while ((got = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] != '\n') continue;
      fmt::print("{} {}\n", provider.probe_requests().size(), provider.provider_requests().size());
      std::fflush(stdout);
    }
  }
  return 0;
}

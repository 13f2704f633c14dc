#pragma once
// Test support: what other local processes may do to the loopback listener while a sign-in waits on it, run
// on threads of the test until dropped.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fw::loopback_listener::test_support {

enum class FloodKind {
  Holding,      // each thread keeps 64 connections open that send nothing, replacing those closed
  Churning,     // each thread opens 16 connections, closes them, and again
  Forging,      // each thread sends reports with a state nobody issued
  NeverReading  // each thread asks for the page and never reads it
};

std::string_view name(FloodKind kind);

// `threads` threads flooding 127.0.0.1:`port` the way `kind` says, each for at most `limit_rounds` rounds
// and 120 s, until the flood is dropped.
class LocalFlood {
 public:
  LocalFlood(FloodKind kind, std::uint16_t port, int threads, int limit_rounds = 100000);
  ~LocalFlood();
  LocalFlood(const LocalFlood&) = delete;
  LocalFlood& operator=(const LocalFlood&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace fw::loopback_listener::test_support

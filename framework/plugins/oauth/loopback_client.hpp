#pragma once
// Test support for the loopback listener: a client that sends bytes and reads the whole reply, a holder
// that keeps a port busy, and a wait for a listener to have closed its port.

#include <cstdint>
#include <string>
#include <string_view>

namespace fw::plugins::oauth::test_support {

// Connects to 127.0.0.1:port, sends `bytes`, and returns everything read until the listener closes.
std::string send_and_read(std::uint16_t port, std::string_view bytes);

// Whether 127.0.0.1:port refuses connections, polling for up to 20 s (the listener closes its port once the
// handler has returned, a moment after the client saw its connection closed).
bool wait_until_closed(std::uint16_t port);

// A plain listening socket on 127.0.0.1:port that never accepts: the port is busy while it lives.
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port);
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool holds() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace fw::plugins::oauth::test_support

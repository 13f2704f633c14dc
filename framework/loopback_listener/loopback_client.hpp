#pragma once
// Test support for the loopback listener: a client that sends bytes and reads the whole reply, a holder
// that keeps a port busy, and a wait for a listener to have closed its port. `family` picks the loopback
// address: AF_INET for 127.0.0.1, AF_INET6 for [::1].

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace fw::loopback_listener::test_support {

// How one exchange ended: what was read until the listener closed, and whether the connection was reset
// (a request thrown away unread, or a connection closed before it could send).
struct Exchange {
  std::string reply;
  bool reset = false;
  bool connected = false;
};

// Connects to the loopback address on `port`, sends `bytes` (and, with `end_sending`, ends its sending side)
// and reads until the listener closes, giving up after `limit_seconds` of silence.
Exchange exchange(std::uint16_t port, std::string_view bytes, bool end_sending = false, int limit_seconds = 30,
                  int family = AF_INET);

// A blocking connection to 127.0.0.1:`port` whose reads and writes give up after `limit_seconds`; -1 if
// refused.
int connect_with_limit(std::uint16_t port, int limit_seconds);

// Connects to the loopback address on `port`, sends `bytes`, and returns everything read until the listener
// closes ("<connect failed>" when it refuses).
std::string send_and_read(std::uint16_t port, std::string_view bytes, int family = AF_INET);

// Whether `port` refuses connections on 127.0.0.1 and on [::1], polling for up to 20 s (the listener closes
// its port once the handler has returned, a moment after the client saw its connection closed).
bool wait_until_closed(std::uint16_t port);

// Whether the machine has [::1]: without it the listener holds 127.0.0.1 alone.
bool has_ipv6_loopback();

// A plain listening socket on the loopback address on `port` that never accepts: the port is busy there
// while it lives.
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port, int family = AF_INET);
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;
  bool holds() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace fw::loopback_listener::test_support

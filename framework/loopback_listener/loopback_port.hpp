#pragma once
// Chooses the redirect listener's port: the first of a list on which every loopback address of the machine
// can be bound, 127.0.0.1 and, when the machine has IPv6, [::1]. A browser may resolve "localhost" to either,
// so a port that another process holds on one of them is passed over, as a busy port is. Plain functions,
// safe from any thread.

#include "base/core/result.hpp"
#include "framework/loopback_listener/socket.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fw::loopback_listener {

// A listening socket, or the errno of the failure to make one.
using BindAttempt = base::Result<Socket, int>;

// Binds and listens, non-blocking, on the loopback address of `family` (AF_INET: 127.0.0.1, AF_INET6: ::1).
BindAttempt bind_loopback(int family, std::uint16_t port);

using LoopbackBinder = std::function<BindAttempt(int family, std::uint16_t port)>;

// The listening sockets on the chosen port: 127.0.0.1's first, then [::1]'s when the machine has it.
struct BoundPort {
  std::uint16_t port = 0;
  std::vector<Socket> sockets;
};

// Binds the first port of `ports` that is free on both addresses, 127.0.0.1 first. Without IPv6 (the family
// is not supported, or ::1 is not assigned), 127.0.0.1 alone is enough. When no port can be had, fails with
// the last failure's text, e.g. "Address already in use (os error 98)"; nothing stays bound then.
base::Result<BoundPort, std::string> bind_first_free(std::span<const std::uint16_t> ports,
                                                     const LoopbackBinder& bind = bind_loopback);

}  // namespace fw::loopback_listener

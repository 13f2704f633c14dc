#include "framework/loopback_listener/loopback_port.hpp"

#include "framework/loopback_listener/listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

namespace fw::loopback_listener {
namespace {

// Failures of [::1] that mean the machine has no IPv6 loopback rather than that the port is taken.
bool means_no_ipv6(int error_number) { return error_number == EAFNOSUPPORT || error_number == EADDRNOTAVAIL; }

}  // namespace

BindAttempt bind_loopback(int family, std::uint16_t port) {
  Socket socket(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.fd() < 0) return base::err(errno);
  const int yes = 1;  // a port whose earlier connections linger in TIME_WAIT can be bound again
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  int bound;
  if (family == AF_INET6) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_loopback;
    bound = ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bound = ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  // errno is read straight after the failing bind or listen, and `socket` closes its descriptor on
  // this return.
  if (bound != 0 || ::listen(socket.fd(), SOMAXCONN) != 0) return base::err(errno);
  return socket;
}

base::Result<BoundPort, std::string> bind_first_free(std::span<const std::uint16_t> ports, const LoopbackBinder& bind) {
  // This text is returned only when `ports` is empty, because every failure overwrites it, so the
  // text names the last port tried.
  std::string last_error = "no port to listen on";
  for (std::uint16_t port : ports) {
    BindAttempt ipv4 = bind(AF_INET, port);
    if (!ipv4) {
      last_error = os_error_text(ipv4.error());
      continue;
    }
    BoundPort bound{port, {}};
    bound.sockets.push_back(std::move(*ipv4));
    BindAttempt ipv6 = bind(AF_INET6, port);
    if (ipv6) {
      bound.sockets.push_back(std::move(*ipv6));
    } else if (!means_no_ipv6(ipv6.error())) {
      last_error = os_error_text(ipv6.error());
      continue;  // the 127.0.0.1 socket closes with `bound`
    }
    return bound;
  }
  return base::err(last_error);
}

}  // namespace fw::loopback_listener

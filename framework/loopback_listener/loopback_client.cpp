#include "framework/loopback_listener/loopback_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace fw::loopback_listener::test_support {
namespace {

// The loopback address of `family` on `port`.
sockaddr_storage loopback(int family, std::uint16_t port, socklen_t& length) {
  sockaddr_storage storage{};
  if (family == AF_INET6) {
    auto& address = reinterpret_cast<sockaddr_in6&>(storage);
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_loopback;
    // The length matches the family, so bind and connect are given the right size.
    length = sizeof address;
  } else {
    auto& address = reinterpret_cast<sockaddr_in&>(storage);
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof address;
  }
  return storage;
}

// A blocking connection whose reads and writes give up after `limit_seconds` (none: they wait as long as it
// takes); -1 with errno set if it fails.
int connect_to(std::uint16_t port, int family, int limit_seconds = 0) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (limit_seconds > 0) {
    // A timed-out send or recv returns -1, which ends send_all or exchange's read loop with what
    // has come so far.
    const timeval limit{limit_seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }
  socklen_t length = 0;
  const sockaddr_storage address = loopback(family, port, length);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // close may change errno; it is restored so refuses can tell ECONNREFUSED.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// Whether a connection to the loopback address of `family` on `port` is refused (or the address is
// missing altogether).
bool refuses(std::uint16_t port, int family) {
  const int fd = connect_to(port, family);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  // On a machine without [::1] the IPv6 connect cannot succeed, so it counts as refused and
  // wait_until_closed still works there.
  return errno == ECONNREFUSED || (family == AF_INET6 && !has_ipv6_loopback());
}

}  // namespace

int connect_with_limit(std::uint16_t port, int limit_seconds) { return connect_to(port, AF_INET, limit_seconds); }

namespace {

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Exchange exchange(std::uint16_t port, std::string_view bytes, bool end_sending, int limit_seconds, int family) {
  Exchange result;
  const int fd = connect_to(port, family, limit_seconds);
  if (fd < 0) return result;
  result.connected = true;
  // Only ECONNRESET or EPIPE count as a reset; after any failed send the reply is still read.
  if (!send_all(fd, bytes)) result.reset = errno == ECONNRESET || errno == EPIPE;
  // Ends the sending side so a listener waiting for more bytes sees the client is done.
  if (end_sending) ::shutdown(fd, SHUT_WR);
  char chunk[4096];
  while (true) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ECONNRESET) result.reset = true;
    // Zero is the listener's end of stream; any other failure also stops reading, with the reply
    // collected so far.
    if (n <= 0) break;
    result.reply.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return result;
}

std::string send_and_read(std::uint16_t port, std::string_view bytes, int family) {
  Exchange result = exchange(port, bytes, false, 0, family);
  // Keeps a failed connect apart from the empty reply the listener gives to reports and stop
  // requests.
  return result.connected ? std::move(result.reply) : "<connect failed>";
}

bool wait_until_closed(std::uint16_t port) {
  // 2000 tries 10 ms apart: about 20 s before giving up.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    if (refuses(port, AF_INET) && refuses(port, AF_INET6)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool has_ipv6_loopback() {
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t length = 0;
  const sockaddr_storage address = loopback(AF_INET6, 0, length);
  // Binding [::1] with port 0 tests that the address exists without holding any chosen port.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return bound;
}

PortHolder::PortHolder(std::uint16_t port, int family) {
  fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  const int yes = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  socklen_t length = 0;
  const sockaddr_storage address = loopback(family, port, length);
  // listen makes the port busy for the listener's bind and accept connections; on any failure fd_
  // is -1.
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd_, 16) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

PortHolder::~PortHolder() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace fw::loopback_listener::test_support

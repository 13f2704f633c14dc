/*
 * Test helpers that talk to a TCP listener on 127.0.0.1. send_and_read connects, writes the
 * request and collects the reply until the peer closes. wait_until_closed polls with fresh
 * connections until one is refused. PortHolder binds and listens without ever accepting, so the
 * port stays taken. All three build their address with loopback, and the first two connect through
 * connect_to.
 */
#include "framework/plugins/oauth/loopback_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace fw::plugins::oauth::test_support {
namespace {

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopback(port);
  // errno is saved across close, so wait_until_closed can still tell ECONNREFUSED from other
  // failures.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

std::string send_and_read(std::uint16_t port, std::string_view bytes) {
  const int fd = connect_to(port);
  if (fd < 0) return "<connect failed>";
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // A failed or zero-byte send stops writing, but the reply is still read.
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  std::string reply;
  char chunk[4096];
  while (true) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    reply.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return reply;
}

bool wait_until_closed(std::uint16_t port) {
  // 2000 attempts 10 ms apart give the 20 s bound. A connection that succeeds means the port is
  // still open, so it is closed and tried again.
  for (int attempt = 0; attempt < 2000; ++attempt) {
    const int fd = connect_to(port);
    if (fd < 0 && errno == ECONNREFUSED) return true;
    if (fd >= 0) ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

PortHolder::PortHolder(std::uint16_t port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const sockaddr_in address = loopback(port);
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

PortHolder::~PortHolder() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace fw::plugins::oauth::test_support

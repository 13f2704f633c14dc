#include "framework/loopback_listener/local_flood.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>

namespace fw::loopback_listener::test_support {
namespace {

// A blocking connection to 127.0.0.1:`port` whose reads and writes give up after `limit_seconds`; -1 if
// refused.
int connect_to(std::uint16_t port, int limit_seconds) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const timeval limit{limit_seconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void flood(FloodKind kind, std::uint16_t port, int limit_rounds, const std::atomic<bool>& stop) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::deque<int> held;
  const auto drop_oldest = [&] {
    ::close(held.front());
    held.pop_front();
  };
  for (int round = 0; round < limit_rounds && !stop && std::chrono::steady_clock::now() < end; ++round) {
    switch (kind) {
      case FloodKind::Holding: {
        // 64 open at all times: each one the listener closes is replaced at once.
        std::erase_if(held, [](int fd) {
          pollfd wait{fd, POLLIN, 0};
          if (::poll(&wait, 1, 0) == 0) return false;
          ::close(fd);
          return true;
        });
        while (held.size() < 64 && !stop) {
          const int fd = connect_to(port, 1);
          if (fd < 0) break;
          held.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        break;
      }
      case FloodKind::Churning: {
        for (int i = 0; i < 16; ++i)
          if (const int fd = connect_to(port, 1); fd >= 0) held.push_back(fd);
        while (!held.empty()) drop_oldest();
        break;
      }
      case FloodKind::Forging:
        (void)exchange(port,
                       "GET /cb HTTP/1.1\r\nHost: localhost\r\nFull-Url: http://localhost/?state=forged&code=x\r\n\r\n",
                       false, 5);
        break;
      case FloodKind::NeverReading: {
        const int fd = connect_to(port, 1);
        if (fd < 0) break;
        (void)send_all(fd, "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
        held.push_back(fd);
        if (held.size() > 50) drop_oldest();
        break;
      }
    }
  }
  while (!held.empty()) drop_oldest();
}

}  // namespace

Exchange exchange(std::uint16_t port, std::string_view bytes, bool end_sending, int limit_seconds) {
  Exchange result;
  const int fd = connect_to(port, limit_seconds);
  if (fd < 0) return result;
  result.connected = true;
  if (!send_all(fd, bytes)) result.reset = errno == ECONNRESET || errno == EPIPE;
  if (end_sending) ::shutdown(fd, SHUT_WR);
  char chunk[4096];
  while (true) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ECONNRESET) result.reset = true;
    if (n <= 0) break;
    result.reply.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return result;
}

std::string_view name(FloodKind kind) {
  switch (kind) {
    case FloodKind::Holding: return "holding connections";
    case FloodKind::Churning: return "churning connections";
    case FloodKind::Forging: return "forged reports";
    case FloodKind::NeverReading: return "clients that never read";
  }
  return "?";
}

LocalFlood::LocalFlood(FloodKind kind, std::uint16_t port, int threads, int limit_rounds) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back(flood, kind, port, limit_rounds, std::cref(stop_));
}

LocalFlood::~LocalFlood() {
  stop_ = true;
  for (std::thread& thread : threads_) thread.join();
}

}  // namespace fw::loopback_listener::test_support

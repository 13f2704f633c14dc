#include "framework/plugins/oauth/listener.hpp"

#include "framework/log/log.hpp"
#include "framework/plugins/oauth/connection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace fw::plugins::oauth {
namespace {

// Owns a socket descriptor.
class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Socket() { reset(); }
  int fd() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

Result<Socket, std::string> bind_listener(std::uint16_t port) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return fw::err(os_error_text(errno));
  const int yes = 1;  // a port whose earlier connections linger in TIME_WAIT can be bound again
  ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const sockaddr_in address = loopback(port);
  if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket.fd(), SOMAXCONN) != 0)
    return fw::err(os_error_text(errno));
  return socket;
}

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client went away; nothing more to do for it
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads one request from the connection and answers it; returns what the listener does next.
ConnectionOutcome serve(int connection, std::uint16_t port, const std::string& page) {
  std::array<char, kReadBufferSize> buffer{};
  ssize_t n;
  do {
    n = ::recv(connection, buffer.data(), buffer.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) fw::log::error(kListenerTarget, "Error reading incoming connection: {}", os_error_text(errno));
  ConnectionOutcome outcome = handle_request(buffer, port, page);
  if (!outcome.reply.empty()) write_all(connection, outcome.reply);
  return outcome;
}

// Bounds the wait for a request on, and for the reply to leave, one connection.
void limit_waits(int connection, std::chrono::milliseconds timeout) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  timeval limit{};
  limit.tv_sec = static_cast<time_t>(seconds.count());
  limit.tv_usec = static_cast<suseconds_t>(std::chrono::microseconds(timeout - seconds).count());
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

void run(Socket listener, std::uint16_t port, std::string page, std::chrono::milliseconds connection_timeout,
         RedirectHandler handler) {
  while (true) {
    Socket connection(::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.fd() < 0) {
      fw::log::error(kListenerTarget, "Error reading incoming connection: {}", os_error_text(errno));
      continue;
    }
    limit_waits(connection.fd(), connection_timeout);
    ConnectionOutcome outcome = serve(connection.fd(), port, page);
    connection.reset();
    if (outcome.kind == ConnectionOutcome::Kind::Stop) return;
    if (outcome.kind == ConnectionOutcome::Kind::Report) {
      if (outcome.url.empty()) return;
      if (handler(outcome.url, port) == Verdict::Accepted) return;
    }
  }
}

}  // namespace

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

Result<std::uint16_t, std::string> start(ListenerConfig config, RedirectHandler handler) {
  std::string last_error = "no port to listen on";
  Socket listener;
  for (std::uint16_t port : config.ports) {
    auto bound = bind_listener(port);
    if (bound) {
      listener = std::move(*bound);
      break;
    }
    last_error = std::move(bound).error();
  }
  if (listener.fd() < 0) return fw::err(last_error);

  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(listener.fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return fw::err(os_error_text(errno));
  const std::uint16_t port = ntohs(address.sin_port);

  try {
    std::thread(run, std::move(listener), port, std::move(config.page), config.connection_timeout, std::move(handler))
      .detach();
  } catch (const std::system_error& e) {
    return fw::err(std::string(e.what()));
  }
  return port;
}

Result<void, std::string> cancel(std::uint16_t port) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return fw::err(os_error_text(errno));
  const sockaddr_in address = loopback(port);
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return fw::err(os_error_text(errno));
  write_all(socket.fd(), std::string_view("\x01\x03\x03\x07", 4));
  return {};
}

}  // namespace fw::plugins::oauth

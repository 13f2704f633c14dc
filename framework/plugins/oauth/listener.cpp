#include "framework/plugins/oauth/listener.hpp"

#include "base/log/log.hpp"
#include "framework/plugins/oauth/connection.hpp"
#include "framework/plugins/oauth/loopback_port.hpp"
#include "framework/plugins/oauth/socket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace fw::plugins::oauth {
namespace {

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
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

// Whether the listener ends after this connection; hands a reported URL to the handler.
bool serve_next(int listener, std::uint16_t port, const std::string& page, std::chrono::milliseconds connection_timeout,
                const RedirectHandler& handler) {
  Socket connection(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
  if (connection.fd() < 0) {
    // The listening sockets do not block: a connection that went away before it was accepted leaves nothing.
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      fw::log::error(kListenerTarget, "Error reading incoming connection: {}", os_error_text(errno));
    return false;
  }
  limit_waits(connection.fd(), connection_timeout);
  ConnectionOutcome outcome = serve(connection.fd(), port, page);
  connection.reset();
  if (outcome.kind == ConnectionOutcome::Kind::Stop) return true;
  if (outcome.kind == ConnectionOutcome::Kind::Report)
    return outcome.url.empty() || handler(outcome.url, port) == Verdict::Accepted;
  return false;
}

// Serves the connections of all the listening sockets (one per loopback address), one at a time, until a
// stop or an accepted report; the sockets close when it returns.
void run(std::vector<Socket> listeners, std::uint16_t port, std::string page,
         std::chrono::milliseconds connection_timeout, RedirectHandler handler) {
  std::vector<pollfd> waiting;
  for (const Socket& listener : listeners) waiting.push_back({listener.fd(), POLLIN, 0});
  while (true) {
    if (::poll(waiting.data(), waiting.size(), -1) < 0) {
      if (errno != EINTR)
        fw::log::error(kListenerTarget, "Error reading incoming connection: {}", os_error_text(errno));
      continue;
    }
    for (const pollfd& listener : waiting)
      if (listener.revents != 0 && serve_next(listener.fd, port, page, connection_timeout, handler)) return;
  }
}

}  // namespace

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

Result<std::uint16_t, std::string> start(ListenerConfig config, RedirectHandler handler) {
  auto bound = bind_first_free(config.ports);
  if (!bound) return fw::err(std::move(bound).error());

  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(bound->sockets.front().fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return fw::err(os_error_text(errno));
  const std::uint16_t port = ntohs(address.sin_port);

  try {
    std::thread(run, std::move(bound->sockets), port, std::move(config.page), config.connection_timeout,
                std::move(handler))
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

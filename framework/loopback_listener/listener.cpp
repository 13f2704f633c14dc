#include "framework/loopback_listener/listener.hpp"

#include "base/log/log.hpp"
#include "framework/loopback_listener/connection.hpp"
#include "framework/loopback_listener/loopback_port.hpp"
#include "framework/loopback_listener/socket.hpp"
#include "framework/loopback_listener/waiting_listeners.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace fw::loopback_listener {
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

using Clock = std::chrono::steady_clock;

// One accepted connection, first waiting for its request, then for its reply to leave; closed at its
// deadline either way.
struct OpenConnection {
  Socket socket;
  Clock::time_point accepted;
  Clock::time_point deadline;
  std::string reply;     // empty while the request is awaited
  std::size_t sent = 0;  // bytes of `reply` written so far
  bool replying() const { return !reply.empty(); }
  // Whether it may be closed to make room: it has sent nothing, and long enough ago that its request is
  // not merely on its way.
  bool idle_since(Clock::time_point now) const { return !replying() && now - accepted >= kIdleGrace; }
};

// Serves the connections of all the listening sockets (one per loopback address) side by side, on one
// thread, until a stop, an accepted report or a wake-up through `wake` (see waiting_listeners.hpp). Every
// socket does not block: a silent client, or one that does not read its reply, waits on its own until its
// deadline and holds up no other.
class Loop {
 public:
  Loop(std::vector<Socket> listeners, int wake, std::uint16_t port, PageWriter page, std::chrono::milliseconds timeout,
       RedirectHandler handler)
      : listeners_(std::move(listeners)),
        wake_(wake),
        port_(port),
        page_(std::move(page)),
        timeout_(timeout),
        handler_(std::move(handler)) {}

  // Returns when the listener ends; the sockets close with the loop.
  void run() {
    std::vector<pollfd> waits;
    while (true) {
      // At the bound, with no connection that may make room, new connections wait in the kernel's backlog.
      const bool accepting = room_or_idle(Clock::now());
      waits.clear();
      waits.push_back({wake_, POLLIN, 0});
      for (const Socket& listener : listeners_)
        waits.push_back({listener.fd(), static_cast<short>(accepting ? POLLIN : 0), 0});
      for (const OpenConnection& open : open_)
        waits.push_back({open.socket.fd(), static_cast<short>(open.replying() ? POLLOUT : POLLIN), 0});
      if (::poll(waits.data(), waits.size(), wait_ms(accepting)) < 0) {
        if (errno != EINTR)
          base::log::error(kListenerTarget, "Error reading incoming connection: {}", os_error_text(errno));
        continue;
      }
      if (waits[0].revents != 0) return;
      // The connections first, in the order they came, then the new ones.
      const std::size_t first = 1 + listeners_.size();
      for (std::size_t i = 0; i < open_.size(); ++i)
        if (waits[first + i].revents != 0 && serve(open_[i])) return;
      drop_closed(Clock::now());
      if (!accepting) continue;
      for (std::size_t i = 0; i < listeners_.size(); ++i)
        if (waits[1 + i].revents != 0 && accept_all(listeners_[i].fd())) return;
    }
  }

 private:
  // Whether a connection can be taken now: there is room, or one that may make room.
  bool room_or_idle(Clock::time_point now) const {
    return open_.size() < kMaxOpenConnections ||
           std::any_of(open_.begin(), open_.end(), [&](const OpenConnection& open) { return open.idle_since(now); });
  }

  // Until the nearest deadline (and, when not accepting, the moment the oldest silent connection may make
  // room), rounded up; forever with no connection open.
  int wait_ms(bool accepting) const {
    if (open_.empty()) return -1;
    Clock::time_point nearest = Clock::time_point::max();
    for (const OpenConnection& open : open_) {
      nearest = std::min(nearest, open.deadline);
      if (!accepting && !open.replying()) nearest = std::min(nearest, open.accepted + kIdleGrace);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
  }

  void drop_closed(Clock::time_point now) {
    std::erase_if(open_, [&](const OpenConnection& open) { return open.socket.fd() < 0 || now >= open.deadline; });
  }

  // Takes the connections waiting on `listener` while there is room for them, and handles at once what each
  // has already sent. Whether the listener ends.
  bool accept_all(int listener) {
    while (true) {
      if (open_.size() >= kMaxOpenConnections) {
        if (!waiting(listener)) return false;  // room is made only for a connection that is there
        const Room room = make_room();
        if (room == Room::Ended) return true;
        if (room == Room::None) return false;  // the rest wait in the backlog
      }
      Socket connection(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (connection.fd() < 0) {
        // A connection that went away before it was accepted leaves nothing.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
          base::log::error(kListenerTarget, "Error reading incoming connection: {}", os_error_text(errno));
        if (errno != EINTR) return false;
        continue;
      }
      const Clock::time_point now = Clock::now();
      open_.push_back({std::move(connection), now, now + timeout_, {}, 0});
      if (serve(open_.back())) return true;
      if (open_.back().socket.fd() < 0) open_.pop_back();
    }
  }

  // Whether a connection waits to be accepted on `listener`.
  static bool waiting(int listener) {
    pollfd wait{listener, POLLIN, 0};
    return ::poll(&wait, 1, 0) > 0;
  }

  enum class Room { Made, None, Ended };

  // Makes room for one more connection. Connections still waiting for their request are read first, oldest
  // first, so that none whose request has arrived is closed unheard; the first that has sent nothing for
  // long enough is closed. Connections being answered are never closed for room.
  Room make_room() {
    const Clock::time_point now = Clock::now();
    for (OpenConnection& open : open_) {
      if (open.replying()) continue;
      if (serve(open)) return Room::Ended;
      if (open.socket.fd() < 0) break;  // it was answered, or went away
      if (open.idle_since(now)) {
        open.socket.reset();
        break;
      }
    }
    drop_closed(now);
    return open_.size() < kMaxOpenConnections ? Room::Made : Room::None;
  }

  // Goes on with a connection: reads its request if it has come, or writes the rest of its reply; closes it
  // when it is done with. Whether the listener ends.
  bool serve(OpenConnection& open) {
    if (open.replying()) {
      write_rest(open);
      return false;
    }
    // One read into a cleared buffer.
    std::array<char, kReadBufferSize> buffer{};
    const ssize_t n = ::recv(open.socket.fd(), buffer.data(), buffer.size(), 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;  // nothing yet
    if (n < 0) base::log::error(kListenerTarget, "Error reading incoming connection: {}", os_error_text(errno));
    ConnectionOutcome outcome = handle_request(buffer, port_, page_);
    if (!outcome.reply.empty()) {
      open.reply = std::move(outcome.reply);
      write_rest(open);
      return false;
    }
    open.socket.reset();
    if (outcome.kind == ConnectionOutcome::Kind::Stop) return true;
    if (outcome.kind == ConnectionOutcome::Kind::Report)
      return outcome.url.empty() || handler_(outcome.url, port_) == Verdict::Accepted;
    return false;
  }

  // Writes what the socket takes now of the rest of the reply; closes the connection once all of it has
  // left, or when the client went away.
  static void write_rest(OpenConnection& open) {
    while (open.sent < open.reply.size()) {
      const ssize_t n = ::send(open.socket.fd(), open.reply.data() + open.sent, open.reply.size() - open.sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest when the socket takes it
      if (n <= 0) break;
      open.sent += static_cast<std::size_t>(n);
    }
    open.socket.reset();
  }

  std::vector<Socket> listeners_;
  int wake_;
  std::uint16_t port_;
  PageWriter page_;
  std::chrono::milliseconds timeout_;
  RedirectHandler handler_;
  std::vector<OpenConnection> open_;  // oldest first
};

// The listener thread: serves until the loop ends, then, with its ports let go, leaves the waiting
// listeners and closes `wake`.
void run(std::vector<Socket> listeners, int wake, std::uint64_t ticket, std::uint16_t port, PageWriter page,
         std::chrono::milliseconds connection_timeout, RedirectHandler handler) {
  Loop(std::move(listeners), wake, port, std::move(page), connection_timeout, std::move(handler)).run();
  waiting_listeners::leave(ticket);
  ::close(wake);
}

}  // namespace

std::string os_error_text(int error_number) {
  return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

base::Result<std::uint16_t, std::string> start(ListenerConfig config, RedirectHandler handler) {
  auto bound = bind_first_free(config.ports);
  if (!bound) return base::err(std::move(bound).error());

  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(bound->sockets.front().fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return base::err(os_error_text(errno));
  const std::uint16_t port = ntohs(address.sin_port);

  // Wakes the loop when the program ends the listener itself; the listener thread closes it.
  const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) return base::err(os_error_text(errno));
  const std::uint64_t ticket = waiting_listeners::enter(port, wake);
  try {
    std::thread(run, std::move(bound->sockets), wake, ticket, port, std::move(config.page), config.connection_timeout,
                std::move(handler))
        .detach();
  } catch (const std::system_error& e) {
    waiting_listeners::leave(ticket);
    ::close(wake);
    return base::err(std::string(e.what()));
  }
  return port;
}

base::Result<void, std::string> cancel(std::uint16_t port) {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return base::err(os_error_text(errno));
  const sockaddr_in address = loopback(port);
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return base::err(os_error_text(errno));
  write_all(socket.fd(), std::string_view("\x01\x03\x03\x07", 4));
  return {};
}

}  // namespace fw::loopback_listener

#pragma once
// The loopback redirect listener: binds the first port of a list that is free on 127.0.0.1 and, when the
// machine has IPv6, on [::1] (see loopback_port.hpp), and serves a page on both addresses, its connections
// side by side on its own thread, until the page reports the redirect URL, a stop request arrives or the
// program ends it (waiting_listeners.hpp).

#include "base/core/result.hpp"
#include "framework/loopback_listener/connection.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw::loopback_listener {

// The most connections the listener keeps open at once: a browser opens a few to the address it is about to
// load; any more come from something else. Before a connection makes room, what it has sent is read and
// handled: only the oldest that has sent nothing for at least kIdleGrace is closed for room. With none such,
// further connections wait in the kernel's backlog until one ends or may go. Under a flood of connections
// that send nothing, the listener thus takes in about kMaxOpenConnections per kIdleGrace.
inline constexpr std::size_t kMaxOpenConnections = 64;
// How long a connection that has sent nothing is kept from being closed for room: on a busy machine its
// client may get the processor to send only a good while after it connected.
inline constexpr std::chrono::milliseconds kIdleGrace{250};

// What the handler tells the listener about a reported URL.
enum class Verdict {
  Accepted,       // the redirect was taken (or could not be used): the listener ends
  KeepListening,  // the redirect is not the one awaited: the listener goes on waiting
};

// Called on the listener thread with a non-empty reported URL and the listener's port.
using RedirectHandler = std::function<Verdict(const std::string& url, std::uint16_t port)>;

struct ListenerConfig {
  std::vector<std::uint16_t> ports;  // tried in order
  PageWriter page;                   // writes the page served for every plain request
  // How long one connection stays open, from its accept, for its request and its reply: a client that
  // connects and sends nothing, or does not read, is closed then.
  std::chrono::milliseconds connection_timeout{5000};
};

// Binds, starts the listener thread and returns the bound port. When no port can be bound on every loopback
// address, fails with the last bind error's text (e.g. "Address already in use (os error 98)"); no thread is
// started then.
base::Result<std::uint16_t, std::string> start(ListenerConfig config, RedirectHandler handler);

// Stops the listener on `port` by sending it the stop bytes 1, 3, 3, 7 (over 127.0.0.1, which it always holds).
base::Result<void, std::string> cancel(std::uint16_t port);

// "<strerror text> (os error <n>)"
std::string os_error_text(int error_number);

}  // namespace fw::loopback_listener

#pragma once
// What the loopback redirect listener does with the bytes of one connection: a stop request, a reported
// redirect URL (the "Full-Url" header, which the served page's script sends with a request for "/cb"), or the
// served page.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace fw::loopback_listener {

// The log target of the listener: a fixed text that log readers match on, kept from the time the listener
// was the "oauth" plug-in.
inline constexpr std::string_view kListenerTarget = "fw::plugins::oauth";

// One read of at most this many bytes per connection.
inline constexpr std::size_t kReadBufferSize = 4048;

struct ConnectionOutcome {
  enum class Kind {
    Nothing,  // keep accepting (after the reply, if any)
    Stop,     // a stop request: the listener ends
    Report,   // `url` was reported: the listener hands it on
  };
  Kind kind = Kind::Nothing;
  std::string url;    // for Report
  std::string reply;  // the bytes to write back before closing; empty for none
};

// Writes the page served for a plain request: `host` is the name the request was sent to, "localhost" when
// its Host header starts with it and "127.0.0.1" otherwise, and `port` the listener's. The page's script
// reports the address the browser was redirected to by a request for "/cb" that carries it in the header
// "Full-Url". Called on the listener thread.
using PageWriter = std::function<std::string(std::string_view host, std::uint16_t port)>;

// The full reply to a plain request: status line, Content-Length and the page.
std::string page_reply(std::string_view page);

// Decides about the bytes read from one connection (the whole cleared buffer, zeros after what was read).
ConnectionOutcome handle_request(std::span<const char> buffer, std::uint16_t port, const PageWriter& page);

}  // namespace fw::loopback_listener

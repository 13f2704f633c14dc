#pragma once
// The listeners this program has started and that still wait, oldest first, so that one can be ended from
// within the program without a connection to it (which a flood of other connections could hold up). Each
// listener registers itself with a descriptor that wakes its loop, and leaves once it has let go of its ports.
// Every function may be called from any thread.

#include <cstdint>
#include <optional>
#include <span>

namespace fw::loopback_listener::waiting_listeners {

// Registers the listener on `port` whose loop wakes when `wake_fd` (an eventfd) is written to. Returns its
// ticket for `leave`.
std::uint64_t enter(std::uint16_t port, int wake_fd);

// Called by the listener with `ticket` once its ports are closed, before it closes `wake_fd`.
void leave(std::uint64_t ticket);

// Ends the listener started longest ago that waits on one of `ports` and has not been asked to end yet, and
// waits until it has let go of its port. Returns that port; none when no such listener is waiting.
std::optional<std::uint16_t> end_oldest(std::span<const std::uint16_t> ports);

}  // namespace fw::loopback_listener::waiting_listeners

/*
 * Keeps one process-wide list of waiting listeners under a single mutex. enter appends an entry
 * with a new ticket, and leave erases it and wakes every end_oldest caller. end_oldest marks the
 * earliest matching entry as ending, writes to its wake descriptor, and waits on the condition
 * variable, releasing the mutex, until that ticket is gone.
 */
#include "framework/loopback_listener/waiting_listeners.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace fw::loopback_listener::waiting_listeners {
namespace {

struct Entry {
  std::uint64_t ticket;
  std::uint16_t port;
  int wake_fd;
  // Set by end_oldest so that a second caller picks the next listener instead of waking this one
  // again.
  bool ending = false;
};

struct Registry {
  std::mutex mutex;
  std::condition_variable left;
  std::vector<Entry> entries;  // in the order the listeners started
  // Starts at 1 and only grows, so a ticket is not handed out twice.
  std::uint64_t next_ticket = 1;
};

// Never destroyed: listener threads are detached and may still leave while the program exits.
Registry& registry() {
  static Registry* const instance = new Registry;
  return *instance;
}

bool present(const Registry& r, std::uint64_t ticket) {
  return std::any_of(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.ticket == ticket; });
}

}  // namespace

std::uint64_t enter(std::uint16_t port, int wake_fd) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const std::uint64_t ticket = r.next_ticket++;
  r.entries.push_back({ticket, port, wake_fd});
  return ticket;
}

void leave(std::uint64_t ticket) {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    std::erase_if(r.entries, [&](const Entry& e) { return e.ticket == ticket; });
  }
  // Notified after unlocking; each waiter rechecks present() under the lock, so it sees the erase.
  r.left.notify_all();
}

std::optional<std::uint16_t> end_oldest(std::span<const std::uint16_t> ports) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  const auto oldest = std::find_if(r.entries.begin(), r.entries.end(), [&](const Entry& e) {
    return !e.ending && std::find(ports.begin(), ports.end(), e.port) != ports.end();
  });
  if (oldest == r.entries.end()) return std::nullopt;
  oldest->ending = true;
  const std::uint64_t ticket = oldest->ticket;
  const std::uint16_t port = oldest->port;
  // The descriptor stays open while the entry is there: the listener leaves before closing it.
  const std::uint64_t one = 1;
  // An 8-byte value of 1, the size an eventfd write takes; retried only when a signal interrupts
  // it.
  while (::write(oldest->wake_fd, &one, sizeof one) < 0 && errno == EINTR) {}
  r.left.wait(lock, [&] { return !present(r, ticket); });
  return port;
}

}  // namespace fw::loopback_listener::waiting_listeners

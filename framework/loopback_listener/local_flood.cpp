/*
 * Runs floods of loopback connections against a listener port on test threads. Each LocalFlood
 * thread runs flood with one kind, round after round, until the shared stop flag is set, the round
 * limit is reached or 120 s have passed, then closes every connection it still holds. The held
 * deque keeps that thread's open descriptors, oldest first. The destructor sets the flag and joins
 * every thread, so dropping the flood ends it.
 */
#include "framework/loopback_listener/local_flood.hpp"

#include "framework/loopback_listener/loopback_client.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>

namespace fw::loopback_listener::test_support {
namespace {

void flood(FloodKind kind, std::uint16_t port, int limit_rounds, const std::atomic<bool>& stop) {
  // A hard end, so a thread that is never stopped still finishes.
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
          // A zero-timeout poll: these connections send nothing, so turning readable means the
          // listener ended or reset them; such ones are closed and erased so the loop below
          // replaces them.
          pollfd wait{fd, POLLIN, 0};
          if (::poll(&wait, 1, 0) == 0) return false;
          ::close(fd);
          return true;
        });
        while (held.size() < 64 && !stop) {
          const int fd = connect_with_limit(port, 1);
          // A failed connect ends the refill; the next round tries again after the 1 ms sleep.
          if (fd < 0) break;
          held.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        break;
      }
      case FloodKind::Churning: {
        for (int i = 0; i < 16; ++i)
          if (const int fd = connect_with_limit(port, 1); fd >= 0) held.push_back(fd);
        while (!held.empty()) drop_oldest();
        break;
      }
      case FloodKind::Forging:
        (void)exchange(port,
                       "GET /cb HTTP/1.1\r\nHost: localhost\r\nFull-Url: http://localhost/?state=forged&code=x\r\n\r\n",
                       false, 5);
        break;
      case FloodKind::NeverReading: {
        const int fd = connect_with_limit(port, 1);
        if (fd < 0) break;
        constexpr std::string_view kRequest = "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
        (void)::send(fd, kRequest.data(), kRequest.size(), MSG_NOSIGNAL);
        held.push_back(fd);
        // Keeps at most 50 unread replies per thread; the 51st closes the oldest.
        if (held.size() > 50) drop_oldest();
        break;
      }
    }
  }
  while (!held.empty()) drop_oldest();
}

}  // namespace

std::string_view name(FloodKind kind) {
  switch (kind) {
    case FloodKind::Holding: return "holding connections";
    case FloodKind::Churning: return "churning connections";
    case FloodKind::Forging: return "forged reports";
    case FloodKind::NeverReading: return "clients that never read";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

LocalFlood::LocalFlood(FloodKind kind, std::uint16_t port, int threads, int limit_rounds) {
  // std::cref makes every thread read the one stop_ member; the destructor joins them before stop_
  // is destroyed.
  for (int i = 0; i < threads; ++i) threads_.emplace_back(flood, kind, port, limit_rounds, std::cref(stop_));
}

LocalFlood::~LocalFlood() {
  stop_ = true;
  for (std::thread& thread : threads_) thread.join();
}

}  // namespace fw::loopback_listener::test_support

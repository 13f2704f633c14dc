#include "framework/backend/termination_signals.hpp"

#include <atomic>
#include <csignal>

namespace fw::backend {
namespace {

std::atomic<int> recorded{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

void record(int signal) { recorded.store(signal, std::memory_order_relaxed); }

}  // namespace

void catch_termination_signals() {
  struct sigaction action {};
  action.sa_handler = record;
  sigemptyset(&action.sa_mask);
  // Calls the signal interrupts are resumed, so that set-up goes on as if nothing had come.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int early_termination_signal() { return recorded.load(std::memory_order_relaxed); }

}  // namespace fw::backend

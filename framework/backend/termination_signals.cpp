#include "framework/backend/termination_signals.hpp"

#include <atomic>

namespace fw::backend {
namespace {

std::atomic<int> recorded{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free atomic");

// Only async-signal-safe calls: the signal may interrupt any code of any thread.
void record(int signal) {
  if (recorded.exchange(signal, std::memory_order_relaxed) == 0) return;
  // A second one: the signal's default action, taken as soon as this handler returns and unblocks it.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal, &default_action, nullptr);
  raise(signal);
}

}  // namespace

bool is_ignored(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void catch_termination_signals() {
  struct sigaction action {};
  action.sa_handler = record;
  sigemptyset(&action.sa_mask);
  // Calls the signal interrupts are resumed, so that set-up goes on as if nothing had come.
  action.sa_flags = SA_RESTART;
  for (int signal : kTerminationSignals) {
    if (!is_ignored(signal)) sigaction(signal, &action, nullptr);
  }
}

int early_termination_signal() { return recorded.load(std::memory_order_relaxed); }

}  // namespace fw::backend

/*
 * Debounces the stores' saves. restart gives a store the deadline now plus the delay, keyed by its
 * pointer so that a repeat replaces the earlier deadline; run_due takes the stores whose deadline
 * has passed out under the lock and saves them after releasing it. In thread mode the worker
 * starts on the first restart and sleeps until the earliest deadline or a wake-up.
 */
#include "framework/plugins/store/save_timer.hpp"

#include "framework/plugins/store/store.hpp"

#include <vector>

namespace fw::plugins {

SaveTimer::SaveTimer(Drive drive, Now now, std::chrono::nanoseconds delay)
    : drive_(drive), now_(std::move(now)), delay_(delay) {}

SaveTimer::~SaveTimer() { stop(); }

void SaveTimer::restart(const std::shared_ptr<Store>& store) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  // The shared_ptr held here keeps the store alive until its save has run.
  waits_.insert_or_assign(store.get(), std::make_pair(store, now_() + delay_));
  if (drive_ == Drive::thread && !thread_.joinable()) thread_ = std::thread([this] { run(); });
  wake_.notify_one();
}

std::size_t SaveTimer::run_due() {
  std::vector<std::shared_ptr<Store>> due;
  {
    std::lock_guard lock(mutex_);
    const auto now = now_();
    for (auto it = waits_.begin(); it != waits_.end();) {
      if (it->second.second <= now) {
        due.push_back(std::move(it->second.first));
        it = waits_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // A failed save keeps the map in memory; the store logs the failure.
  for (const auto& store : due) (void)store->save_if_changed();
  return due.size();
}

std::size_t SaveTimer::pending() const {
  std::lock_guard lock(mutex_);
  return waits_.size();
}

void SaveTimer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    waits_.clear();
  }
  wake_.notify_all();
  // Joining the worker from its own thread would fail, so a stop called there only marks it
  // stopped.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SaveTimer::run() {
  std::unique_lock lock(mutex_);
  while (!stopped_) {
    if (waits_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto next = Clock::time_point::max();
    for (const auto& [store, wait] : waits_) next = std::min(next, wait.second);
    // An early wake-up, from a new restart or a spurious one, loops back and recomputes the
    // earliest deadline.
    if (now_() < next) {
      wake_.wait_until(lock, next);
      continue;
    }
    lock.unlock();
    run_due();
    lock.lock();
  }
}

}  // namespace fw::plugins

#pragma once
// The automatic save of the stores: each change (re)starts a store's wait of 100 ms, and a store is saved
// once when its wait runs out without a further change (unless a save in between has saved the change
// already). One thread serves every store of the plug-in.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace fw::plugins {

class Store;

class SaveTimer {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::chrono::nanoseconds kDelay{100'000'000};

  // `thread`: a thread of the timer's own saves the stores as their waits run out. `manual`: nothing runs
  // by itself; the owner calls run_due() (tests drive the clock this way).
  enum class Drive { thread, manual };

  explicit SaveTimer(Drive drive = Drive::thread, Now now = &Clock::now, std::chrono::nanoseconds delay = kDelay);
  ~SaveTimer();
  SaveTimer(const SaveTimer&) = delete;
  SaveTimer& operator=(const SaveTimer&) = delete;

  // Starts or restarts the store's wait from now.
  void restart(const std::shared_ptr<Store>& store);

  // Saves every store whose wait has run out by now (see Store::save_if_changed); returns how many there were.
  std::size_t run_due();

  // How many stores wait for their save.
  std::size_t pending() const;

  // Ends the thread; waits that have not run out are dropped. Later restarts are ignored.
  void stop();

 private:
  void run();

  const Drive drive_;
  const Now now_;
  const std::chrono::nanoseconds delay_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::map<Store*, std::pair<std::shared_ptr<Store>, Clock::time_point>> waits_;
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace fw::plugins

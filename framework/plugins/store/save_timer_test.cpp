/*
 * Drives the timer in manual mode with a clock that the test moves by hand, so each deadline is
 * checked to the millisecond; one test lets the real thread save.
 */
#include "framework/plugins/store/save_timer.hpp"

#include "base/testing/temp_dir.hpp"
#include "framework/plugins/store/atomic_file.hpp"
#include "framework/plugins/store/store.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace fw::plugins {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test moves it.
struct ManualClock {
  SaveTimer::Clock::time_point now{};
  SaveTimer::Now source() {
    // The lambda captures the clock by pointer, so the clock must outlive the timer that reads it.
    return [this] { return now; };
  }
};

TEST(SaveTimer, BurstOfChangesGivesOneSaveAHundredMillisecondsAfterTheLast) {
  base::testing::TempDir tmp;
  ManualClock clock;
  SaveTimer timer(SaveTimer::Drive::manual, clock.source());
  auto store =
      Store::open(tmp.path() / "s.dat", [&](Store& s, const Store::Change&) { timer.restart(s.shared_from_this()); });
  rapidjson::Value value;
  for (int i = 0; i < 100; ++i) {
    value.SetInt(i);
    ASSERT_TRUE(store->set("count", value).ok());
    clock.now += 1ms;
    EXPECT_EQ(timer.run_due(), 0u);  // each change restarts the wait
  }
  // The loop moves the clock 1 ms after each set, so the last change was at 99 ms and its deadline
  // is 199 ms: due at 199, not at 198.
  const auto last_change = clock.now - 1ms;
  clock.now = last_change + 99ms;
  EXPECT_EQ(timer.run_due(), 0u);
  EXPECT_EQ(store->save_count(), 0u);
  clock.now = last_change + 100ms;
  EXPECT_EQ(timer.run_due(), 1u);
  clock.now += 10s;
  EXPECT_EQ(timer.run_due(), 0u);
  EXPECT_EQ(store->save_count(), 1u);
  EXPECT_EQ(read_whole_file(store->path()), "{\n  \"count\": 99\n}");
}

TEST(SaveTimer, EachStoreWaitsOnItsOwn) {
  base::testing::TempDir tmp;
  ManualClock clock;
  SaveTimer timer(SaveTimer::Drive::manual, clock.source());
  auto a = Store::open(tmp.path() / "a.dat");
  auto b = Store::open(tmp.path() / "b.dat");
  // a's deadline is 100 ms and b's 160 ms: at 100 ms only a is due, and at 160 ms b is.
  timer.restart(a);
  clock.now += 60ms;
  timer.restart(b);
  clock.now += 40ms;
  EXPECT_EQ(timer.run_due(), 1u);
  EXPECT_EQ(a->save_count(), 1u);
  EXPECT_EQ(b->save_count(), 0u);
  clock.now += 60ms;
  EXPECT_EQ(timer.run_due(), 1u);
  EXPECT_EQ(b->save_count(), 1u);
}

TEST(SaveTimer, ThreadSavesOnItsOwn) {
  base::testing::TempDir tmp;
  SaveTimer timer;
  auto store = Store::open(tmp.path() / "s.dat");
  ASSERT_TRUE(store->set("haptic_feedback", rapidjson::Value(true)).ok());
  timer.restart(store);
  // Waits for the save without bounding when it happens.
  for (int i = 0; i < 1000 && store->save_count() == 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(read_whole_file(store->path()), "{\n  \"haptic_feedback\": true\n}");
  EXPECT_EQ(timer.pending(), 0u);
}

TEST(SaveTimer, StopDropsWaitsAndIgnoresLaterRestarts) {
  base::testing::TempDir tmp;
  ManualClock clock;
  SaveTimer timer(SaveTimer::Drive::manual, clock.source());
  auto store = Store::open(tmp.path() / "s.dat");
  timer.restart(store);
  timer.stop();
  // stop cleared the wait, and this restart is ignored, so nothing is ever due.
  timer.restart(store);
  clock.now += 1s;
  EXPECT_EQ(timer.run_due(), 0u);
  EXPECT_EQ(store->save_count(), 0u);
}

}  // namespace
}  // namespace fw::plugins

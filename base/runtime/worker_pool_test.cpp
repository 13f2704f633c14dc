#include "base/runtime/worker_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <future>

namespace base {
namespace {

TEST(WorkerPool, SizeIsAtLeastFour) { EXPECT_GE(WorkerPool::default_size(), 4u); }

TEST(WorkerPool, TasksRunAtTheSameTime) {
  // Four tasks that each wait for the other three can only finish if all four run at once.
  WorkerPool pool(4);
  std::barrier meeting(4);
  std::atomic<int> done{0};
  std::promise<void> all_done;
  for (int i = 0; i < 4; ++i)
    pool.spawn([&] {
      meeting.arrive_and_wait();
      if (++done == 4) all_done.set_value();
    });
  all_done.get_future().wait();
  EXPECT_EQ(done, 4);
}

TEST(WorkerPool, EveryTaskRunsOnce) {
  std::atomic<int> runs{0};
  {
    WorkerPool pool(4);
    std::atomic<int> pending{1000};
    std::promise<void> finished;
    for (int i = 0; i < 1000; ++i)
      pool.spawn([&] {
        ++runs;
        if (--pending == 0) finished.set_value();
      });
    finished.get_future().wait();
  }
  EXPECT_EQ(runs, 1000);
}

TEST(WorkerPool, TasksSentWhileAWorkerLooksForOneStartEvenWhenTheFirstBlocks) {
  // Right after a task of a burst, its worker looks for the next one and a task sent then wakes nobody. Of two
  // tasks sent then, the looking worker takes the first, which blocks; the second must still start, on the other
  // worker.
  WorkerPool pool(2);
  for (int round = 0; round < 200; ++round) {
    std::promise<void> quick_ran[2];
    for (auto& ran : quick_ran) pool.spawn([&ran] { ran.set_value(); });  // a burst of two
    for (auto& ran : quick_ran) ran.get_future().wait();
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    auto second_ran = std::make_shared<std::promise<void>>();
    pool.spawn([gate] { gate.wait(); });
    pool.spawn([second_ran] { second_ran->set_value(); });
    // A bound only to end the test if the second task never starts; it normally starts at once.
    const bool started = second_ran->get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    release.set_value();
    ASSERT_TRUE(started) << "round " << round << ": a task waited behind a blocked one while a worker slept";
  }
}

TEST(WorkerPool, ShutdownJoinsAndRefusesLaterTasks) {
  // A worker's thread-local objects are destroyed when its thread ends; a joined thread has ended.
  static std::atomic<int> ended{0};
  struct AtThreadEnd {
    ~AtThreadEnd() { ++ended; }
  };
  WorkerPool pool(2);
  std::promise<void> ran;
  pool.spawn([&] {
    thread_local AtThreadEnd marker;
    (void)marker;
    ran.set_value();
  });
  ran.get_future().wait();
  EXPECT_EQ(ended, 0);
  pool.shutdown();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(pool.spawn([] { FAIL() << "ran after shutdown"; }));
}

TEST(WorkerPool, QueuedTasksAreDroppedAndReleasedAtShutdown) {
  WorkerPool pool(1);
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::promise<void> started;
  pool.spawn([&, gate] {
    started.set_value();
    gate.wait();
  });
  started.get_future().wait();
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  std::atomic<bool> queued_ran{false};
  pool.spawn([held, &queued_ran] { queued_ran = true; });
  held.reset();
  // The first task is still blocked: shutdown drops the queued one and lets the busy worker go.
  pool.shutdown(std::chrono::milliseconds(0));
  release.set_value();
  EXPECT_FALSE(queued_ran);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace base

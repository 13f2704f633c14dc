/*
 * Stress-tests AnswerQueue with four worker threads, each adding 2000 answers tagged with its
 * thread number and sequence number, while this thread plays the UI thread. This thread takes one
 * batch for each time add returns true. The test expects no take to come up empty and nothing left
 * over at the end. It also expects each thread's answers to arrive exactly once, in the order that
 * thread added them.
 */
#include "framework/bridge/answer_queue.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <thread>
#include <vector>

namespace fw {
namespace {

TEST(AnswerQueue, EveryAnswerFromManyThreadsIsTakenOnceInOrderWithOneTakePerBatch) {
  AnswerQueue queue;
  // Each answer that starts a batch asks the "UI thread" (this test's thread) for one take.
  std::mutex mutex;
  std::condition_variable asked;
  int takes_asked = 0;

  constexpr int kThreads = 4;
  constexpr int kAnswers = 2000;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < kAnswers; ++i) {
        AnswerQueue::Answer answer;
        answer.webview = std::to_string(t);
        answer.json = std::to_string(i);
        if (queue.add(std::move(answer))) {
          std::lock_guard lock(mutex);
          ++takes_asked;
          asked.notify_one();
        }
      }
    });
  }

  std::map<std::string, std::vector<std::string>> received;  // by thread, in the order taken
  std::vector<AnswerQueue::Answer> batch;
  int total = 0;
  while (total < kThreads * kAnswers) {
    {
      std::unique_lock lock(mutex);
      asked.wait(lock, [&] { return takes_asked > 0; });
      --takes_asked;
    }
    // Hands the last batch back for its storage, as Bridge::Pages::deliver does with delivered.
    batch = queue.take(std::move(batch));
    ASSERT_FALSE(batch.empty()) << "a take was asked for with nothing to take";
    for (auto& answer : batch) received[answer.webview].push_back(answer.json);
    total += int(batch.size());
  }
  for (auto& worker : workers) worker.join();
  // Every true returned by add must have been matched by exactly one take that found answers.
  EXPECT_EQ(takes_asked, 0);
  EXPECT_TRUE(queue.take().empty());
  for (int t = 0; t < kThreads; ++t) {
    const auto& got = received[std::to_string(t)];
    ASSERT_EQ(got.size(), std::size_t(kAnswers));
    for (int i = 0; i < kAnswers; ++i) ASSERT_EQ(got[i], std::to_string(i)) << "thread " << t;
  }
}

}  // namespace
}  // namespace fw

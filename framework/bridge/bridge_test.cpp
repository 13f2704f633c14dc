/*
 * Drives Bridge through a Harness whose UI thread only queues posted tasks, so each test chooses
 * when the UI thread runs and can check that nothing reaches the page before then. FakeReply
 * records each text sent and counts each reply destroyed, which shows whether a page's promise was
 * settled. The tests cover calls waiting until ready, worker answers batched into one UI task,
 * refused keyless or malformed posts, answers to replaced documents, and the error sent for a call
 * let go without an answer.
 */
#include "framework/bridge/bridge.hpp"

#include "framework/testing/fake_backend.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <thread>
#include <vector>

namespace fw {
namespace {

// Outlives every FakeReply: texts holds what was sent, in order, and released counts the replies
// destroyed.
struct Answers {
  std::vector<std::string> texts;
  int released = 0;
};

class FakeReply final : public backend::MessageReply {
 public:
  explicit FakeReply(Answers& answers) : answers_(answers) {}
  ~FakeReply() override { ++answers_.released; }
  void send(std::string_view text) override { answers_.texts.emplace_back(text); }

 private:
  Answers& answers_;
};

// A UI thread whose posted tasks wait until the test runs them.
class QueuedUi final : public testing::FakeBackend {
 public:
  std::deque<std::function<void()>> tasks;
  void post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
};

struct Harness {
  QueuedUi ui;
  std::vector<Invoke> routed;
  Answers answers;
  // Declared after ui, routed and answers, so those are built before the bridge takes references
  // to them and destroyed after it.
  Bridge bridge{"k3y", ui, [this](Invoke&& call) { routed.push_back(std::move(call)); }};

  void post(std::string text, bool local = true) {
    bridge.message("main", "main", std::move(text), local, std::make_unique<FakeReply>(answers));
  }
  // Builds the posted JSON text; the defaults match the harness bridge's key and the tag of the
  // first document.
  static std::string call(std::string_view cmd, std::string_view doc = "d1", std::string_view key = "k3y") {
    return "{\"key\":\"" + std::string(key) + "\",\"doc\":\"" + std::string(doc) + "\",\"cmd\":\"" + std::string(cmd) +
           "\",\"args\":{}}";
  }
  // Runs tasks until the queue is empty, including any task that a running task posts.
  void run_ui() {
    while (!ui.tasks.empty()) {
      auto task = std::move(ui.tasks.front());
      ui.tasks.pop_front();
      task();
    }
  }
};

TEST(Bridge, CallsWaitUntilReadyThenGoInOrder) {
  Harness h;
  h.bridge.document_committed("main");
  h.post(Harness::call("first"));
  h.post(Harness::call("second"));
  EXPECT_TRUE(h.routed.empty());
  h.bridge.set_ready();
  ASSERT_EQ(h.routed.size(), 2u);
  EXPECT_EQ(h.routed[0].command, "first");
  EXPECT_EQ(h.routed[1].command, "second");
  EXPECT_EQ(h.routed[0].window_label, "main");
  EXPECT_EQ(h.routed[0].webview_label, "main");
}

TEST(Bridge, ReplyReachesThePageOnTheUiThread) {
  Harness h;
  h.bridge.document_committed("main");
  h.bridge.set_ready();
  h.post(Harness::call("ok"));
  h.post(Harness::call("bad"));
  ASSERT_EQ(h.routed.size(), 2u);
  std::thread worker([&] {
    h.routed[0].responder.resolve("{\"a\":1}");
    h.routed[1].responder.reject_text("nope");
  });
  worker.join();
  EXPECT_TRUE(h.answers.texts.empty());  // nothing answered off the UI thread
  h.run_ui();
  // Each text is 1 for resolve or 0 for reject, followed by the JSON; reject_text sends its text
  // as a JSON string.
  EXPECT_EQ(h.answers.texts, (std::vector<std::string>{"1{\"a\":1}", "0\"nope\""}));
}

TEST(Bridge, AnswersFromWorkersGoToThePageTogetherInOneUiTask) {
  Harness h;
  h.bridge.document_committed("main");
  h.bridge.set_ready();
  constexpr int kCalls = 200;
  for (int i = 0; i < kCalls; ++i) h.post(Harness::call("c" + std::to_string(i)));
  ASSERT_EQ(h.routed.size(), std::size_t(kCalls));
  std::thread worker([&] {
    for (int i = 0; i < kCalls; ++i) h.routed[i].responder.resolve(std::to_string(i));
  });
  worker.join();
  // Only the first answer of a batch posts, so 200 answers from one worker yield a single UI task.
  EXPECT_EQ(h.ui.tasks.size(), 1u);
  EXPECT_EQ(h.answers.released, 0);  // replies are used and let go on the UI thread only
  h.run_ui();
  std::vector<std::string> expected;
  for (int i = 0; i < kCalls; ++i) expected.push_back("1" + std::to_string(i));
  EXPECT_EQ(h.answers.texts, expected);
  EXPECT_EQ(h.answers.released, kCalls);
  h.routed.clear();

  // Once that task has run, the next answer starts a new batch.
  h.post(Harness::call("later"));
  std::thread([&] { h.routed[0].responder.resolve("true"); }).join();
  EXPECT_EQ(h.ui.tasks.size(), 1u);
  h.run_ui();
  EXPECT_EQ(h.answers.texts.back(), "1true");
}

TEST(Bridge, AnswersGivenOnTheUiThreadJoinTheBatchInTheOrderGiven) {
  Harness h;
  h.bridge.document_committed("main");
  h.bridge.set_ready();
  for (const char* command : {"a", "b", "c", "d"}) h.post(Harness::call(command));
  // Answered on this thread before the worker answers, so it opens the batch and is delivered
  // first.
  h.routed[2].responder.resolve("\"c\"");  // a plug-in that answers at once, on the UI thread
  std::thread([&] {
    h.routed[0].responder.resolve("\"a\"");
    h.routed[1].responder.reject_text("b failed");
  }).join();
  h.routed[3].responder.resolve("\"d\"");
  EXPECT_TRUE(h.answers.texts.empty());
  EXPECT_EQ(h.ui.tasks.size(), 1u);
  h.run_ui();
  EXPECT_EQ(h.answers.texts, (std::vector<std::string>{"1\"c\"", "1\"a\"", "0\"b failed\"", "1\"d\""}));
}

TEST(Bridge, CallWithoutTheKeyIsDroppedUnanswered) {
  Harness h;
  h.bridge.document_committed("main");
  h.bridge.set_ready();
  ::testing::internal::CaptureStderr();
  h.post(Harness::call("plugin:store|load", "d1", "wrong"));
  h.post("not a call");
  const std::string noted = ::testing::internal::GetCapturedStderr();
  h.run_ui();
  EXPECT_TRUE(h.routed.empty());
  EXPECT_TRUE(h.answers.texts.empty());
  EXPECT_EQ(h.answers.released, 0);  // released replies would settle the page's promises
  EXPECT_NE(noted.find("invocation key"), std::string::npos);
  // The next commit clears the held replies, which releases both at once.
  h.bridge.document_committed("main");
  EXPECT_EQ(h.answers.released, 2);
}

TEST(Bridge, ReplyForAReplacedDocumentIsDropped) {
  Harness h;
  h.bridge.document_committed("main");
  h.bridge.set_ready();
  h.post(Harness::call("slow", "d1"));
  ASSERT_EQ(h.routed.size(), 1u);
  // The reload advances the generation, so the earlier call's answer no longer matches and is
  // dropped, though its reply is still released.
  h.bridge.document_committed("main");  // reload
  std::thread([&] { h.routed[0].responder.resolve("1"); }).join();
  h.run_ui();
  EXPECT_TRUE(h.answers.texts.empty());
  EXPECT_EQ(h.answers.released, 1);

  // After the reload d1 is retired, so this call is not routed; d2 is the first new tag seen and
  // is adopted.
  h.post(Harness::call("late", "d1"));  // the detached document calls again
  EXPECT_EQ(h.routed.size(), 1u);
  h.post(Harness::call("fresh", "d2"));
  ASSERT_EQ(h.routed.size(), 2u);
  h.routed[1].responder.resolve("2");
  h.run_ui();
  EXPECT_EQ(h.answers.texts, std::vector<std::string>{"12"});
}

TEST(Bridge, CallLetGoWithoutAnswerGetsAnError) {
  Harness h;
  h.bridge.document_committed("main");
  h.bridge.set_ready();
  h.post(Harness::call("forgotten"));
  // Clearing routed destroys the responder unanswered, and the sink's destructor queues the error
  // answer naming the command.
  h.routed.clear();
  h.run_ui();
  EXPECT_EQ(h.answers.texts, std::vector<std::string>{"0\"Command forgotten ended without an answer\""});
}

}  // namespace
}  // namespace fw

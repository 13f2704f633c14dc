// The thread rules that the backend's base keeps for every toolkit: the one hand-off to the UI thread, and
// UI-thread methods refused on other threads (the tests are built with FW_THREAD_CHECKS).
#include "framework/backend/backend.hpp"

#include "framework/testing/fake_backend.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace fw::backend {
namespace {

// A UI thread whose posted tasks wait until the test runs them.
class QueuedUi final : public fw::testing::FakeBackend {
 public:
  std::vector<std::function<void()>> posted;
  void post(std::function<void()> task) override { posted.push_back(std::move(task)); }
};

TEST(Backend, RunOnUiThreadRunsAtOnceThereAndPostsFromOtherThreads) {
  QueuedUi ui;
  std::vector<std::string> ran;
  ui.run_on_ui_thread([&] { ran.push_back("on the UI thread"); });
  EXPECT_EQ(ran, std::vector<std::string>{"on the UI thread"});
  EXPECT_TRUE(ui.posted.empty());

  std::thread([&] { ui.run_on_ui_thread([&] { ran.push_back("from a worker"); }); }).join();
  EXPECT_EQ(ran.size(), 1u);
  ASSERT_EQ(ui.posted.size(), 1u);
  ui.posted[0]();
  EXPECT_EQ(ran.back(), "from a worker");
}

class NoPage final : public PageEvents {
 public:
  Asset serve_asset(std::string_view) override { return {}; }
  void document_committed(std::string_view) override {}
  void message(std::string_view, std::string, bool, std::unique_ptr<MessageReply>) override {}
};

TEST(BackendDeathTest, UiThreadMethodsCalledOnAnotherThreadEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* method;
    std::function<void(Backend&)> call;
  };
  NoPage page;
  const Case cases[] = {
      {"open_window", [&](Backend& b) { (void)b.open_window({}, {}, page); }},
      {"run", [](Backend& b) { (void)b.run(); }},
      {"evaluate_script", [](Backend& b) { b.evaluate_script("main", "1"); }},
      {"open_with_default_handler", [](Backend& b) { (void)b.open_with_default_handler("https://example.com/"); }},
      {"window_state", [](Backend& b) { (void)b.window_state("main"); }},
      {"current_monitor", [](Backend& b) { (void)b.current_monitor("main"); }},
      {"primary_monitor", [](Backend& b) { (void)b.primary_monitor(); }},
      {"monitor_at",
       [](Backend& b) {
         (void)b.monitor_at({0, 0});
       }},
      {"monitors", [](Backend& b) { (void)b.monitors(); }},
      {"cursor_position", [](Backend& b) { (void)b.cursor_position(); }},
      {"toggle_maximize", [](Backend& b) { b.toggle_maximize("main"); }},
  };
  fw::testing::FakeBackend ui;
  for (const auto& c : cases) {
    EXPECT_DEATH(std::thread([&] { c.call(ui); }).join(), "called on another thread") << c.method;
    c.call(ui);  // on the UI thread: allowed
  }
}

}  // namespace
}  // namespace fw::backend

// The application's life with a scripted toolkit in place of GTK: start order, calls that arrive before the
// setup hook, page scripts, exit status and the plug-ins' exit hooks.
#include "framework/app/builder.hpp"

#include "framework/testing/fake_backend.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <regex>

namespace fw {
namespace {

using Journal = std::vector<std::string>;

// Records each reply the app sends back to a page call in the shared journal as "answer " plus the
// reply text; the expectations below show that text starting with 1 for a resolved call and 0 for
// a rejected one.
class JournalReply final : public backend::MessageReply {
 public:
  explicit JournalReply(Journal& journal) : journal_(journal) {}
  void send(std::string_view text) override { journal_.push_back("answer " + std::string(text)); }

 private:
  Journal& journal_;
};

// A toolkit that runs no real loop: run_impl plays the during_run script, then runs queued tasks
// until none are left and returns the status that quit set.
class ScriptedToolkit final : public testing::FakeBackend {
 public:
  explicit ScriptedToolkit(Journal& journal) : journal_(journal) {}
  Journal& journal_;
  // The web view options of the last opened window, kept so tests can read its start scripts.
  backend::WebViewOptions webview;
  backend::PageEvents* events = nullptr;
  // Copied from the Fixture when the toolkit is made; it runs inside open_window_impl, before
  // App::run reaches the setup hook.
  std::function<void(ScriptedToolkit&)> on_open;
  // Set on the toolkit after build(), because the toolkit exists only once build() has called the
  // backend factory.
  std::function<void(ScriptedToolkit&)> during_run;
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  int status = 0;

  // Sends a page message as the main document would, with the first quoted 64-hex-digit string
  // found in the start scripts in its key field.
  void page_call(std::string_view cmd) {
    static const std::regex key_pattern("\"([0-9a-f]{64})\"");
    std::smatch key;
    for (const std::string& script : webview.document_start_scripts)
      if (std::regex_search(script, key, key_pattern)) break;
    events->message("main", "{\"key\":\"" + key[1].str() + "\",\"doc\":\"d\",\"cmd\":\"" + std::string(cmd) + "\"}",
                    true, std::make_unique<JournalReply>(journal_));
  }
  // Pops each task under the lock but runs it outside the lock, so a task may post further tasks;
  // std::mutex is not recursive, and posting while the lock is held would deadlock.
  void drain() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(mutex);
        if (tasks.empty()) return;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
  }

  // Reports the main document as committed before on_open runs, so a call scripted there arrives
  // from a loaded page while startup is still in progress.
  base::Result<void, std::string> open_window_impl(const backend::WindowOptions& window,
                                                   const backend::WebViewOptions& options,
                                                   backend::PageEvents& page) override {
    journal_.push_back("window " + window.title);
    webview = options;
    events = &page;
    events->document_committed("main");
    if (on_open) on_open(*this);
    return {};
  }
  // Journals "loop" and "loop end" around the work, so the tests can see which replies were sent
  // inside the loop.
  int run_impl() override {
    journal_.push_back("loop");
    if (during_run) during_run(*this);
    drain();
    journal_.push_back("loop end");
    return status;
  }
  void quit(int code) override {
    // The status is set by a queued task, so it takes effect in order with the other tasks when
    // drain() reaches it, and run_impl returns it afterwards.
    post([this, code] { status = code; });
  }
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex);
    tasks.push_back(std::move(task));
  }
};

// A plug-in that journals its start and exit, answers every command with the JSON string
// "<name>|<command>", and treats "exit" as a request to end the app with status 3.
class JournalPlugin final : public Plugin {
 public:
  JournalPlugin(std::string name, Journal& journal, std::string script = {}, std::string init_error = {})
      : name_(std::move(name)), journal_(journal), script_(std::move(script)), init_error_(std::move(init_error)) {}
  std::string_view name() const override { return name_; }
  base::Result<void, std::string> init(const AppHandle& app) override {
    journal_.push_back("init " + name_);
    app_ = WeakAppHandle(app);
    // A non-empty init_error makes init fail after it has journaled, so the build stops at this
    // plug-in.
    if (!init_error_.empty()) return base::err(init_error_);
    return {};
  }
  // Returns true for every command, so the application's command handler never sees calls
  // addressed to this plug-in.
  bool handle(std::string_view command, Invoke&& call) override {
    if (command == "exit") {
      // ExitStatusComesFromTheLoop expects run() to return 3 after this call.
      app_.lock()->exit(3);
      call.responder.resolve("null");
      return true;
    }
    // "plugin:store|load" is answered with "store|load", which appears in the journal as answer
    // 1"store|load".
    call.responder.resolve(base::json_string(name_ + "|" + std::string(command)));
    return true;
  }
  std::string page_script(const PageGlobals&) const override { return script_; }
  void on_exit() override { journal_.push_back("exit " + name_); }

 private:
  std::string name_;
  Journal& journal_;
  std::string script_;
  std::string init_error_;
  WeakAppHandle app_;
};

// Only the fields the app reads during these tests are filled in.
AppDescription description_for_tests() {
  AppDescription description;
  description.product_name = "Quorvane";
  description.version = "1.0.0";
  description.identifier = "com.quorvane.app";
  description.page = {.scheme = "app",
                      .message_channel = "app-calls",
                      .asset_log_target = "app::assets",
                      .globals = {.bridge = "__app__", .os_facts = "__app_os__"}};
  description.window.title = "Quorvane";
  // Grants a call only when it is local and comes from the window named main; the other arguments
  // are ignored.
  description.granted = [](std::string_view, std::string_view window, std::string_view, bool local) {
    return local && window == "main";
  };
  description.scope_urls = [](std::string_view) { return std::vector<std::string>{}; };
  return description;
}

// Collects the journal and installs a backend factory that builds a ScriptedToolkit, so no real
// toolkit is started.
struct Fixture {
  Journal journal;
  ScriptedToolkit* toolkit = nullptr;
  std::function<void(ScriptedToolkit&)> on_open;
  Builder builder;
  Fixture() {
    builder.backend_factory([this](const backend::BackendOptions&) {
      auto made = std::make_unique<ScriptedToolkit>(journal);
      // on_open is copied at this point, so a test must set it before build().
      made->on_open = on_open;
      // A non-owning pointer: the toolkit is handed to the app and lives only as long as the app
      // does.
      toolkit = made.get();
      return base::Result<std::unique_ptr<backend::Backend>, std::string>(std::move(made));
    });
  }
};

TEST(App, StartsInOrderAndServesCallsOnlyAfterTheSetupHook) {
  Fixture f;
  // This call reaches the bridge before the setup hook; the expected journal shows it held back
  // and answered only inside the loop, after "setup".
  f.on_open = [](ScriptedToolkit& t) { t.page_call("plugin:store|load"); };  // arrives before the hook runs
  f.builder.plugin(std::make_unique<JournalPlugin>("log", f.journal))
      .plugin(std::make_unique<JournalPlugin>("store", f.journal))
      .setup([&](const AppHandle&) {
        f.journal.push_back("setup");
        return base::Result<void, std::string>{};
      })
      .invoke_handler([&](Invoke&& call, const AppHandle&) {
        f.journal.push_back("handler " + call.command);
        return false;
      });
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app) << app.error();
  // "nothing_here" has no plug-in prefix, so it goes to the handler; the handler returns false and
  // the page gets "Command nothing_here not found".
  f.toolkit->during_run = [](ScriptedToolkit& t) { t.page_call("nothing_here"); };
  EXPECT_EQ((*app)->run(), 0);
  const Journal expected = {"init log",
                            "init store",
                            "window Quorvane",
                            "setup",
                            "loop",
                            "handler nothing_here",
                            "answer 1\"store|load\"",
                            "answer 0\"Command nothing_here not found\"",
                            "loop end",
                            "exit log",
                            "exit store"};
  EXPECT_EQ(f.journal, expected);
}

TEST(App, ExitStatusComesFromTheLoop) {
  Fixture f;
  f.builder.plugin(std::make_unique<JournalPlugin>("log", f.journal));
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app);
  // The log plug-in's exit command calls exit(3); the last journal entry shows that the plug-ins'
  // exit hooks still run.
  f.toolkit->during_run = [](ScriptedToolkit& t) { t.page_call("plugin:log|exit"); };
  EXPECT_EQ((*app)->run(), 3);
  EXPECT_EQ(f.journal.back(), "exit log");
}

TEST(App, PluginThatCannotStartFailsTheBuild) {
  Fixture f;
  f.builder.plugin(std::make_unique<JournalPlugin>("log", f.journal))
      .plugin(std::make_unique<JournalPlugin>("store", f.journal, "", "disk full"))
      .plugin(std::make_unique<JournalPlugin>("os", f.journal));
  auto app = f.builder.build(description_for_tests());
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error(), "plug-in store failed to start: disk full");
  // "os" is never initialised and no window is opened: the build stops at the first plug-in that
  // fails.
  EXPECT_EQ(f.journal, (Journal{"init log", "init store"}));
}

TEST(App, BridgeScriptComesFirstThenPluginScriptsInOrder) {
  Fixture f;
  f.builder.plugin(std::make_unique<JournalPlugin>("a", f.journal, "/*a*/"))
      .plugin(std::make_unique<JournalPlugin>("b", f.journal))
      .plugin(std::make_unique<JournalPlugin>("c", f.journal, "/*c*/"));
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app);
  (*app)->run();
  const auto& scripts = f.toolkit->webview.document_start_scripts;
  // Three scripts, not four: plug-in b returns an empty script, and the expected count shows that
  // empty scripts are not added.
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_NE(scripts[0].find("\"app-calls\", \"__app__\""), std::string::npos) << scripts[0];
  EXPECT_EQ(scripts[1], "/*a*/");
  EXPECT_EQ(scripts[2], "/*c*/");
}

TEST(App, ApplicationsStartScriptsComeBeforeTheBridgeScript) {
  Fixture f;
  f.builder.plugin(std::make_unique<JournalPlugin>("a", f.journal, "/*a*/"))
      .document_start_script("/*first*/")
      .document_start_script("/*second*/");
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app);
  (*app)->run();
  const auto& scripts = f.toolkit->webview.document_start_scripts;
  ASSERT_EQ(scripts.size(), 4u);
  EXPECT_EQ(scripts[0], "/*first*/");
  EXPECT_EQ(scripts[1], "/*second*/");
  EXPECT_NE(scripts[2].find("\"app-calls\", \"__app__\""), std::string::npos) << scripts[2];
  EXPECT_EQ(scripts[3], "/*a*/");
}

// The observer sees every message first; what it consumes never reaches the bridge, the rest is served.
TEST(App, MessagesTheObserverConsumesNeverReachTheBridge) {
  Fixture f;
  Journal observed;
  // The observer pulls out the text between the first '|' and the next quote, which is the command
  // in page_call's JSON; for example, "plugin:log|hidden" gives "hidden".
  f.builder.plugin(std::make_unique<JournalPlugin>("log", f.journal)).observe_messages([&](std::string_view text) {
    const auto bar = text.find('|');
    const std::string command(text.substr(bar + 1, text.find('"', bar) - bar - 1));
    observed.push_back(command);
    return command == "hidden";
  });
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app);
  f.toolkit->during_run = [](ScriptedToolkit& t) {
    t.page_call("plugin:log|before");
    t.page_call("plugin:log|hidden");
    t.page_call("plugin:log|after");
  };
  (*app)->run();
  EXPECT_EQ(observed, (Journal{"before", "hidden", "after"}));
  // There is no answer for "hidden": once the observer returns true, the message gets no reply at
  // all.
  EXPECT_EQ(f.journal, (Journal{"init log", "window Quorvane", "loop", "answer 1\"log|before\"",
                                "answer 1\"log|after\"", "loop end", "exit log"}));
}

TEST(App, OpensTheWebViewOnTheApplicationsSchemeAndMessageChannel) {
  Fixture f;
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app);
  (*app)->run();
  const backend::WebViewOptions& webview = f.toolkit->webview;
  EXPECT_EQ(webview.scheme, "app");
  EXPECT_EQ(webview.message_channel, "app-calls");
  // The bridge script is called with the channel's name first.
  EXPECT_NE(webview.document_start_scripts.at(0).find("(\"app-calls\", \""), std::string::npos);
}

TEST(App, FailedSetupHookEndsWith101AfterTheExitHooks) {
  Fixture f;
  f.builder.plugin(std::make_unique<JournalPlugin>("log", f.journal)).setup([](const AppHandle&) {
    return base::Result<void, std::string>(base::err(std::string("no data directory")));
  });
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ((*app)->run(), 101);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("no data directory"), std::string::npos);
  // There is no "loop" entry: the loop never runs when setup fails, yet the exit hooks still do.
  EXPECT_EQ(f.journal, (Journal{"init log", "window Quorvane", "exit log"}));
}

// Plug-ins keep a weak handle back (the journal plug-in too, as the real ones do): once the app is gone,
// nothing of it stays alive.
TEST(App, NothingOfItOutlivesTheApp) {
  Fixture f;
  f.builder.plugin(std::make_unique<JournalPlugin>("log", f.journal));
  auto app = f.builder.build(description_for_tests());
  ASSERT_TRUE(app);
  // A weak handle taken before run(); it can only expire if no plug-in keeps a strong handle to
  // the app.
  const WeakAppHandle watch((*app)->handle());
  f.toolkit->during_run = [](ScriptedToolkit& t) { t.page_call("plugin:log|exit"); };
  EXPECT_EQ((*app)->run(), 3);
  (*app).reset();
  EXPECT_FALSE(watch.lock());
}

}  // namespace
}  // namespace fw

#include "framework/plugins/log/log_plugin.hpp"

#include "framework/log/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only the local app data directory matters to the logging plug-in.
class FakeApp : public AppServices {
 public:
  explicit FakeApp(Result<fs::path, std::string> local) : local_(std::move(local)) {}
  Result<fs::path, std::string> app_data_dir() const override { return local_; }
  Result<fs::path, std::string> app_local_data_dir() const override { return local_; }
  Result<void, std::string> emit(std::string_view, std::string) override { return {}; }
  void spawn(std::function<void()> task) override { task(); }
  Plugin* plugin(std::string_view) const override { return nullptr; }
  Result<void, std::string> open_with_default_handler(std::string_view) override { return {}; }
  void exit(int) override {}

 private:
  Result<fs::path, std::string> local_;
};

struct Answer : ReplySink {
  bool answered = false;
  bool ok = false;
  std::string json;
  void send(bool is_ok, std::string text) override {
    answered = true;
    ok = is_ok;
    json = std::move(text);
  }
};

class LogPluginTest : public ::testing::Test {
 protected:
  void TearDown() override {
    log::install(nullptr);
    if (stdout_fd_ >= 0) ::close(stdout_fd_);
  }

  LogPluginOptions options() {
    stdout_fd_ = ::open(stdout_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    return {.stdout_fd = stdout_fd_,
            .clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1768727702)); }};
  }

  Answer call(LogPlugin& plugin, const char* args) {
    auto answer = std::make_shared<Answer>();
    Invoke invoke;
    invoke.command = "plugin:log|log";
    invoke.args.Parse(args);
    invoke.responder = Responder(answer);
    EXPECT_TRUE(plugin.handle("log", std::move(invoke)));
    return *answer;
  }

  testing::TempDir dir_;
  fs::path stdout_path_ = dir_ / "stdout";
  int stdout_fd_ = -1;
};

TEST_F(LogPluginTest, CreatesTheLogDirectoryAndInstallsTheThreeOutputs) {
  const fs::path local = dir_ / "share" / "com.quorvane.app";  // does not exist yet
  LogPlugin plugin("Quorvane", options());
  ASSERT_TRUE(plugin.init(AppHandle(std::make_shared<FakeApp>(local))).ok());
  EXPECT_EQ(plugin.log_file(), local / "logs" / "Quorvane.log");
  ASSERT_TRUE(fs::is_directory(local / "logs"));

  log::info("brenlo_lib::setup", "Local data dir: {}", "/x");
  const std::string line = "[2026-01-18][09:15:02][\x1b[36mINFO\x1b[0m][brenlo_lib::setup] Local data dir: /x\n";
  EXPECT_EQ(read_file(stdout_path_), line + line);
  EXPECT_EQ(read_file(plugin.log_file()), line);
}

TEST_F(LogPluginTest, RotatesAFullFileAtInitialisation) {
  const fs::path local = dir_ / "local";
  fs::create_directories(local / "logs");
  std::ofstream(local / "logs" / "Quorvane.log") << std::string(40000, 'o');
  LogPlugin plugin("Quorvane", options());
  ASSERT_TRUE(plugin.init(AppHandle(std::make_shared<FakeApp>(local))).ok());
  EXPECT_EQ(fs::file_size(plugin.log_file()), 0u);
}

TEST_F(LogPluginTest, InitialisationFailuresSayWhatFailed) {
  LogPlugin no_home("Quorvane", options());
  auto unknown = no_home.init(AppHandle(std::make_shared<FakeApp>(err(std::string("UnknownPath")))));
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "could not resolve the local app data directory for the log: UnknownPath");

  std::ofstream(dir_ / "blocker") << "a file where the directory should be";
  LogPlugin blocked("Quorvane", options());
  auto no_dir = blocked.init(AppHandle(std::make_shared<FakeApp>(dir_ / "blocker")));
  ASSERT_FALSE(no_dir.ok());
  EXPECT_TRUE(no_dir.error().starts_with("could not create the log directory " + (dir_ / "blocker" / "logs").string()))
      << no_dir.error();

  fs::create_directories(dir_ / "odd" / "logs" / "Quorvane.log");  // a directory in the file's place
  LogPlugin no_file("Quorvane", options());
  auto cannot_open = no_file.init(AppHandle(std::make_shared<FakeApp>(dir_ / "odd")));
  ASSERT_FALSE(cannot_open.ok());
  EXPECT_TRUE(cannot_open.error().starts_with("could not open the log file ")) << cannot_open.error();
}

TEST_F(LogPluginTest, PageRecordsGoThroughThePipeline) {
  LogPlugin plugin("Quorvane", options());
  ASSERT_TRUE(plugin.init(AppHandle(std::make_shared<FakeApp>(dir_ / "local"))).ok());

  Answer with_location = call(plugin, R"({"level":5,"message":"no token","location":"check@quorvane://x:1:2"})");
  EXPECT_TRUE(with_location.ok);
  EXPECT_EQ(with_location.json, "null");
  Answer without = call(plugin, R"({"level":2,"message":"hello"})");
  EXPECT_TRUE(without.ok);

  EXPECT_EQ(read_file(plugin.log_file()),
            "[2026-01-18][09:15:02][\x1b[31mERROR\x1b[0m][webview:check@quorvane://x:1:2] no token\n"
            "[2026-01-18][09:15:02][\x1b[32mDEBUG\x1b[0m][webview] hello\n");

  Answer bad = call(plugin, R"({"level":9,"message":"x"})");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.json,
            "\"invalid args `level` for command `log`: invalid value: integer `9`, expected a log level from 1 to 5\"");

  Invoke other;
  EXPECT_FALSE(plugin.handle("flush", std::move(other)));
}

}  // namespace
}  // namespace fw::plugins

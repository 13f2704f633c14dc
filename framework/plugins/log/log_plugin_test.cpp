/*
 * Tests LogPlugin against a fake application whose data directories point into a temporary folder,
 * with standard output sent to a file in that folder and the pipeline clock fixed so that every
 * rendered line carries the same timestamp. The fixture's options() opens that file and has to be
 * called before init, because the pipeline is given its descriptor. TearDown replaces the
 * process-wide logger before closing the descriptor so that no test's pipeline outlives it. The
 * tests cover folder creation and permissions, rotation at init, the three kinds of init failure,
 * and the "log" page command end to end.
 */
#include "framework/plugins/log/log_plugin.hpp"

#include "base/testing/read_file.hpp"
#include "base/testing/temp_dir.hpp"
#include "framework/testing/fake_app.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace fw::plugins {
namespace {

namespace fs = std::filesystem;

// An application whose data directories are both `dir` (an empty path: none can be found).
AppHandle app_with_data_in(const fs::path& dir) {
  // The empty-path case below expects the lookup to fail with "UnknownPath", so the fake reports
  // no directory when given an empty path.
  auto app = std::make_shared<testing::FakeApp>();
  app->data_dir = app->local_data_dir = dir;
  return AppHandle(app);
}

class LogPluginTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The installed pipeline writes to stdout_fd_, so the logger is replaced first and the
    // descriptor is closed after it.
    base::log::install(nullptr);
    if (stdout_fd_ >= 0) ::close(stdout_fd_);
  }

  LogPluginOptions options() {
    // Append mode keeps the writes of both standard-output outputs in order at the end of the
    // file; stdout_fd_ keeps the descriptor so TearDown can close it.
    stdout_fd_ = ::open(stdout_path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The clock returns one fixed time point, so the expected lines below can spell out the
    // timestamp exactly.
    return {.stdout_fd = stdout_fd_,
            .clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1768727702)); }};
  }

  std::shared_ptr<testing::RecordingReply> call(LogPlugin& plugin, const char* args) {
    // make_call pairs the Invoke with a RecordingReply that captures whether the responder
    // resolved or rejected, and with what text.
    auto [invoke, answer] = testing::make_call("plugin:log|log", args);
    EXPECT_TRUE(plugin.handle("log", std::move(invoke)));
    return answer;
  }

  base::testing::TempDir dir_;
  // Members initialise in declaration order, so dir_ must stay declared before this path, which is
  // built from it.
  fs::path stdout_path_ = dir_ / "stdout";
  int stdout_fd_ = -1;
};

TEST_F(LogPluginTest, CreatesTheLogDirectoryAndInstallsTheThreeOutputs) {
  // Neither folder exists, so init has to create both the data folder and its "logs" folder.
  const fs::path local = dir_ / "share" / "com.quorvane.app";  // does not exist yet
  LogPlugin plugin("Quorvane", options());
  ASSERT_TRUE(plugin.init(app_with_data_in(local)).ok());
  EXPECT_EQ(plugin.log_file(), local / "logs" / "Quorvane.log");
  ASSERT_TRUE(fs::is_directory(local / "logs"));

  base::log::info("brenlo_lib::setup", "Local data dir: {}", "/x");
  // The same line is expected twice on standard output, because the pipeline holds the one
  // standard-output stream twice, and once in the file, colour codes included.
  const std::string line = "[2026-01-18][09:15:02][\x1b[36mINFO\x1b[0m][brenlo_lib::setup] Local data dir: /x\n";
  EXPECT_EQ(base::testing::read_file(stdout_path_), line + line);
  EXPECT_EQ(base::testing::read_file(plugin.log_file()), line);
}

TEST_F(LogPluginTest, CreatesTheDataFolderAndLogsForTheUserOnly) {
  const fs::path local = dir_ / "share" / "com.quorvane.app";
  LogPlugin plugin("Quorvane", options());
  ASSERT_TRUE(plugin.init(app_with_data_in(local)).ok());
  // Masking with perms::all keeps only the nine permission bits, so file type bits do not affect
  // the comparison.
  const auto mode = [](const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; };
  EXPECT_EQ(mode(local), fs::perms::owner_all);
  EXPECT_EQ(mode(local / "logs"), fs::perms::owner_all);
  // The log file is expected to be readable and writable by the owner alone, as set by
  // FileOutput::open.
  EXPECT_EQ(mode(plugin.log_file()), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LogPluginTest, RotatesAFullFileAtInitialisation) {
  const fs::path local = dir_ / "local";
  fs::create_directories(local / "logs");
  // The test relies on 40000 bytes reaching the default maximum size, so init rotates the old
  // content away and leaves an empty current file.
  std::ofstream(local / "logs" / "Quorvane.log") << std::string(40000, 'o');
  LogPlugin plugin("Quorvane", options());
  ASSERT_TRUE(plugin.init(app_with_data_in(local)).ok());
  EXPECT_EQ(fs::file_size(plugin.log_file()), 0u);
}

TEST_F(LogPluginTest, InitialisationFailuresSayWhatFailed) {
  LogPlugin no_home("Quorvane", options());
  // An empty data path makes the directory lookup fail, and the lookup's error text is appended
  // after the colon.
  auto unknown = no_home.init(app_with_data_in({}));
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "could not resolve the local app data directory for the log: UnknownPath");

  // A regular file where the data folder should be makes stat on "blocker/logs" fail with an error
  // other than ENOENT; only the prefix is checked because the OS text follows.
  std::ofstream(dir_ / "blocker") << "a file where the directory should be";
  LogPlugin blocked("Quorvane", options());
  auto no_dir = blocked.init(app_with_data_in(dir_ / "blocker"));
  ASSERT_FALSE(no_dir.ok());
  EXPECT_TRUE(no_dir.error().starts_with("could not create the log directory " + (dir_ / "blocker" / "logs").string()))
      << no_dir.error();

  // The folders exist, so creation succeeds and the failure comes from opening the file, whose
  // message starts with FileOutput's own text.
  fs::create_directories(dir_ / "odd" / "logs" / "Quorvane.log");  // a directory in the file's place
  LogPlugin no_file("Quorvane", options());
  auto cannot_open = no_file.init(app_with_data_in(dir_ / "odd"));
  ASSERT_FALSE(cannot_open.ok());
  EXPECT_TRUE(cannot_open.error().starts_with("could not open the log file ")) << cannot_open.error();
}

TEST_F(LogPluginTest, PageRecordsGoThroughThePipeline) {
  LogPlugin plugin("Quorvane", options());
  ASSERT_TRUE(plugin.init(app_with_data_in(dir_ / "local")).ok());

  // Level 5 maps to Error and the location is appended to the "webview" target after a colon; the
  // responder resolves with the JSON text "null".
  auto with_location = call(plugin, R"({"level":5,"message":"no token","location":"check@quorvane://x:1:2"})");
  EXPECT_TRUE(with_location->ok);
  EXPECT_EQ(with_location->json, "null");
  auto without = call(plugin, R"({"level":2,"message":"hello"})");
  EXPECT_TRUE(without->ok);

  // Both records land in the file in call order; level 2 becomes DEBUG and the record without a
  // location keeps the bare "webview" target.
  EXPECT_EQ(base::testing::read_file(plugin.log_file()),
            "[2026-01-18][09:15:02][\x1b[31mERROR\x1b[0m][webview:check@quorvane://x:1:2] no token\n"
            "[2026-01-18][09:15:02][\x1b[32mDEBUG\x1b[0m][webview] hello\n");

  auto bad = call(plugin, R"({"level":9,"message":"x"})");
  EXPECT_FALSE(bad->ok);
  // reject_text hands the error on as a JSON string, hence the surrounding quotes.
  EXPECT_EQ(bad->json,
            "\"invalid args `level` for command `log`: invalid value: integer `9`, expected a log level from 1 to 5\"");

  Invoke other;
  // Any command other than "log" is refused with false, so another plug-in can take it.
  EXPECT_FALSE(plugin.handle("flush", std::move(other)));
}

}  // namespace
}  // namespace fw::plugins

/*
 * Tests the setup hook against a fake application that has a real store plug-in and a temporary
 * data directory, with the log captured. The tests check the log lines of the hook and the store,
 * and what the settings and data files hold after the automatic save or the plug-in's on_exit.
 * They cover a first start, values already stored, unreadable settings and the quoting of the
 * directory. A death test checks that a missing local directory ends the process before any store
 * or log is touched.
 */
#include "src/setup/setup_hook.hpp"

#include "base/testing/log_capture.hpp"
#include "base/testing/temp_dir.hpp"
#include "framework/plugins/store/atomic_file.hpp"
#include "framework/plugins/store/store_plugin.hpp"
#include "framework/testing/fake_app.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace quorvane::setup {
namespace {

namespace fs = std::filesystem;
using base::log::Level;
using Line = base::testing::LogCapture::Line;

constexpr std::string_view kHookTarget = "brenlo_lib::setup";
constexpr std::string_view kStoreTarget = "brenlo_lib::setup::store";

class SetupAppTest : public ::testing::Test {
 protected:
  // The local data directory is the same as the store's data directory, so the directory logged by
  // the hook is where the store files are written.
  SetupAppTest() {
    fake_->data_dir = tmp_.path() / "share" / "com.quorvane.app";
    fake_->local_data_dir = fake_->data_dir;
    fake_->plugins.emplace("store", &plugin_);
    EXPECT_TRUE(plugin_.init(app_).ok());
  }
  // Removes any sink a test installed, so later tests log normally.
  ~SetupAppTest() override { base::log::install(nullptr); }

  fs::path file(std::string_view name) const { return fake_->data_dir / name; }
  void write_file(std::string_view name, std::string_view text) const {
    fs::create_directories(fake_->data_dir);
    std::ofstream(file(name)) << text;
  }
  Line dir_line() const {
    return {Level::Info, std::string(kHookTarget), "App local data dir: \"" + fake_->local_data_dir.string() + "\""};
  }

  base::testing::TempDir tmp_;
  std::shared_ptr<fw::testing::FakeApp> fake_ = std::make_shared<fw::testing::FakeApp>();
  fw::AppHandle app_{fake_};
  fw::plugins::StorePlugin plugin_;
  base::testing::LogCapture log_;
};

// On a first start the haptic default true is set and saved automatically. The data file is
// written only by on_exit, as an empty object.
TEST_F(SetupAppTest, FirstStart) {
  ASSERT_TRUE(setup_app(app_).ok());
  EXPECT_EQ(log_.records(),
            (std::vector<Line>{dir_line(),
                               {Level::Info, std::string(kStoreTarget), "Set up default haptic feedback."},
                               {Level::Info, std::string(kStoreTarget), "Set up data store."}}));
  // The automatic save writes the settings shortly after the change; the wait is not bounded here.
  for (int i = 0; i < 1000 && !fs::exists(file(".settings.dat")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(fw::plugins::read_whole_file(file(".settings.dat")), "{\n  \"haptic_feedback\": true\n}");
  EXPECT_FALSE(fs::exists(file(".data.dat")));
  plugin_.on_exit();
  EXPECT_EQ(fw::plugins::read_whole_file(file(".data.dat")), "{}");
  EXPECT_EQ(fw::plugins::read_whole_file(file(".settings.dat")), "{\n  \"haptic_feedback\": true\n}");
}

// Any stored JSON value, of any type, counts as present and is kept. Only the data store line is
// logged and no save is scheduled.
TEST_F(SetupAppTest, LaterStartKeepsAnyStoredValue) {
  for (std::string_view stored : {"false", "null", "\"yes\"", "0"}) {
    SCOPED_TRACE(stored);
    base::testing::TempDir tmp;
    auto fake = std::make_shared<fw::testing::FakeApp>();
    fake->data_dir = fake->local_data_dir = tmp.path();
    fw::plugins::StorePlugin plugin;
    fake->plugins["store"] = &plugin;
    std::ofstream(tmp.path() / ".settings.dat") << "{\"haptic_feedback\": " << stored << "}";
    base::testing::LogCapture log;

    ASSERT_TRUE(setup_app(fw::AppHandle(fake)).ok());
    EXPECT_EQ(log.records(), (std::vector<Line>{{Level::Info, std::string(kHookTarget),
                                                 "App local data dir: \"" + tmp.path().string() + "\""},
                                                {Level::Info, std::string(kStoreTarget), "Set up data store."}}));
    EXPECT_EQ(plugin.save_timer().pending(), 0u);  // nothing changed, nothing to save
    plugin.on_exit();
    // Unchanged, the file is left as it was written, byte for byte.
    EXPECT_EQ(fw::plugins::read_whole_file(tmp.path() / ".settings.dat"),
              "{\"haptic_feedback\": " + std::string(stored) + "}");
  }
}

// Unparsable settings are kept under the .unreadable name, with a warning as the second of four
// lines, and replaced by the default.
TEST_F(SetupAppTest, SettingsThatAreNotJsonAreKeptAsideAndReplaced) {
  write_file(".settings.dat", "haptic_feedback=false");
  ASSERT_TRUE(setup_app(app_).ok());
  const auto records = log_.records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].level, Level::Warn);  // the store's line on the file it kept
  EXPECT_EQ(records[2], (Line{Level::Info, std::string(kStoreTarget), "Set up default haptic feedback."}));
  plugin_.on_exit();
  EXPECT_EQ(fw::plugins::read_whole_file(file(".settings.dat")), "{\n  \"haptic_feedback\": true\n}");
  EXPECT_EQ(fw::plugins::read_whole_file(file(".settings.dat.unreadable")), "haptic_feedback=false");
}

// Backslashes and quotes in the path are escaped in the log line; the directory itself is not
// created.
TEST_F(SetupAppTest, DirectoryIsLoggedInItsDiagnosticForm) {
  fake_->local_data_dir = tmp_.path() / "we\\ird \"dir\"" / "com.quorvane.app";
  ASSERT_TRUE(setup_app(app_).ok());
  ASSERT_FALSE(log_.records().empty());
  EXPECT_EQ(log_.records()[0].message,
            "App local data dir: \"" + tmp_.path().string() + "/we\\\\ird \\\"dir\\\"/com.quorvane.app\"");
  EXPECT_FALSE(fs::exists(fake_->local_data_dir));  // logged only, never created
}

// An application whose store folder leaves a mark when anything asks for it.
class MarkingApp : public fw::testing::FakeApp {
 public:
  // Writes the mark whenever the store's data directory is requested, so its absence shows no
  // store got that far.
  explicit MarkingApp(fs::path mark) : mark_(std::move(mark)) {}
  base::Result<fs::path, std::string> app_data_dir() const override {
    std::ofstream(mark_) << "store touched";
    return FakeApp::app_data_dir();
  }

 private:
  fs::path mark_;
};

class MarkingSink : public base::log::Sink {
 public:
  explicit MarkingSink(fs::path mark) : mark_(std::move(mark)) {}
  void write(const base::log::Record&) override { std::ofstream(mark_) << "logged"; }

 private:
  fs::path mark_;
};

// EXPECT_EXIT runs the block in a child process. The two marks, checked afterwards in the parent,
// show that neither the store nor the log sink was reached before the exit with 101.
TEST(SetupAppDeathTest, NoLocalDataDirectoryEndsTheProgramBeforeAnyStore) {
  base::testing::TempDir tmp;
  auto fake = std::make_shared<MarkingApp>(tmp.path() / "touched");
  fake->data_dir = tmp.path();  // only the local directory is missing
  fw::plugins::StorePlugin plugin;
  fake->plugins["store"] = &plugin;
  EXPECT_EXIT(
      {
        base::log::install(std::make_shared<MarkingSink>(tmp.path() / "logged"));
        (void)setup_app(fw::AppHandle(fake));
      },
      ::testing::ExitedWithCode(101), "Could not resolve app local data path\\.: UnknownPath");
  EXPECT_FALSE(fs::exists(tmp.path() / "touched"));
  EXPECT_FALSE(fs::exists(tmp.path() / "logged"));
}

}  // namespace
}  // namespace quorvane::setup

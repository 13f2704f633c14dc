/*
 * Runs setup_stores against a fake application that holds a real store plug-in. With no data
 * directory, both opens fail, and each failure is logged in turn while the call still returns.
 * With a temporary data directory, the settings store gains "haptic_feedback" as true, and the
 * data store is written to disk only when the plug-in exits.
 */
#include "src/setup/store.hpp"

#include "base/testing/log_capture.hpp"
#include "base/testing/temp_dir.hpp"
#include "framework/plugins/store/store_plugin.hpp"
#include "framework/testing/fake_app.hpp"

#include <gtest/gtest.h>

namespace quorvane::setup::store {
namespace {

using base::log::Level;
using Line = base::testing::LogCapture::Line;

TEST(SetupStores, FailuresToOpenAreLoggedAndTheHookGoesOn) {
  // With no data_dir set, the plug-in has no path to open either store under, so both opens fail
  // with UnknownPath.
  auto fake = std::make_shared<fw::testing::FakeApp>();  // no data directory
  fw::plugins::StorePlugin plugin;
  fake->plugins["store"] = &plugin;
  base::testing::LogCapture log;
  setup_stores(fw::AppHandle(fake));
  base::log::install(nullptr);
  const std::string target = "brenlo_lib::setup::store";
  // The two failures are logged in the order the stores are opened, settings first, and neither
  // stops the other.
  EXPECT_EQ(log.records(), (std::vector<Line>{{Level::Error, target, "Error setting up store: UnknownPath."},
                                              {Level::Error, target, "Error setting up data store: UnknownPath."}}));
}

TEST(SetupStores, OpensBothStoresInThePlugin) {
  base::testing::TempDir tmp;
  auto fake = std::make_shared<fw::testing::FakeApp>();
  fake->data_dir = tmp.path();
  fw::plugins::StorePlugin plugin;
  fake->plugins["store"] = &plugin;
  fw::AppHandle app(fake);
  setup_stores(app);
  auto settings = fw::plugins::open_store(app, ".settings.dat");
  ASSERT_TRUE(settings.ok());
  EXPECT_EQ((*settings)->get_json("haptic_feedback"), "true");
  // The data store lives only in the plug-in until on_exit writes it out, so the file does not
  // exist yet.
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / ".data.dat"));
  plugin.on_exit();
  EXPECT_TRUE(std::filesystem::exists(tmp.path() / ".data.dat"));
}

}  // namespace
}  // namespace quorvane::setup::store

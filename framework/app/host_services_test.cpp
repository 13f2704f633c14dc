#include "framework/app/host_services.hpp"

#include "framework/app/builtin_plugins/path_plugin.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

namespace fw {
namespace {

// Fixes the data home so the expected directory is known: it is the data home joined with the
// identifier, and the local directory equals it.
TEST(HostServices, DataDirectoriesUseTheIdentifier) {
  ::setenv("XDG_DATA_HOME", "/tmp/quorvane-data", 1);
  HostServices services("com.quorvane.app", std::make_shared<base::WorkerPool>(1));
  auto data = services.app_data_dir();
  auto local = services.app_local_data_dir();
  ASSERT_TRUE(data);
  ASSERT_TRUE(local);
  EXPECT_EQ(*data, std::filesystem::path("/tmp/quorvane-data/com.quorvane.app"));
  EXPECT_EQ(*local, *data);
  ::unsetenv("XDG_DATA_HOME");
}

// The task sends its thread id back; with two workers it must differ from the test's own thread.
TEST(HostServices, SpawnRunsOnTheWorkers) {
  HostServices services("id", std::make_shared<base::WorkerPool>(2));
  std::promise<std::thread::id> ran;
  services.spawn([&] { ran.set_value(std::this_thread::get_id()); });
  EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
}

TEST(HostServices, FindsPluginsByName) {
  HostServices services("id", std::make_shared<base::WorkerPool>(1));
  services.add_plugin(std::make_unique<PathPlugin>());
  EXPECT_NE(services.plugin("path"), nullptr);
  EXPECT_EQ(services.plugin("store"), nullptr);
  // A handle over fresh services that hold no plug-ins finds nothing under "path".
  AppHandle handle(std::make_shared<HostServices>("id", std::make_shared<base::WorkerPool>(1)));
  EXPECT_EQ(handle.plugin<PathPlugin>("path"), nullptr);
}

// Nothing is attached, so emit and open fail and exit only records its status for early_exit.
TEST(HostServices, BeforeTheLoopEventsFailAndExitWaits) {
  HostServices services("id", std::make_shared<base::WorkerPool>(1));
  EXPECT_FALSE(services.emit("e", "null"));
  EXPECT_FALSE(services.open_with_default_handler("https://example.com/"));
  EXPECT_EQ(services.early_exit(), -1);
  services.exit(3);
  EXPECT_EQ(services.early_exit(), 3);
}

}  // namespace
}  // namespace fw

// What the framework opens from this application's context: the window's icon, the page at the application's
// own address and the bundle icons on disk. The window's title and size, its page and the calls on the message
// channel are checked on the running program (e2e/tests/window.test.mjs).
#include "src/context/app_context.hpp"

#include "base/testing/log_capture.hpp"
#include "framework/app/context_adapter.hpp"
#include "src/context/page_names.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane {
namespace {

fw::AppDescription description() {
  auto context = app_context();
  if (!context) {
    ADD_FAILURE() << context.error();
    return {};
  }
  return fw::app_description_from(std::move(*context), page_names());
}

TEST(AppContext, GivesTheWindowTheAppIcon) {
  const auto icon = description().window.default_icon;
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  ASSERT_EQ(icon->rgba.size(), 4096u);
  const auto pixel = [&](int x, int y) { return &icon->rgba[(y * 32 + x) * 4]; };
  EXPECT_EQ(pixel(0, 0)[3], 0) << "the rounded corner is transparent";
  EXPECT_GT(pixel(16, 3)[3], 240);  // the green square's top edge
  EXPECT_GT(pixel(16, 3)[1], pixel(16, 3)[0]);
}

TEST(AppContext, AnswersEveryPagePathWithTheDocumentAndLogsTheFallbacksUnderTheAssetTarget) {
  const fw::AppDescription app = description();
  const fw::backend::Asset root = app.serve_asset("/");
  EXPECT_EQ(root.content_type, "text/html");
  ASSERT_NE(root.body.find("<div id=\"root\">"), std::string::npos) << root.body;

  base::testing::LogCapture log;
  const fw::backend::Asset profile = app.serve_asset("/profile");
  EXPECT_EQ(profile.body, root.body);
  const auto records = log.records();
  ASSERT_EQ(records.size(), 3u);
  for (const auto& record : records) EXPECT_EQ(record.target, "quorvane::assets");
  EXPECT_EQ(records.back().message, "Asset `profile` not found; fallback to index.html");
}

TEST(AppContext, NamesBundleIconsThatAreInTheRepository) {
  auto context = app_context();
  ASSERT_TRUE(context.ok());
  ASSERT_FALSE(context->config.bundle_icons.empty());
  for (const auto& icon : context->config.bundle_icons)
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(REPO_DIR) / icon)) << icon;
}

}  // namespace
}  // namespace quorvane

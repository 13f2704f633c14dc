/*
 * Checks the context that generated_context() builds: the identity fields of the configuration and
 * package, the single main window with every other window field at its framework default, and the
 * embedded icon, page and permission count. It also checks that the same function builds through
 * the context thread. Bundle icon paths are resolved against REPO_DIR, so the test also fails when
 * a listed icon file is missing from the repository.
 */
#include "src/context/generated_context.hpp"

#include "framework/context/context_thread.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane {
namespace {

TEST(GeneratedContext, HoldsTheApplicationsIdentity) {
  auto context = generated_context();
  ASSERT_TRUE(context.ok()) << context.error();
  const fw::Config& config = context->config;
  EXPECT_EQ(config.product_name, "Quorvane");
  // The parsed version compares equal to 1, 0, 0 with both trailing string fields empty.
  EXPECT_EQ(config.version, (fw::SemVer{1, 0, 0, "", ""}));
  EXPECT_EQ(config.identifier, "com.quorvane.app");
  EXPECT_EQ(config.dev_url.to_string(), "http://localhost:1420/");
  EXPECT_EQ(config.dev_url.port, 1420);
  EXPECT_EQ(config.frontend_dist, "../dist");
  EXPECT_EQ(config.csp, std::nullopt);

  const std::vector<std::string> icons{
      "icons/icon.ico",           "icons/Square30x30Logo.png",   "icons/Square44x44Logo.png",
      "icons/Square71x71Logo.png", "icons/Square89x89Logo.png",  "icons/Square107x107Logo.png",
      "icons/Square142x142Logo.png", "icons/Square150x150Logo.png", "icons/Square284x284Logo.png",
      "icons/Square310x310Logo.png", "icons/StoreLogo.png"};
  EXPECT_EQ(config.bundle_icons, icons);
  for (const auto& icon : icons) EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(REPO_DIR) / icon)) << icon;

  const fw::PackageInfo& package = context->package_info;
  EXPECT_EQ(package.name, "Quorvane");
  EXPECT_EQ(package.version.to_string(), "1.0.0");
  EXPECT_EQ(package.description, "Quorvane");
  EXPECT_EQ(package.package_name, "brenlo");
  EXPECT_EQ(package.authors, "Quorvane Team <team@quorvane.app>");
}

TEST(GeneratedContext, DeclaresTheMainWindowWithTheFrameworkDefaults) {
  auto context = generated_context();
  ASSERT_TRUE(context.ok());
  ASSERT_EQ(context->config.windows.size(), 1u);
  const fw::WindowConfig* window = context->config.window("main");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->label, "main");
  EXPECT_EQ(window->title, "Quorvane");
  EXPECT_EQ(window->url, "index.html");
  EXPECT_FALSE(window->url_is_external);
  // The 800 by 600 size and the unset positions and limits are framework defaults, since
  // generated_context() sets only the label, url and title.
  EXPECT_EQ(window->width, 800);
  EXPECT_EQ(window->height, 600);
  EXPECT_EQ(window->x, std::nullopt);
  EXPECT_EQ(window->y, std::nullopt);
  EXPECT_EQ(window->min_width, std::nullopt);
  EXPECT_EQ(window->max_height, std::nullopt);

  // Each flag is paired with its name so a failing one is reported by name; the first list holds
  // the defaults that are true, the second those that are false.
  const std::pair<const char*, bool> on[] = {
      {"create", window->create},         {"resizable", window->resizable},
      {"maximizable", window->maximizable}, {"minimizable", window->minimizable},
      {"closable", window->closable},     {"decorations", window->decorations},
      {"shadow", window->shadow},         {"visible", window->visible},
      {"focus", window->focus},           {"focusable", window->focusable},
      {"drag_drop_enabled", window->drag_drop_enabled},
  };
  for (const auto& [name, value] : on) EXPECT_TRUE(value) << name;
  const std::pair<const char*, bool> off[] = {
      {"center", window->center},
      {"prevent_overflow", window->prevent_overflow},
      {"fullscreen", window->fullscreen},
      {"maximized", window->maximized},
      {"transparent", window->transparent},
      {"always_on_top", window->always_on_top},
      {"always_on_bottom", window->always_on_bottom},
      {"visible_on_all_workspaces", window->visible_on_all_workspaces},
      {"skip_taskbar", window->skip_taskbar},
      {"content_protected", window->content_protected},
      {"zoom_hotkeys_enabled", window->zoom_hotkeys_enabled},
      {"browser_extensions_enabled", window->browser_extensions_enabled},
      {"incognito", window->incognito},
      {"javascript_disabled", window->javascript_disabled},
      {"use_https_scheme", window->use_https_scheme},
  };
  for (const auto& [name, value] : off) EXPECT_FALSE(value) << name;
  EXPECT_EQ(window->devtools, std::nullopt);
  EXPECT_EQ(window->theme, std::nullopt);
  EXPECT_EQ(window->user_agent, std::nullopt);
  EXPECT_EQ(window->data_directory, std::nullopt);
}

TEST(GeneratedContext, CarriesTheIconThePageAndThePermissions) {
  auto context = generated_context();
  ASSERT_TRUE(context.ok());
  const fw::Icon& icon = context->default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  // Byte 3 is the alpha of pixel (0, 0).
  EXPECT_EQ(icon.rgba[3], 0) << "the rounded corner is transparent";
  // Pixel (x, y) starts at byte (y * 32 + x) * 4; for (16, 3) that is 448, so its alpha is byte
  // 451, and green at 449 must exceed red at 448.
  const auto pixel = [&](int x, int y) { return icon.rgba.subspan((y * 32 + x) * 4, 4); };
  EXPECT_GT(pixel(16, 3)[3], 240);   // the green square's top edge
  EXPECT_GT(pixel(16, 3)[1], pixel(16, 3)[0]);

  EXPECT_TRUE(context->assets.lookup("/index.html").has_value());
  // This is the same allowed count that the permission table tests check.
  EXPECT_EQ(context->acl.allowed().size(), 116u);
}

TEST(GeneratedContext, IsBuiltOnTheContextThread) {
  // The function itself is handed over, to be called on the context thread.
  auto context = fw::build_context_on_thread(generated_context);
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->config.product_name, "Quorvane");
}

}  // namespace
}  // namespace quorvane

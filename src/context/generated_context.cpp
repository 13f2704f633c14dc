/*
 * Assembles the application's context from constants. The two values that must be parsed, the
 * version and the development server's address, are read first, so a failure returns their error
 * before any field is set. The configuration, package information, embedded page, window icon and
 * permissions are then filled in, and the context is returned by value.
 */
#include "src/context/generated_context.hpp"

#include "src/context/page_assets.hpp"
#include "src/context/window_icon.hpp"

namespace quorvane {

fw::Result<fw::Context, std::string> generated_context() {
  auto version = fw::parse_semver("1.0.0");
  if (!version) return fw::err(std::move(version).error());
  auto dev_url = fw::parse_url("http://localhost:1420/");
  if (!dev_url) return fw::err(std::move(dev_url).error());

  fw::Context context;
  fw::Config& config = context.config;
  config.product_name = std::string(kProductName);
  config.version = *version;
  config.identifier = std::string(kIdentifier);

  // Only the title differs from the framework's default window.
  fw::WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = std::string(kProductName);
  config.windows = {main};

  config.dev_url = *dev_url;
  config.frontend_dist = "../dist";
  config.bundle_icons = {
      "icons/icon.ico",
      "icons/Square30x30Logo.png",
      "icons/Square44x44Logo.png",
      "icons/Square71x71Logo.png",
      "icons/Square89x89Logo.png",
      "icons/Square107x107Logo.png",
      "icons/Square142x142Logo.png",
      "icons/Square150x150Logo.png",
      "icons/Square284x284Logo.png",
      "icons/Square310x310Logo.png",
      "icons/StoreLogo.png",
  };
  config.csp = std::nullopt;

  context.package_info = fw::PackageInfo{
      .name = std::string(kProductName),
      .version = *version,
      .authors = "Quorvane Team <team@quorvane.app>",
      .description = std::string(kProductName),
      .package_name = "brenlo",
  };
  context.assets = page_assets();
  // The icon is square, so its side is given for both dimensions.
  context.default_window_icon = fw::Icon{kWindowIconRgba, kWindowIconSide, kWindowIconSide};
  context.acl = acl_table();
  return context;
}

}  // namespace quorvane

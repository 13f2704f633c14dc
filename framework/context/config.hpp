#pragma once
// The application's compiled-in configuration: identity, version, its windows and the bundle icons; and the
// package information.

#include "framework/context/semver.hpp"

#include <optional>
#include <string>
#include <vector>

namespace fw {

// One window as the framework creates it at start-up. Every field holds the framework's default except
// where the application sets it; an unset optional leaves the choice to the toolkit and the system.
struct WindowConfig {
  std::string label = "main";
  bool create = true;              // created by the framework when the event loop starts
  std::string url = "index.html";  // a path within the embedded assets; the root document opens at "/"
  bool url_is_external = false;
  std::string title;

  double width = 800;
  double height = 600;
  std::optional<double> x, y;  // none: the system places the window
  bool center = false;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool prevent_overflow = false;

  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;  // focused at creation
  bool focusable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;

  bool drag_drop_enabled = true;  // files may be dropped onto the web view
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool incognito = false;
  bool javascript_disabled = false;
  bool use_https_scheme = false;  // the application's own scheme in its plain form

  std::optional<bool> devtools;
  std::optional<std::string> theme;
  std::optional<std::string> background_color;
  std::optional<std::string> background_throttling;
  std::optional<std::string> title_bar_style;
  std::optional<std::string> scroll_bar_style;
  std::optional<std::string> window_effects;
  std::optional<std::string> user_agent;
  std::optional<std::string> additional_browser_args;
  std::optional<std::string> data_directory;
  std::optional<std::string> data_store_identifier;
  std::optional<std::string> parent;
  std::optional<std::string> window_classname;
  std::optional<std::string> tabbing_identifier;
};

struct Config {
  std::string product_name;
  SemVer version;
  std::string identifier;  // reverse-domain; names the data directories
  std::vector<WindowConfig> windows;
  std::vector<std::string> bundle_icons;

  // The window of that label, or nullptr.
  const WindowConfig* window(std::string_view label) const {
    for (const WindowConfig& w : windows)
      if (w.label == label) return &w;
    return nullptr;
  }
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string description;
};

}  // namespace fw

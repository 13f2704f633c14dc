#pragma once
// TEMPORARY stand-in for the application context (configuration, embedded page, grants, window icon) until the
// real one is merged; the integrator deletes this file and points context_adapter.cpp at the real context.
// It serves one small page and grants only the commands the tests call.

#include "framework/core/result.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::stand_in {

struct Context {
  std::string product_name = "Quorvane";
  std::string version = "1.0.0";
  std::string identifier = "com.quorvane.app";
  std::string window_label = "main";
  std::string window_title = "Quorvane";
  int width = 800;
  int height = 600;
  std::vector<std::uint8_t> icon_rgba = std::vector<std::uint8_t>(32 * 32 * 4, 0x80);
};

inline constexpr std::string_view kPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>Quorvane</title></head>
<body><main id="root"><h1>Quorvane</h1><p>Jobs</p></main></body></html>
)html";

inline std::pair<std::string, std::string> serve(std::string_view) { return {std::string(kPage), "text/html"}; }

inline bool granted(std::string_view command, std::string_view window, std::string_view, bool local) {
  static const std::array<std::string_view, 26> kGranted = {
      "plugin:app|name", "plugin:app|version", "plugin:app|identifier", "plugin:app|bundle_type",
      "plugin:app|framework_version", "plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit",
      "plugin:event|emit_to", "plugin:window|title", "plugin:window|inner_size", "plugin:window|outer_size",
      "plugin:window|scale_factor", "plugin:window|is_visible", "plugin:window|theme",
      "plugin:window|current_monitor", "plugin:webview|webview_size", "plugin:path|join", "plugin:tray|new",
      "plugin:log|log", "plugin:opener|open_url", "plugin:store|load", "plugin:store|get", "plugin:store|set",
      "plugin:haptics|selection_feedback", "plugin:os|platform"};
  return local && window == "main" && std::find(kGranted.begin(), kGranted.end(), command) != kGranted.end();
}

inline std::vector<std::string> scope_urls(std::string_view plugin) {
  if (plugin == "opener") return {"mailto:*", "tel:*", "http://*", "https://*"};
  return {};
}

inline Result<Context, std::string> context_thread_entry() { return Context{}; }

}  // namespace fw::stand_in

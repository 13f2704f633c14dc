#pragma once
// The names by which this application's page and host find each other: the page is served from
// "quorvane://localhost/", posts its calls on the message channel "quorvane", finds the command bridge at
// window.__QUORVANE__ (web/src/bridge/core.ts) and the operating system's facts at window.__QUORVANE_OS__, and
// the asset lookup logs its fallbacks under "quorvane::assets".

#include "framework/app/app_description.hpp"
#include "src/log_targets.hpp"

#include <string>

namespace quorvane {

inline fw::PageNames page_names() {
  return fw::PageNames{.scheme = "quorvane",
                       .message_channel = "quorvane",
                       .asset_log_target = std::string(log_targets::kAssets),
                       .globals = {.bridge = "__QUORVANE__", .os_facts = "__QUORVANE_OS__"}};
}

}  // namespace quorvane

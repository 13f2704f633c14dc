#pragma once
// The application context: everything the framework needs to know about the application, fixed when
// the program is built — configuration, package information, embedded page, default window icon and
// window command permissions. Built once at start-up and owned by the framework from then on.

#include "framework/acl/acl.hpp"
#include "framework/assets/asset_table.hpp"
#include "framework/context/config.hpp"

#include <cstdint>
#include <span>

namespace fw {

// Pixels as 8-bit RGBA, row by row (width * height * 4 bytes), in static storage.
struct Icon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct Context {
  Config config;
  PackageInfo package_info;
  assets::AssetTable assets;  // served with fw::assets::serve
  Icon default_window_icon;
  Acl acl;  // consulted for every plug-in command over the bridge
};

}  // namespace fw

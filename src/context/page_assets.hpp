#pragma once
// The asset table of this program's page, generated at build time from the page build folder
// (library quorvane_page_assets, built by page.cmake).

#include "framework/assets/asset_table.hpp"

namespace quorvane {

fw::assets::AssetTable page_assets();

}  // namespace quorvane

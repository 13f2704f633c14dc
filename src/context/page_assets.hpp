#pragma once
// The page's files as the program embeds them: an asset table of every file of the page build folder, compressed.
// Nothing in the source tree defines page_assets(): the build writes its definition (quorvane_page_assets.cpp in
// the build folder's src/), running the framework's asset-table generator (framework/assets/generator/) over the
// page build folder, which is dist/ built from web/ by npm or the QUORVANE_DIST_DIR given; page.cmake says how.

#include "framework/assets/asset_table.hpp"

namespace quorvane {

fw::assets::AssetTable page_assets();

}  // namespace quorvane

#pragma once
// The asset table of this program's page, generated at build time from the page build folder
// (library fw_embedded_assets).

#include "framework/assets/asset_table.hpp"

namespace fw::assets {

AssetTable embedded_table();

}  // namespace fw::assets

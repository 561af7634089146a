#pragma once

#include "shellkit/assets/embedded_asset_table.hpp"

namespace korvane {

// The files of the page directory (the start page "/index.html"), compiled in. The table
// refers to constant data, so each call is cheap and copies no file.
shellkit::EmbeddedAssetTable embedded_asset_table();

}  // namespace korvane

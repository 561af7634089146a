#pragma once

#include <expected>
#include <string>

#include "shellkit/assets/embedded_asset_table.hpp"
#include "shellkit/context/shell_context.hpp"

namespace korvane {

using ShellContextBuilder =
    std::expected<shellkit::ShellContext, std::string> (*)(shellkit::EmbeddedAssetTable);

// Runs `build` with the table on a thread of its own, with an 8 MiB stack, and returns the
// context it built. When the thread cannot start, or `build` fails, the process ends here
// with exit status 101 after one report line on the standard error stream (a failing build
// adds a second, fixed line).
shellkit::ShellContext create_shell_context(shellkit::EmbeddedAssetTable table,
                                            ShellContextBuilder build);

}  // namespace korvane

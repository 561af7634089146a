#pragma once

#include <expected>
#include <span>
#include <string>

#include "shellkit/assets/embedded_asset_table.hpp"
#include "shellkit/context/shell_context.hpp"

namespace korvane {

// Builds Korvane's shell context from constant data and the asset table, which moves into
// the record. The error names the step that failed.
std::expected<shellkit::ShellContext, std::string> build_shell_context(
    shellkit::EmbeddedAssetTable table);

// The same with the given remote origin patterns granted every command instead of Korvane's.
std::expected<shellkit::ShellContext, std::string> build_shell_context(
    shellkit::EmbeddedAssetTable table, std::span<const std::string> remote_patterns);

}  // namespace korvane

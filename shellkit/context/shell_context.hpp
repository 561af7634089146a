#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "shellkit/access/access_authority.hpp"
#include "shellkit/assets/asset_provider.hpp"
#include "shellkit/context/package_identity.hpp"
#include "shellkit/context/shell_config.hpp"
#include "shellkit/context/window_icon.hpp"

namespace shellkit {

// Everything compiled into the application that the kit runs with. Built once, then owned by
// the kit's run unchanged.
struct ShellContext {
  ShellConfig config;
  PackageIdentity package_identity;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<WindowIcon> default_window_icon;
  AccessAuthority access_authority;
  std::unique_ptr<AssetProvider> asset_provider;
  // Scripts added, in order, to every top-level document of the window; constant texts.
  std::optional<std::vector<std::string_view>> page_scripts;
};

}  // namespace shellkit

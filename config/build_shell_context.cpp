#include "config/build_shell_context.hpp"

#include <memory>
#include <optional>
#include <utility>

#include "config/korvane_access_policy.hpp"
#include "config/korvane_package_identity.hpp"
#include "config/page_scripts.hpp"
#include "config/korvane_permission_catalog.hpp"
#include "config/korvane_shell_config.hpp"
#include "config/korvane_window_icon.hpp"

namespace korvane {

std::expected<shellkit::ShellContext, std::string> build_shell_context(
    shellkit::EmbeddedAssetTable table) {
  return build_shell_context(std::move(table), remote_origin_patterns());
}

std::expected<shellkit::ShellContext, std::string> build_shell_context(
    shellkit::EmbeddedAssetTable table, std::span<const std::string> remote_patterns) {
  // 1. The configuration.
  shellkit::ShellConfig config = shell_config();

  // 2. The asset provider: the table moves into an owning handle.
  std::unique_ptr<shellkit::AssetProvider> asset_provider =
      std::make_unique<shellkit::EmbeddedAssetTable>(std::move(table));

  // 3. The package identity; its version text is parsed here.
  auto identity = package_identity();
  if (!identity) return std::unexpected(std::move(identity.error()));

  // 4. The permission catalogue.
  shellkit::PermissionCatalog catalog = build_permission_catalog();

  // 5-8. The access policy; its patterns are compiled here.
  auto policy = build_access_policy(catalog, remote_patterns);
  if (!policy) return std::unexpected("access policy: " + policy.error());

  // 9. The access authority made of both.
  shellkit::AccessAuthority access_authority(std::move(catalog), std::move(*policy));

  // 10. The record. The icon pixels are referenced where they lie.
  return shellkit::ShellContext{
      .config = std::move(config),
      .package_identity = std::move(*identity),
      .app_icon = std::nullopt,
      .default_window_icon =
          shellkit::WindowIcon{
              .rgba = WINDOW_ICON_RGBA, .width = WINDOW_ICON_WIDTH, .height = WINDOW_ICON_HEIGHT},
      .access_authority = std::move(access_authority),
      .asset_provider = std::move(asset_provider),
      .page_scripts = page_scripts(),
  };
}

}  // namespace korvane

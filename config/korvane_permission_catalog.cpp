#include "config/korvane_permission_catalog.hpp"

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "shellkit/modules/autostart.hpp"
#include "shellkit/modules/kit_modules.hpp"
#include "shellkit/modules/opener.hpp"

namespace korvane {
namespace {

using shellkit::CommandModule;
using shellkit::Permission;
using shellkit::PermissionManifest;

shellkit::PermissionSet default_set(std::span<const std::string_view> members) {
  return {
      .identifier = "default", .description = "", .permissions = {members.begin(), members.end()}};
}

// Each command gives "allow-<stem>" and "deny-<stem>", the stem being its name with hyphens for
// underscores. All allow permissions, then all deny permissions, each in command order: that is
// the byte order of the identifiers, so every insert lands at the end of the map.
void add_command_permissions(PermissionManifest& manifest,
                             std::span<const std::string_view> commands) {
  for (bool allow : {true, false}) {
    for (std::string_view command : commands) {
      Permission permission{.identifier = allow ? "allow-" : "deny-"};
      for (char c : command) permission.identifier.push_back(c == '_' ? '-' : c);
      (allow ? permission.commands_allowed : permission.commands_denied).emplace_back(command);
      std::string identifier = permission.identifier;
      manifest.permissions.insert_or_assign(manifest.permissions.end(), std::move(identifier),
                                            std::move(permission));
    }
  }
}

PermissionManifest command_manifest(const CommandModule& module) {
  PermissionManifest manifest{.default_set = default_set(module.default_set)};
  add_command_permissions(manifest, module.commands);
  return manifest;
}

PermissionManifest opener_manifest() {
  using namespace shellkit::modules;
  PermissionManifest manifest{.default_set = default_set(OPENER.default_set)};
  Permission default_urls{.identifier = std::string(OPENER_DEFAULT_URLS_PERMISSION),
                          .scope_allow = std::vector<shellkit::ScopeEntry>{}};
  for (std::string_view url : OPENER_DEFAULT_URLS) {
    default_urls.scope_allow->push_back({{"url", url}});
  }
  // "allow-default-urls" sorts before every permission of a command.
  manifest.permissions.insert_or_assign(std::string(OPENER_DEFAULT_URLS_PERMISSION),
                                        std::move(default_urls));
  add_command_permissions(manifest, OPENER.commands);
  return manifest;
}

}  // namespace

shellkit::PermissionCatalog build_permission_catalog() {
  using namespace shellkit::modules;
  shellkit::PermissionCatalog catalog;
  // Built in catalogue order: autostart, core, the kit modules, opener.
  catalog.insert_or_assign(std::string(AUTOSTART.manifest_key), command_manifest(AUTOSTART));
  catalog.insert_or_assign(std::string(CORE_MANIFEST_KEY),
                           PermissionManifest{.default_set = default_set(CORE_DEFAULT_SET)});
  for (const CommandModule& module : KIT_MODULES) {
    catalog.insert_or_assign(std::string(module.manifest_key), command_manifest(module));
  }
  catalog.insert_or_assign(std::string(OPENER.manifest_key), opener_manifest());
  return catalog;
}

}  // namespace korvane

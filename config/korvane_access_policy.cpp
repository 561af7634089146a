/*
 * Builds the shell's access policy from the permission catalogue. Each granted reference is
 * expanded into permissions, whose allowed commands become byte-sorted command keys and whose
 * scope entries are appended under their module's name. Every key then gets the same grant list,
 * rebuilt and recompiled for it. Any expansion or compilation error ends the build with that
 * error's text.
 */
#include "config/korvane_access_policy.hpp"

#include <set>
#include <string_view>
#include <utility>

#include "config/launch_defaults.hpp"

namespace korvane {
namespace {

// A command reached through several of these references gives one key, since the keys are kept in
// a set.
constexpr std::string_view GRANTED_REFERENCES[] = {"core:default", "autostart:default",
                                                   "opener:default"};
std::expected<glob::Pattern, std::string> granted_window() {
  auto window = glob::compile(MAIN_WINDOW_LABEL);
  if (!window) return std::unexpected("invalid window pattern: " + window.error());
  return window;
}

// The local origin comes first, then one grant per remote pattern in the given order, each with
// its own window pattern; the three default patterns give four grants.
std::expected<std::vector<shellkit::CommandGrant>, std::string> grants_of_a_command(
    std::span<const std::string> remote_patterns) {
  std::vector<shellkit::CommandGrant> grants;
  grants.reserve(1 + remote_patterns.size());
  auto window = granted_window();
  if (!window) return std::unexpected(std::move(window.error()));
  grants.push_back({.origin = shellkit::LocalOrigin{}, .windows = {std::move(*window)}});
  for (const std::string& text : remote_patterns) {
    auto origin = shellkit::compile_remote_pattern(text);
    if (!origin) return std::unexpected(std::move(origin.error()));
    auto remote_window = granted_window();
    if (!remote_window) return std::unexpected(std::move(remote_window.error()));
    grants.push_back({.origin = std::move(*origin), .windows = {std::move(*remote_window)}});
  }
  return grants;
}

}  // namespace

// The launch URL gets "*" appended exactly as written, so the first pattern admits whatever starts
// with that URL text.
std::vector<std::string> remote_origin_patterns() {
  return {std::string(DEFAULT_LAUNCH_URL) + "*", "http://localhost:5174/*",
          "http://127.0.0.1:5174/*"};
}

std::expected<shellkit::AccessPolicy, std::string> build_access_policy(
    const shellkit::PermissionCatalog& catalog, std::span<const std::string> remote_patterns) {
  std::set<std::string> keys;  // byte order
  shellkit::GlobalScopes global_scopes;
  for (std::string_view reference : GRANTED_REFERENCES) {
    auto expansion = shellkit::expand_reference(catalog, "", reference);
    if (!expansion) return std::unexpected(std::move(expansion.error()));
    for (const auto& [manifest_key, permission] : *expansion) {
      for (const std::string& command : permission->commands_allowed) {
        keys.insert(shellkit::command_key(manifest_key, command));
      }
      if (permission->scope_allow) {
        auto& allow = global_scopes[std::string(shellkit::module_name(manifest_key))].allow;
        allow.insert(allow.end(), permission->scope_allow->begin(), permission->scope_allow->end());
      }
    }
  }

  shellkit::AccessPolicy policy;
  for (const std::string& key : keys) {
    auto grants = grants_of_a_command(remote_patterns);
    if (!grants) return std::unexpected(std::move(grants.error()));
    // Keys arrive in byte order from the set, so the end() hint fits a map that orders its keys
    // the same way.
    policy.allowed_commands.insert_or_assign(policy.allowed_commands.end(), key,
                                             std::move(*grants));
  }
  policy.global_scopes = std::move(global_scopes);
  policy.app_manifest = false;  // the application's page command has no manifest
  return policy;
}

}  // namespace korvane

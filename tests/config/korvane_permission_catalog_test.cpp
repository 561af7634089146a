/*
 * Checks the permission catalog from build_permission_catalog: which manifests it holds and in
 * what key order, how many permissions each has, which identifiers come first and last, and how
 * each default set lists its members. The catalog is built once, on first use, and every test
 * reads that same object through catalog(). Each permission is held to one rule: an allow- or
 * deny- identifier names exactly one command, with underscores turned into hyphens, and a single
 * scoped permission is the only exception. The core default set is also expanded through
 * shellkit::expand_reference to see which commands it grants.
 */
#include "config/korvane_permission_catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shellkit/access/access_policy.hpp"

namespace korvane {
namespace {

using shellkit::PermissionCatalog;

// A function-local static, so the catalog is built on the first call and the same object is
// returned after that; the tests only read it.
const PermissionCatalog& catalog() {
  static const PermissionCatalog built = build_permission_catalog();
  return built;
}

// Collects identifiers in the manifest's iteration order, so a test can check where an identifier
// sorts, as window[78] does below.
std::vector<std::string> identifiers_of(const shellkit::PermissionManifest& manifest) {
  std::vector<std::string> out;
  for (const auto& [identifier, permission] : manifest.permissions) out.push_back(identifier);
  return out;
}

TEST(PermissionCatalogTest, TwelveManifestsWithTheirCountsAndBounds) {
  // One expected manifest per row, in the order the catalog iterates its keys, so the loop below
  // walks the rows and the catalog in step.
  struct Row {
    std::string_view key;
    std::size_t permissions;
    std::string_view first;
    std::string_view last;
    std::size_t default_members;
    std::string_view first_member;
  };
  // The core row has no permissions of its own, only a default set that refers to other manifests'
  // default sets, so its first and last are empty and skipped below.
  const Row rows[] = {
      {"autostart", 6, "allow-disable", "deny-is-enabled", 3, "allow-enable"},
      {"core", 0, "", "", 9, "core:path:default"},
      {"core:app", 30, "allow-app-hide", "deny-version", 8, "allow-version"},
      {"core:event", 8, "allow-emit", "deny-unlisten", 4, "allow-listen"},
      {"core:image", 10, "allow-from-bytes", "deny-size", 5, "allow-new"},
      {"core:menu", 44, "allow-append", "deny-text", 22, "allow-new"},
      {"core:path", 16, "allow-basename", "deny-resolve-directory", 8, "allow-resolve-directory"},
      {"core:resources", 2, "allow-close", "deny-close", 1, "allow-close"},
      {"core:tray", 24, "allow-get-by-id", "deny-set-visible", 12, "allow-new"},
      {"core:webview", 36, "allow-clear-all-browsing-data", "deny-webview-size", 4,
       "allow-get-all-webviews"},
      {"core:window", 156, "allow-activity-name", "deny-unminimize", 28, "allow-get-all-windows"},
      {"opener", 7, "allow-default-urls", "deny-reveal-item-in-dir", 3, "allow-open-url"},
  };
  // Checked first so the row iterator in the loop cannot run past the end of rows.
  ASSERT_EQ(catalog().size(), std::size(rows));
  auto row = std::begin(rows);
  std::size_t total = 0;
  // Pairs each catalog entry with the next row, which relies on the catalog iterating keys in
  // sorted order: core before core:app, and opener last.
  for (const auto& [key, manifest] : catalog()) {
    SCOPED_TRACE(key);
    EXPECT_EQ(key, row->key);
    ASSERT_EQ(manifest.permissions.size(), row->permissions);
    total += manifest.permissions.size();
    // Skipped for an empty permission map, where begin() and rbegin() name no element.
    if (row->permissions > 0) {
      EXPECT_EQ(manifest.permissions.begin()->first, row->first);
      EXPECT_EQ(manifest.permissions.rbegin()->first, row->last);
    }
    // A fatal assertion, because the next lines dereference default_set.
    ASSERT_TRUE(manifest.default_set);
    EXPECT_EQ(manifest.default_set->identifier, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    ASSERT_EQ(manifest.default_set->permissions.size(), row->default_members);
    EXPECT_EQ(manifest.default_set->permissions.front(), row->first_member);
    EXPECT_TRUE(manifest.permission_sets.empty());
    EXPECT_FALSE(manifest.global_scope_schema);
    ++row;
  }
  // The sum of the permissions column: 6+0+30+8+10+44+16+2+24+36+156+7 = 339.
  EXPECT_EQ(total, 339u);
  // All three keys must be absent; adding their counts lets one assertion cover them.
  EXPECT_EQ(catalog().count("core:quote_autostart_command") + catalog().count("webview") +
                catalog().count("app"),
            0u);
}

TEST(PermissionCatalogTest, EveryPermissionFollowsTheIdentifierRule) {
  // Counts permissions that carry an allow scope instead of commands; exactly one is expected.
  std::size_t scoped = 0;
  for (const auto& [key, manifest] : catalog()) {
    for (const auto& [identifier, p] : manifest.permissions) {
      SCOPED_TRACE(key + " " + identifier);
      // The map key must match the permission's own identifier field.
      EXPECT_EQ(p.identifier, identifier);
      EXPECT_EQ(identifier.find('_'), std::string::npos);
      EXPECT_FALSE(p.description);
      EXPECT_FALSE(p.scope_deny);
      EXPECT_FALSE(p.platforms);
      EXPECT_FALSE(p.version);
      // A scoped permission names no command, so the command checks below are skipped for it.
      if (p.scope_allow) {
        ++scoped;
        continue;
      }
      // Any identifier without the allow- prefix is treated as a deny permission, so its one
      // command is looked for in commands_denied.
      bool allow = identifier.starts_with("allow-");
      const auto& named = allow ? p.commands_allowed : p.commands_denied;
      const auto& other = allow ? p.commands_denied : p.commands_allowed;
      ASSERT_EQ(named.size(), 1u);
      EXPECT_TRUE(other.empty());
      // Command names keep underscores and never contain hyphens, so the mapping is one-way:
      // command is_enabled gives the stem is-enabled and the identifier allow-is-enabled.
      EXPECT_EQ(named[0].find('-'), std::string::npos);
      std::string stem = named[0];
      std::ranges::replace(stem, '_', '-');
      EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + stem);
    }
  }
  EXPECT_EQ(scoped, 1u);
}

TEST(PermissionCatalogTest, SetsKeepTheirOwnOrder) {
  // Default sets keep the order they were declared in, while the permissions map is sorted:
  // autostart's set starts with allow-enable, yet allow-disable sorts first.
  const auto& autostart = catalog().at("autostart");
  EXPECT_EQ(autostart.default_set->permissions,
            (std::vector<std::string>{"allow-enable", "allow-disable", "allow-is-enabled"}));
  EXPECT_EQ(identifiers_of(autostart).front(), "allow-disable");
  // Core lists the other manifests' default sets in a fixed order that is not alphabetical.
  EXPECT_EQ(catalog().at("core").default_set->permissions,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(catalog().at("core:webview").default_set->permissions,
            (std::vector<std::string>{"allow-get-all-webviews", "allow-webview-position",
                                      "allow-webview-size", "allow-internal-toggle-devtools"}));
  const auto& window = identifiers_of(catalog().at("core:window"));
  // deny-activity-name at index 78 means 78 allow- identifiers sort ahead of all the deny- ones,
  // half of the 156.
  EXPECT_EQ(window[78], "deny-activity-name");
  // A hyphen sorts before a letter, a prefix before what extends it.
  const auto& menu = catalog().at("core:menu").permissions;
  EXPECT_LT(std::distance(menu.begin(), menu.find("allow-is-enabled")),
            std::distance(menu.begin(), menu.find("allow-items")));
  // allow-set-icon closes the menu default set though other menu identifiers sort after it, which
  // again shows declared order.
  EXPECT_EQ(catalog().at("core:menu").default_set->permissions.back(), "allow-set-icon");
  EXPECT_EQ(catalog().at("core:app").default_set->permissions[2], "allow-shellkit-version");
}

TEST(PermissionCatalogTest, CoreDefaultExpandsToNinetyTwoCommands) {
  auto expansion = shellkit::expand_reference(catalog(), "", "core:default");
  ASSERT_TRUE(expansion) << expansion.error();
  ASSERT_EQ(expansion->size(), 92u);
  // Expansion keeps declared order: core:path:default is first in core's set, and
  // allow-resolve-directory is first in core:path's set.
  EXPECT_EQ(expansion->front().manifest_key, "core:path");
  EXPECT_EQ(expansion->front().permission->identifier, "allow-resolve-directory");
  std::set<std::string> keys;
  for (const auto& [key, permission] : *expansion) {
    ASSERT_EQ(permission->commands_allowed.size(), 1u);
    // The manifest key and the command are combined; core:event with emit_to shows up below as
    // plugin:event|emit_to.
    keys.insert(shellkit::command_key(key, permission->commands_allowed[0]));
  }
  // A set of 92 from 92 entries means no two expanded permissions grant the same command.
  EXPECT_EQ(keys.size(), 92u);
  EXPECT_TRUE(keys.contains("plugin:event|emit_to"));
  // app_show is an app command that the app default set leaves out.
  EXPECT_FALSE(keys.contains("plugin:app|app_show"));
}

TEST(PermissionCatalogTest, OpenerScopeAndItsUngrantedPathCommand) {
  const auto& opener = catalog().at("opener");
  // This permission grants no command, only a url scope; it is the single scoped permission that
  // the rule test counts.
  const auto& urls = opener.permissions.at("allow-default-urls");
  EXPECT_TRUE(urls.commands_allowed.empty());
  EXPECT_TRUE(urls.commands_denied.empty());
  ASSERT_TRUE(urls.scope_allow);
  EXPECT_EQ(*urls.scope_allow, (std::vector<shellkit::ScopeEntry>{{{"url", "mailto:*"}},
                                                                  {{"url", "tel:*"}},
                                                                  {{"url", "http://*"}},
                                                                  {{"url", "https://*"}}}));
  EXPECT_EQ(opener.default_set->permissions,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir",
                                      "allow-default-urls"}));
  // allow-open-path is defined, but it is not in the default set checked above.
  EXPECT_TRUE(opener.permissions.contains("allow-open-path"));
  EXPECT_EQ(opener.permissions.at("deny-open-path").commands_denied,
            (std::vector<std::string>{"open_path"}));
  // A deny permission names its command only in commands_denied, the mirror of an allow
  // permission.
  const auto& deny_enable = catalog().at("autostart").permissions.at("deny-enable");
  EXPECT_TRUE(deny_enable.commands_allowed.empty());
  EXPECT_EQ(deny_enable.commands_denied, (std::vector<std::string>{"enable"}));
}

}  // namespace
}  // namespace korvane

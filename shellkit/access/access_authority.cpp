/*
 * Grants or refuses page calls against the policy's allowed and denied command grants, and routes
 * admitted calls to a plugin module or to the application's own handler. `decide` first checks a
 * key's denied grants, then collects every allowed grant whose labels and origin fit the caller.
 * `route` calls `decide` for plugin keys; for application commands it calls it only for remote
 * callers or when the app-manifest flag is set. `global_url_scope` compiles a module's global
 * scope lists once and keeps the result in a cache keyed by module name.
 */
#include "shellkit/access/access_authority.hpp"

#include <algorithm>
#include <utility>

namespace shellkit {
namespace {

constexpr std::string_view PLUGIN_PREFIX = "plugin:";

bool origin_matches(const CommandGrant& grant, const Caller& caller) {
  // A local grant admits exactly the local caller. A remote grant needs a non-local caller whose
  // origin parsed into a URL, so a caller without one fails every pattern.
  if (std::holds_alternative<LocalOrigin>(grant.origin)) return caller.local;
  return !caller.local && caller.url &&
         std::get<RemotePattern>(grant.origin).compiled.test(*caller.url);
}

bool any_matches(const std::vector<glob::Pattern>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns,
                             [label](const glob::Pattern& p) { return p.matches(label); });
}

// An empty label list matches no label. A grant therefore needs at least one web view or window
// pattern that fits, and its origin must fit as well.
bool grant_matches(const CommandGrant& grant, const Caller& caller, std::string_view window,
                   std::string_view webview) {
  // Labels first: a glob test is much cheaper than a URL pattern test.
  return (any_matches(grant.webviews, webview) || any_matches(grant.windows, window)) &&
         origin_matches(grant, caller);
}

std::string not_allowed(std::string_view key) {
  return "Command " + std::string(key) + " not allowed by ACL";
}

std::string not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

}  // namespace

std::string command_not_found(const CallRoute& route) {
  if (const auto* plugin = std::get_if<PluginCall>(&route)) return not_found(plugin->command);
  return not_found(std::get<AppCall>(route).command);
}

AccessAuthority::AccessAuthority(PermissionCatalog catalog, AccessPolicy policy)
    : catalog_(std::move(catalog)),
      allowed_commands_(std::move(policy.allowed_commands)),
      denied_commands_(std::move(policy.denied_commands)),
      command_scopes_(std::move(policy.command_scopes)),
      global_scopes_(std::move(policy.global_scopes)),
      app_manifest_(policy.app_manifest) {
  // Seeds one empty slot per command-scope id, so the cache's keys are fixed from here on and only
  // the slots are filled later.
  for (const auto& [id, lists] : command_scopes_) command_scope_cache_.emplace(id, std::nullopt);
}

std::expected<MatchedGrants, std::string> AccessAuthority::decide(std::string_view key,
                                                                  const Caller& caller,
                                                                  std::string_view window,
                                                                  std::string_view webview) const {
  // A denied entry refuses the call whenever one of its grants describes this caller.
  if (auto denied = denied_commands_.find(key); denied != denied_commands_.end()) {
    for (const CommandGrant& grant : denied->second) {
      if (grant_matches(grant, caller, window, webview)) return std::unexpected(not_allowed(key));
    }
  }
  auto allowed = allowed_commands_.find(key);
  // A key with no allowed entry is refused even when no denied grant matched it.
  if (allowed == allowed_commands_.end()) return std::unexpected(not_allowed(key));
  MatchedGrants matched;
  for (const CommandGrant& grant : allowed->second) {
    // The pointers refer into allowed_commands_, so they stay valid as long as this authority
    // does.
    if (grant_matches(grant, caller, window, webview)) matched.push_back(&grant);
  }
  if (matched.empty()) return std::unexpected(not_allowed(key));
  return matched;
}

std::expected<CallRoute, std::string> AccessAuthority::route(std::string_view key,
                                                             const Caller& caller,
                                                             std::string_view window,
                                                             std::string_view webview) const {
  if (key.starts_with(PLUGIN_PREFIX)) {
    auto grants = decide(key, caller, window, webview);
    if (!grants) return std::unexpected(std::move(grants.error()));
    std::string_view rest = key.substr(PLUGIN_PREFIX.size());
    std::size_t bar = rest.find('|');
    // The decision runs before the split. "plugin:fs|read" gives module "fs" and command "read",
    // while an admitted "plugin:fs" has no bar and fails as "Command plugin:fs not found".
    if (bar == std::string_view::npos) return std::unexpected(not_found(key));
    return PluginCall{rest.substr(0, bar), rest.substr(bar + 1), std::move(*grants)};
  }
  // The application's own commands have no manifest unless the flag says so; a local caller
  // then reaches the application's handler undecided.
  if (!caller.local || app_manifest_) {
    auto grants = decide(key, caller, window, webview);
    if (!grants) return std::unexpected(std::move(grants.error()));
  }
  return AppCall{key};
}

std::expected<const UrlScope*, std::string> AccessAuthority::global_url_scope(
    std::string_view module) {
  if (auto cached = global_scope_cache_.find(module); cached != global_scope_cache_.end()) {
    return &cached->second;
  }
  UrlScope scope;
  if (auto lists = global_scopes_.find(module); lists != global_scopes_.end()) {
    auto resolved = resolve_url_scope(lists->second);
    // A conversion failure is returned without caching, so the next call converts the lists again.
    if (!resolved) return std::unexpected(std::move(resolved.error()));
    scope = std::move(*resolved);
  }
  // A module absent from global_scopes_ is cached with the empty scope.
  return &global_scope_cache_.emplace(std::string(module), std::move(scope)).first->second;
}

}  // namespace shellkit

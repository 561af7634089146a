#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shellkit/access/access_policy.hpp"
#include "shellkit/access/caller.hpp"
#include "shellkit/access/permission_catalog.hpp"
#include "shellkit/access/url_scope.hpp"

namespace shellkit {

// The grants that admitted a call; they name the command scopes its component may ask for.
using MatchedGrants = std::vector<const CommandGrant*>;

// Where an admitted call goes. The views point into the key passed to `route`.
struct PluginCall {
  std::string_view module;
  std::string_view command;
  MatchedGrants grants;
};
struct AppCall {
  std::string_view command;
};
using CallRoute = std::variant<PluginCall, AppCall>;

// "Command <name> not found": the command name after the bar for a plugin call, the whole key
// for an application command.
std::string command_not_found(const CallRoute& route);

// Decides every page call. Holds the catalogue beside the policy; decisions read only the policy
// and compile nothing.
class AccessAuthority {
 public:
  AccessAuthority(PermissionCatalog catalog, AccessPolicy policy);

  // The access decision for one call: denied commands first, then the key's grants in order.
  // Refusal: "Command <key> not allowed by ACL".
  std::expected<MatchedGrants, std::string> decide(std::string_view key, const Caller& caller,
                                                   std::string_view window,
                                                   std::string_view webview) const;

  // Applies the decision where it applies and tells where the call goes. A "plugin:" key is
  // always decided and split at its first "|" into module and command; an application command
  // is decided only for a remote caller or when the app-manifest flag is set.
  std::expected<CallRoute, std::string> route(std::string_view key, const Caller& caller,
                                              std::string_view window,
                                              std::string_view webview) const;

  // The module's global scope as a URL scope, converted on first use and kept for later calls.
  // A module without a global scope gets an empty scope, which admits nothing. Not synchronised:
  // the kit calls it under its own lock.
  std::expected<const UrlScope*, std::string> global_url_scope(std::string_view module);

  const PermissionCatalog& catalog() const { return catalog_; }
  const CommandGrants& allowed_commands() const { return allowed_commands_; }
  const CommandGrants& denied_commands() const { return denied_commands_; }
  const CommandScopes& command_scopes() const { return command_scopes_; }
  const GlobalScopes& global_scopes() const { return global_scopes_; }
  const std::map<std::uint64_t, std::optional<UrlScope>>& command_scope_cache() const {
    return command_scope_cache_;
  }
  const std::map<std::string, UrlScope, std::less<>>& global_scope_cache() const {
    return global_scope_cache_;
  }
  bool app_manifest() const { return app_manifest_; }

 private:
  PermissionCatalog catalog_;
  CommandGrants allowed_commands_;
  CommandGrants denied_commands_;
  CommandScopes command_scopes_;
  GlobalScopes global_scopes_;
  // One slot per command-scope id, filled when a component first asks for that scope.
  std::map<std::uint64_t, std::optional<UrlScope>> command_scope_cache_;
  std::map<std::string, UrlScope, std::less<>> global_scope_cache_;
  bool app_manifest_;
};

}  // namespace shellkit

#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/glob/glob.hpp"
#include "lib/urlpattern/urlpattern.hpp"
#include "shellkit/access/permission_catalog.hpp"

namespace shellkit {

// A remote origin pattern, kept with its text; compiled after widening (see
// compile_remote_pattern).
struct RemotePattern {
  std::string text;
  urlpattern::UrlPattern compiled;
};

// The shell's own origin.
struct LocalOrigin {};

struct CommandGrant {
  std::variant<LocalOrigin, RemotePattern> origin{};
  std::vector<glob::Pattern> windows{};   // matched against the calling window's label
  std::vector<glob::Pattern> webviews{};  // matched against the calling web view's label
  std::optional<std::uint64_t> scope_id{};
};

struct ScopeLists {
  std::vector<ScopeEntry> allow{};
  std::vector<ScopeEntry> deny{};
};

// Command key ("plugin:<module>|<command>" or an application command name) to its grants.
using CommandGrants = std::map<std::string, std::vector<CommandGrant>, std::less<>>;
using CommandScopes = std::map<std::uint64_t, ScopeLists>;
// Module name to the scope that applies to all of the module's commands.
using GlobalScopes = std::map<std::string, ScopeLists, std::less<>>;

struct AccessPolicy {
  CommandGrants allowed_commands{};
  CommandGrants denied_commands{};
  CommandScopes command_scopes{};
  GlobalScopes global_scopes{};
  // Whether the application's own page commands have a permission manifest.
  bool app_manifest = false;
};

// The module name of a manifest: its key without a leading "core:" ("core:menu" gives "menu").
std::string_view module_name(std::string_view manifest_key);

// The key under which pages call a module's command: "plugin:<module>|<command>".
std::string command_key(std::string_view manifest_key, std::string_view command);

// Reads `text` as a URL Pattern constructor string without a base URL and widens an absent,
// empty or "/" path, and an absent or empty query and fragment, to "*" before compiling.
std::expected<RemotePattern, std::string> compile_remote_pattern(std::string_view text);

}  // namespace shellkit

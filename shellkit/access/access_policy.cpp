/*
 * Builds the keys under which pages call module commands, and compiles the remote origin patterns
 * used by command grants.
 */
#include "shellkit/access/access_policy.hpp"

#include <utility>

namespace shellkit {

std::string_view module_name(std::string_view manifest_key) {
  constexpr std::string_view CORE_PREFIX = "core:";
  if (manifest_key.starts_with(CORE_PREFIX)) manifest_key.remove_prefix(CORE_PREFIX.size());
  return manifest_key;
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
  std::string key = "plugin:";
  // For example, the manifest key "core:window" and the command "close" give
  // "plugin:window|close".
  key.append(module_name(manifest_key)).append("|").append(command);
  return key;
}

std::expected<RemotePattern, std::string> compile_remote_pattern(std::string_view text) {
  auto failed = [text](const std::string& why) {
    return std::unexpected("invalid remote origin pattern \"" + std::string(text) + "\": " + why);
  };
  auto init = urlpattern::parse_constructor_string(text);
  if (!init) return failed(init.error());
  // A grant names an origin: whatever path, query or fragment the pattern leaves open, the
  // caller's URL may have.
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  auto compiled = urlpattern::UrlPattern::create(*init);
  if (!compiled) return failed(compiled.error());
  return RemotePattern{std::string(text), std::move(*compiled)};
}

}  // namespace shellkit

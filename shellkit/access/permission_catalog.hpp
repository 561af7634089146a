#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shellkit {

// A scope entry is free-form structured data; the component that owns the scope interprets it.
using ScopeEntry = nlohmann::json;

enum class Platform { linux, macos, windows, android, ios };

struct Permission {
  std::string identifier{};
  std::optional<std::string> description{};
  std::vector<std::string> commands_allowed{};
  std::vector<std::string> commands_denied{};
  std::optional<std::vector<ScopeEntry>> scope_allow{};
  std::optional<std::vector<ScopeEntry>> scope_deny{};
  std::optional<std::vector<Platform>> platforms{};
  std::optional<std::uint64_t> version{};  // never 0 when present
};

struct PermissionSet {
  std::string identifier{};
  std::string description{};
  // References: an identifier of the same manifest, or "<manifest key>:<identifier>".
  std::vector<std::string> permissions{};
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set{};
  std::map<std::string, Permission, std::less<>> permissions{};
  std::map<std::string, PermissionSet, std::less<>> permission_sets{};
  std::optional<nlohmann::json> global_scope_schema{};
};

// Keyed by manifest key ("autostart", "core:app", ...); std::map orders keys byte-wise.
using PermissionCatalog = std::map<std::string, PermissionManifest, std::less<>>;

// A permission and the key of the manifest that holds it.
struct ResolvedPermission {
  std::string_view manifest_key{};
  const Permission* permission = nullptr;
};

// Expands a reference made inside the manifest `manifest_key` (a plain identifier names an entry
// of that manifest): a permission gives itself, a set the expansion of each member in member
// order. Fails when a reference names nothing.
std::expected<std::vector<ResolvedPermission>, std::string> expand_reference(
    const PermissionCatalog& catalog, std::string_view manifest_key, std::string_view reference);

}  // namespace shellkit

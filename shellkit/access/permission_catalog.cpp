/*
 * Expands permission references into the permissions they name, recursing depth first through
 * permission sets so the result keeps member order.
 */
#include "shellkit/access/permission_catalog.hpp"

namespace shellkit {
namespace {

using Expansion = std::vector<ResolvedPermission>;

std::expected<void, std::string> expand_into(const PermissionCatalog& catalog,
                                             std::string_view manifest_key,
                                             std::string_view reference, Expansion& out) {
  std::string_view identifier = reference;
  // The last colon splits the reference: "core:app:default" gives the manifest "core:app" and the
  // identifier "default". Without a colon, the identifier is looked up in `manifest_key`.
  if (std::size_t colon = reference.rfind(':'); colon != std::string_view::npos) {
    manifest_key = reference.substr(0, colon);
    identifier = reference.substr(colon + 1);
  }
  auto unknown = [reference] {
    return std::unexpected("unknown permission reference \"" + std::string(reference) + "\"");
  };
  auto manifest = catalog.find(manifest_key);
  if (manifest == catalog.end()) return unknown();
  // Refer to the catalogue's own copy of the key: the expansion outlives `reference`.
  const std::string& key = manifest->first;
  const PermissionManifest& m = manifest->second;

  const PermissionSet* set = nullptr;
  // The default set is tried before the named sets, and sets before single permissions, so an
  // identifier shared by both resolves to the set.
  if (m.default_set && m.default_set->identifier == identifier) {
    set = &*m.default_set;
  } else if (auto found = m.permission_sets.find(identifier); found != m.permission_sets.end()) {
    set = &found->second;
  }
  if (set) {
    for (const std::string& member : set->permissions) {
      // Members are expanded relative to the manifest that holds the set, and the first failing
      // member stops the whole expansion.
      auto expanded = expand_into(catalog, key, member, out);
      if (!expanded) return expanded;
    }
    return {};
  }
  auto permission = m.permissions.find(identifier);
  if (permission == m.permissions.end()) return unknown();
  // Both the key view and the pointer refer into the catalogue, so the expansion is usable only
  // while the catalogue lives.
  out.push_back({key, &permission->second});
  return {};
}

}  // namespace

std::expected<Expansion, std::string> expand_reference(const PermissionCatalog& catalog,
                                                       std::string_view manifest_key,
                                                       std::string_view reference) {
  Expansion out;
  auto expanded = expand_into(catalog, manifest_key, reference, out);
  if (!expanded) return std::unexpected(std::move(expanded.error()));
  return out;
}

}  // namespace shellkit

#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "shellkit/access/access_policy.hpp"
#include "shellkit/access/permission_catalog.hpp"

namespace korvane {

// The remote origins granted every command, in grant order: the production web application
// and a development server on port 5174 under both local host names.
std::vector<std::string> remote_origin_patterns();

// Resolves the granted default sets (`core`, `autostart`, `opener`) of the catalogue into
// command keys. Each key gets a grant for the shell's own origin and one for each remote
// pattern, all in the window "main"; the opener's scope permission becomes its global scope.
// Fails when a pattern does not compile.
std::expected<shellkit::AccessPolicy, std::string> build_access_policy(
    const shellkit::PermissionCatalog& catalog, std::span<const std::string> remote_patterns);

}  // namespace korvane

#pragma once

#include "shellkit/access/permission_catalog.hpp"

namespace korvane {

// Everything the application could grant a page: one manifest for each of the kit's command
// modules, for the login-start and opener components, and `core`, which gathers the kit
// modules' default sets.
shellkit::PermissionCatalog build_permission_catalog();

}  // namespace korvane

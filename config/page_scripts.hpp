#pragma once

#include <string_view>
#include <vector>

namespace korvane {

// The scripts added, in this order, to every top-level document of the main window: the
// page-global interface, then the login-start and the opener components' members of it.
std::vector<std::string_view> page_scripts();

}  // namespace korvane

#pragma once

#include <string_view>

#include "config/product.h"

namespace korvane {

// The production web application, opened when no other launch address is given. The start
// page links and redirects to it, and the access policy admits it as a remote origin.
inline constexpr std::string_view DEFAULT_LAUNCH_URL = KORVANE_LAUNCH_URL;

// The label of the one window the program opens, the window its access policy grants.
inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";

}  // namespace korvane

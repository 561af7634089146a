#pragma once

#include <string_view>

namespace korvane {

// The production web application, opened when no other launch address is given. The start
// page links and redirects to it, and the access policy admits it as a remote origin.
inline constexpr std::string_view DEFAULT_LAUNCH_URL = "https://app.korvane.example/";

}  // namespace korvane

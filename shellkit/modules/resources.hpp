#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

// Releases a resource (an image, a menu, a tray icon) that a page holds by its id.
inline constexpr std::string_view RESOURCES_COMMANDS[] = {"close"};

inline constexpr std::string_view RESOURCES_DEFAULT_SET[] = {"allow-close"};

inline constexpr CommandModule RESOURCES{"core:resources", RESOURCES_COMMANDS,
                                         RESOURCES_DEFAULT_SET};

}  // namespace shellkit::modules

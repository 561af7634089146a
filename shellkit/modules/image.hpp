/*
 * Declares the `core:image` command module's commands, its default set, and the `IMAGE` entry.
 */
#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

inline constexpr std::string_view IMAGE_COMMANDS[] = {"from_bytes", "from_path", "new", "rgba",
                                                      "size"};

// Grants all five commands, with underscores in the names written as dashes.
inline constexpr std::string_view IMAGE_DEFAULT_SET[] = {
    "allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"};

inline constexpr CommandModule IMAGE{"core:image", IMAGE_COMMANDS, IMAGE_DEFAULT_SET};

}  // namespace shellkit::modules

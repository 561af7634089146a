/*
 * Declares the `core:path` command module's eight commands, its default set, and the `PATH` entry.
 */
#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

inline constexpr std::string_view PATH_COMMANDS[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory",
};

// Grants all eight commands, in an order of its own; each name is "allow-" plus the command name
// with dashes.
inline constexpr std::string_view PATH_DEFAULT_SET[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute",
};

inline constexpr CommandModule PATH{"core:path", PATH_COMMANDS, PATH_DEFAULT_SET};

}  // namespace shellkit::modules

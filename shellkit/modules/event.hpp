/*
 * Declares the `core:event` command module's commands, its default set, and the `EVENT` entry.
 */
#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

inline constexpr std::string_view EVENT_COMMANDS[] = {"emit", "emit_to", "listen", "unlisten"};

// Grants all four commands, listed in a different order from the command table.
inline constexpr std::string_view EVENT_DEFAULT_SET[] = {"allow-listen", "allow-unlisten",
                                                         "allow-emit", "allow-emit-to"};

inline constexpr CommandModule EVENT{"core:event", EVENT_COMMANDS, EVENT_DEFAULT_SET};

}  // namespace shellkit::modules

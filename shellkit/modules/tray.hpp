/*
 * Declares the `core:tray` command module's commands, its default set, and the `TRAY` entry.
 */
#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

// Twelve commands in byte order, so "set_icon_as_template" comes before
// "set_icon_with_as_template", since 'a' sorts before 'w'.
inline constexpr std::string_view TRAY_COMMANDS[] = {
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
};

// Grants all twelve commands, in an order of its own.
inline constexpr std::string_view TRAY_DEFAULT_SET[] = {
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-icon-with-as-template",
    "allow-set-show-menu-on-left-click",
};

inline constexpr CommandModule TRAY{"core:tray", TRAY_COMMANDS, TRAY_DEFAULT_SET};

}  // namespace shellkit::modules

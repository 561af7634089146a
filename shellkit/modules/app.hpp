/*
 * Declares the `core:app` command module: its command names, its default permission set, and the
 * `APP` entry that joins them under the manifest key.
 */
#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

// Kept in byte order, so "shellkit_version" comes after "set_dock_visibility" and before
// "supports_multiple_windows".
inline constexpr std::string_view APP_COMMANDS[] = {
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "shellkit_version",  // reports the kit's own version
    "supports_multiple_windows",
    "version",
};

// Grants 8 of the 15 commands; hiding, showing, theming and data-store removal, among others, need
// explicit permissions.
inline constexpr std::string_view APP_DEFAULT_SET[] = {
    "allow-version",          "allow-name",
    "allow-shellkit-version", "allow-identifier",
    "allow-bundle-type",      "allow-register-listener",
    "allow-remove-listener",  "allow-supports-multiple-windows",
};

// The command keys use "app", the manifest key without its "core:" prefix.
inline constexpr CommandModule APP{"core:app", APP_COMMANDS, APP_DEFAULT_SET};

}  // namespace shellkit::modules

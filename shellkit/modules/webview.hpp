/*
 * Declares the "core:webview" command module as one constant CommandModule, built from three
 * lists: every command name, the permission names of its default set, and the commands kept out of
 * the page interface.
 */
#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

inline constexpr std::string_view WEBVIEW_COMMANDS[] = {
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
};

// Each name is "allow-" and a command of WEBVIEW_COMMANDS with "_" turned to "-"; for example,
// webview_size gives "allow-webview-size".
inline constexpr std::string_view WEBVIEW_DEFAULT_SET[] = {
    "allow-get-all-webviews",
    "allow-webview-position",
    "allow-webview-size",
    "allow-internal-toggle-devtools",
};

inline constexpr std::string_view WEBVIEW_NOT_IN_PAGE_INTERFACE[] = {"internal_toggle_devtools",
                                                                     "print"};

inline constexpr CommandModule WEBVIEW{"core:webview", WEBVIEW_COMMANDS, WEBVIEW_DEFAULT_SET,
                                       WEBVIEW_NOT_IN_PAGE_INTERFACE};

}  // namespace shellkit::modules

#pragma once

#include <string_view>

#include "shellkit/modules/app.hpp"
#include "shellkit/modules/command_module.hpp"
#include "shellkit/modules/event.hpp"
#include "shellkit/modules/image.hpp"
#include "shellkit/modules/menu.hpp"
#include "shellkit/modules/path.hpp"
#include "shellkit/modules/resources.hpp"
#include "shellkit/modules/tray.hpp"
#include "shellkit/modules/webview.hpp"
#include "shellkit/modules/window.hpp"

namespace shellkit::modules {

// The kit's own command modules, in manifest-key order.
inline constexpr CommandModule KIT_MODULES[] = {APP,       EVENT, IMAGE,   MENU,  PATH,
                                                RESOURCES, TRAY,  WEBVIEW, WINDOW};

// The manifest that gathers the kit modules' default sets under one name, "core:default".
inline constexpr std::string_view CORE_MANIFEST_KEY = "core";
inline constexpr std::string_view CORE_DEFAULT_SET[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

}  // namespace shellkit::modules

/*
 * Declares the login-start component's command module and the script that adds
 * `shellkit.autostart` to pages. The script does nothing when `window.shellkit` is absent.
 * `defineProperty` with only a value makes the property read-only and non-enumerable. `enable` and
 * `disable` resolve to undefined, while `isEnabled` resolves to the bridge's answer; all three
 * call the bridge with keys of the form "plugin:autostart|<command>".
 */
#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

// The login-start component's page commands.
inline constexpr std::string_view AUTOSTART_COMMANDS[] = {"disable", "enable", "is_enabled"};

// Grants all three commands.
inline constexpr std::string_view AUTOSTART_DEFAULT_SET[] = {"allow-enable", "allow-disable",
                                                             "allow-is-enabled"};

// The manifest key has no "core:" prefix, unlike the kit's own modules.
inline constexpr CommandModule AUTOSTART{"autostart", AUTOSTART_COMMANDS, AUTOSTART_DEFAULT_SET};

// Adds `shellkit.autostart` to a page that has the page-global interface.
inline constexpr std::string_view AUTOSTART_GUEST_SCRIPT = R"js((() => {
  if (!window.shellkit) return;
  const invoke = (key, args) => window.__SHELLKIT_BRIDGE__.invoke(key, args);
  Object.defineProperty(window.shellkit, "autostart", {
    value: {
      enable: async () => { await invoke("plugin:autostart|enable", {}); },
      disable: async () => { await invoke("plugin:autostart|disable", {}); },
      isEnabled: () => invoke("plugin:autostart|is_enabled", {}),
    },
  });
})();
)js";

}  // namespace shellkit::modules

#pragma once

#include <string_view>

#include "shellkit/modules/command_module.hpp"

namespace shellkit::modules {

// The external-opener component's page commands.
inline constexpr std::string_view OPENER_COMMANDS[] = {"open_path", "open_url",
                                                       "reveal_item_in_dir"};

inline constexpr std::string_view OPENER_DEFAULT_SET[] = {
    "allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"};

inline constexpr CommandModule OPENER{"opener", OPENER_COMMANDS, OPENER_DEFAULT_SET};

// The opener's one permission without a command: it grants no call, only the addresses that
// open_url may open, as "url" glob patterns.
inline constexpr std::string_view OPENER_DEFAULT_URLS_PERMISSION = "allow-default-urls";
inline constexpr std::string_view OPENER_DEFAULT_URLS[] = {"mailto:*", "tel:*", "http://*",
                                                           "https://*"};

// Adds `shellkit.opener` to a page that has the page-global interface.
inline constexpr std::string_view OPENER_GUEST_SCRIPT = R"js((() => {
  if (!window.shellkit) return;
  const invoke = (key, args) => window.__SHELLKIT_BRIDGE__.invoke(key, args);
  Object.defineProperty(window.shellkit, "opener", {
    value: {
      openUrl: async (url, program) => {
        await invoke("plugin:opener|open_url", { url, with: program });
      },
      openPath: async (path, program) => {
        await invoke("plugin:opener|open_path", { path, with: program });
      },
      revealItemInDir: (paths) =>
        invoke("plugin:opener|reveal_item_in_dir", {
          paths: typeof paths === "string" ? [paths] : paths,
        }),
    },
  });
})();
)js";

}  // namespace shellkit::modules

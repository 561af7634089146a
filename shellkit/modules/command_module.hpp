#pragma once

#include <span>
#include <string_view>

namespace shellkit {

// What a command module (or a component with page commands) offers to pages.
struct CommandModule {
  // The module's key in the permission catalogue, e.g. "core:app"; the command keys use it
  // without the leading "core:".
  std::string_view manifest_key;
  // Command names in byte order.
  std::span<const std::string_view> commands;
  // Members of the module's default set, in the set's own order.
  std::span<const std::string_view> default_set;
  // Commands that the page-global interface offers no function for (the kit calls them itself).
  std::span<const std::string_view> not_in_page_interface = {};
};

}  // namespace shellkit

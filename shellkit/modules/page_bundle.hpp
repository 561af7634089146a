#pragma once

#include <string_view>

namespace shellkit::modules {

// The script that defines the page-global interface `window.shellkit`, generated when the kit
// is built from the command tables of its modules.
extern const std::string_view PAGE_GLOBAL_BUNDLE;

}  // namespace shellkit::modules

#pragma once

#include "shellkit/kit/runtime.hpp"

namespace shellkit::detail {

// Creates the window and its web view from the description, injects the page scripts, starts
// loading the address and shows the window. The runtime keeps the window until it is destroyed.
void build_web_view_window(Runtime& runtime, WindowDescription description);

}  // namespace shellkit::detail

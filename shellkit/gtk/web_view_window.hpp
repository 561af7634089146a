#pragma once

#include "shellkit/gtk/gtk_gui.hpp"

namespace shellkit::detail {

// Creates the window and its web view from the description, injects the page scripts, starts
// loading the address and shows the window.
void build_web_view_window(WebViewWindow& window, const GuiWindow& description);

}  // namespace shellkit::detail

#pragma once

#include <gtk/gtk.h>

#include <string>

namespace shellkit::test {

// The startup notification id that the X window of `window` carries (_NET_STARTUP_ID), as GTK
// set it; empty when it has none or is not shown.
std::string startup_id(GtkWindow* window);

}  // namespace shellkit::test

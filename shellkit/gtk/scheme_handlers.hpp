#pragma once

#include "shellkit/gtk/gtk_gui.hpp"

namespace shellkit::detail {

// Hands the requests of the kit's own origin and of the script bridge to the kit, and its
// answers back to the engine.
void register_scheme_handlers(GtkGui& gui);

}  // namespace shellkit::detail

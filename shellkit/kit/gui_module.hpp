#pragma once

#include <expected>
#include <memory>
#include <string>

#include "shellkit/kit/gui.hpp"

namespace shellkit::detail {

// Loads the kit's GTK/WebKit layer and starts it for `host`. The layer stays loaded for the
// life of the process: GTK cannot be unloaded.
std::expected<std::unique_ptr<Gui>, std::string> start_gui(GuiHost& host);

}  // namespace shellkit::detail

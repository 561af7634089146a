#pragma once

#include "shellkit/context/shell_config.hpp"

namespace korvane {

// Korvane's compiled-in configuration. Only the identifier, the product name and the
// page-global interface switch matter while the program runs; the rest describes packaging.
shellkit::ShellConfig shell_config();

}  // namespace korvane

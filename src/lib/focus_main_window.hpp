#pragma once

#include <string>
#include <vector>

#include "shellkit/kit/application.hpp"

namespace korvane {

// Brings the window `main` to the front when the executable is started again. The later
// launch's arguments and working directory are ignored: it never opens anything.
void focus_main_window(shellkit::Application& app, std::vector<std::string> args, std::string cwd);

}  // namespace korvane

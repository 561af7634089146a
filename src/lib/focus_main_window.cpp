#include "src/lib/focus_main_window.hpp"

#include "config/launch_defaults.hpp"

namespace korvane {

void focus_main_window(shellkit::Application& app, std::vector<std::string>, std::string) {
  const auto window = app.window(MAIN_WINDOW_LABEL);
  if (!window) return;
  // Each step runs whatever the one before did; failures are not reported.
  (void)window->unminimise();
  (void)window->show();
  (void)window->focus();
}

}  // namespace korvane

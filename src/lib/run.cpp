/*
 * Wires the application together and starts it. Components, the page command handler and the setup
 * hook go onto the builder, the shell context is built on its own thread, and then the kit runs.
 */
#include "src/lib/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "config/build_shell_context.hpp"
#include "shellkit/autostart/autostart.hpp"
#include "shellkit/kit/application.hpp"
#include "shellkit/opener/opener_component.hpp"
#include "shellkit/single_instance/single_instance.hpp"
#include "src/assets/embedded_assets.hpp"
#include "src/lib/context_thread.hpp"
#include "src/lib/focus_main_window.hpp"
#include "src/lib/login_start_repair.hpp"
#include "src/lib/main_window.hpp"
#include "src/lib/page_command_handler.hpp"

namespace korvane {

void run() {
  shellkit::Builder builder;
  // This component is added first, so a second launch exits before the components added after it
  // initialise.
  builder.component(std::make_unique<shellkit::SingleInstanceComponent>(focus_main_window));
  builder.component(std::make_unique<shellkit::OpenerComponent>(true));
  builder.component(std::make_unique<shellkit::AutostartComponent>());
  builder.page_command_handler(page_command_handler);
  builder.setup([](shellkit::Application& app) {
    (void)quote_autostart_command();  // the login-start repair at every start; its error is dropped
    return setup_main_window(app);
  });

  shellkit::ShellContext context =
      create_shell_context(embedded_asset_table(), build_shell_context);
  // A run error ends the process with the same status 101 as a failed context build.
  if (auto ran = shellkit::run(std::move(builder), std::move(context)); !ran) {
    std::fprintf(stderr, "error while running Korvane: %s\n", ran.error().c_str());
    std::exit(101);
  }
}

}  // namespace korvane

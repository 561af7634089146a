/*
 * Runs the quoting repair on the platform's login-start store for the product name.
 */
#include "src/lib/login_start_repair.hpp"

#include "config/korvane_package_identity.hpp"
#include "shellkit/platform/login_start.hpp"
#include "src/autostart_quote/autostart_quote.hpp"

namespace korvane {

std::expected<void, std::string> quote_autostart_command() {
  return quote_autostart_command(*shellkit::platform::login_start_run_value(PRODUCT_NAME));
}

}  // namespace korvane

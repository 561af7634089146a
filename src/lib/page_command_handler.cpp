#include "src/lib/page_command_handler.hpp"

#include "config/package_identity.hpp"
#include "shellkit/platform/login_start.hpp"
#include "src/autostart_quote/autostart_quote.hpp"

namespace korvane {

std::expected<void, std::string> quote_autostart_command() {
  return quote_autostart_command(*shellkit::platform::login_start_run_value(PRODUCT_NAME));
}

bool page_command_handler(const shellkit::Call& call) {
  if (call.key != "quote_autostart_command") return false;
  if (const auto done = quote_autostart_command(); done) {
    call.reply.resolve(nullptr);
  } else {
    call.reply.reject(done.error());
  }
  return true;
}

}  // namespace korvane

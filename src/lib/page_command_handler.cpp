#include "src/lib/page_command_handler.hpp"

#include "config/package_identity.hpp"
#include "shellkit/platform/linux/xdg_autostart.hpp"
#include "src/autostart_quote/autostart_quote.hpp"

namespace korvane {

std::expected<void, std::string> quote_autostart_command() {
  shellkit::platform::XdgAutostartStore store(
      shellkit::platform::autostart_entry_path(PRODUCT_NAME));
  return quote_autostart_command(store);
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

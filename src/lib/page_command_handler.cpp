/*
 * Answers the page's quote_autostart_command call by running the login-start repair, then
 * resolving or rejecting the reply.
 */
#include "src/lib/page_command_handler.hpp"

#include "src/lib/login_start_repair.hpp"

namespace korvane {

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

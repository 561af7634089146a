/*
 * Answers the autostart module's commands by calling the platform login-start functions with the
 * display name stored by `initialise`, so `initialise` must run before `handle`.
 */
#include "shellkit/autostart/autostart.hpp"

#include "shellkit/context/shell_context.hpp"
#include "shellkit/kit/application.hpp"
#include "shellkit/platform/login_start.hpp"

namespace shellkit {

namespace {

template <typename T>
void answer(const Call& call, const std::expected<T, std::string>& result) {
  if (!result) {
    call.reply.reject(result.error());
  } else if constexpr (std::is_void_v<T>) {
    // A command without a result resolves with null.
    call.reply.resolve(nullptr);
  } else {
    call.reply.resolve(*result);
  }
}

}  // namespace

std::expected<void, std::string> AutostartComponent::initialise(Application& app) {
  name_ = app.context().package_identity.display_name;
  return {};
}

bool AutostartComponent::handle(const Call& call) {
  if (call.command == "enable") {
    answer(call, platform::enable_login_start(name_));
  } else if (call.command == "disable") {
    answer(call, platform::disable_login_start(name_));
  } else if (call.command == "is_enabled") {
    answer(call, platform::login_start_enabled(name_));
  } else {
    // Unknown commands are left unanswered and reported with false.
    return false;
  }
  return true;
}

}  // namespace shellkit

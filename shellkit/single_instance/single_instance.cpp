#include "shellkit/single_instance/single_instance.hpp"

#include <cstdio>
#include <cstdlib>

#include "shellkit/context/shell_context.hpp"

namespace shellkit {

SingleInstanceComponent::SingleInstanceComponent(SecondLaunchCallback callback)
    : callback_(std::move(callback)) {}

SingleInstanceComponent::~SingleInstanceComponent() = default;

std::expected<void, std::string> SingleInstanceComponent::initialise(Application& app) {
  app_ = app;
  auto instance = platform::SingleInstance::acquire(
      app.context().config.application_identifier, [this](platform::Handover handover) {
        // A window that the callback brings forward is presented with the later launch's
        // activation token.
        app_->set_activation_token(std::move(handover.activation_token));
        callback_(*app_, std::move(handover.args), std::move(handover.cwd));
        app_->set_activation_token({});
      });
  // Without the lock and the channel, a window of this process could stand beside one that
  // holds them: the start fails with the reason instead.
  if (!instance) return std::unexpected("single instance: " + instance.error());
  using Role = platform::SingleInstance::Role;
  if (instance->role() == Role::handed_over) {
    std::fflush(nullptr);
    std::exit(0);
  }
  // An independent instance (Windows: the holder has no receiving window) keeps nothing.
  if (instance->role() == Role::first) instance_ = std::move(*instance);
  return {};
}

}  // namespace shellkit

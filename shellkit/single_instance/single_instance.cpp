#include "shellkit/single_instance/single_instance.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "shellkit/context/shell_context.hpp"
#include "shellkit/platform/common/handover.hpp"
#include "shellkit/platform/linux/instance_lock.hpp"
#include "shellkit/platform/linux/message_socket.hpp"
#include "shellkit/platform/process.hpp"
#include "shellkit/platform/linux/runtime_dir.hpp"

namespace shellkit {

namespace {

using namespace std::chrono_literals;

// How long a later launch waits for the running instance to handle its hand-over, and how
// long the running instance waits for a connected sender to finish its message.
constexpr auto HANDOVER_TIMEOUT = 5s;
constexpr auto SENDER_TIMEOUT = 2s;

// Without a lock or a socket the process can still do its work, alone.
std::expected<void, std::string> go_on_alone(const std::string& why) {
  std::fprintf(stderr, "single instance: %s\n", why.c_str());
  return {};
}

}  // namespace

SingleInstanceComponent::SingleInstanceComponent(SecondLaunchCallback callback)
    : callback_(std::move(callback)) {}

SingleInstanceComponent::~SingleInstanceComponent() = default;

std::expected<void, std::string> SingleInstanceComponent::initialise(Application& app) {
  const auto dir = platform::runtime_dir();
  if (!dir) return go_on_alone(dir.error());
  const std::string& identifier = app.context().config.application_identifier;
  const std::filesystem::path socket = *dir / (identifier + "-sic");

  auto lock = platform::InstanceLock::try_lock(*dir / (identifier + "-sim"));
  if (!lock) return go_on_alone(lock.error());
  if (!*lock) {
    const std::string data =
        platform::encode_handover(platform::current_directory(), platform::process_arguments());
    if (platform::send_message(socket, platform::HANDOVER_MARK, data, HANDOVER_TIMEOUT)) {
      std::fflush(nullptr);
      std::exit(0);
    }
    return {};  // the holder does not answer: an independent instance
  }

  lock_ = std::make_unique<platform::InstanceLock>(std::move(**lock));
  app_ = app;
  auto listener = platform::MessageListener::listen(
      socket,
      [this](std::uint32_t mark, std::string_view data) {
        if (mark != platform::HANDOVER_MARK) return;  // acknowledged, nothing else
        platform::Handover handover = platform::decode_handover(data);
        callback_(*app_, std::move(handover.args), std::move(handover.cwd));
      },
      SENDER_TIMEOUT);
  if (!listener) return go_on_alone(listener.error());
  listener_ = std::move(*listener);
  return {};
}

}  // namespace shellkit

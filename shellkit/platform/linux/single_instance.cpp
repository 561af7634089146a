#include "shellkit/platform/single_instance.hpp"

#include <chrono>
#include <optional>
#include <utility>

#include "shellkit/platform/linux/instance_lock.hpp"
#include "shellkit/platform/linux/message_socket.hpp"
#include "shellkit/platform/linux/runtime_dir.hpp"
#include "shellkit/platform/process.hpp"

namespace shellkit::platform {

namespace {

using namespace std::chrono_literals;

// How long a later launch waits for the running instance to handle its hand-over, and how
// long the running instance waits for a connected sender to finish its message.
constexpr auto HANDOVER_TIMEOUT = 5s;
constexpr auto SENDER_TIMEOUT = 2s;

}  // namespace

// The first instance's half: the lock file it holds and the socket it listens on. Declared
// after the lock, the listener ends first: it removes the socket file while the lock is still
// held.
struct SingleInstance::Receiver {
  InstanceLock lock;
  std::unique_ptr<MessageListener> listener;
};

std::expected<SingleInstance, std::string> SingleInstance::acquire(std::string_view identifier,
                                                                   Callback callback) {
  const auto dir = runtime_dir();
  if (!dir) return std::unexpected(dir.error());
  const std::string base(identifier);
  const std::filesystem::path socket = *dir / (base + std::string(INSTANCE_CHANNEL_SUFFIX));

  auto lock = InstanceLock::try_lock(*dir / (base + std::string(INSTANCE_LOCK_SUFFIX)));
  if (!lock) return std::unexpected(lock.error());
  if (!*lock) {
    const std::string data = encode_handover(current_directory(), process_arguments());
    if (send_message(socket, HANDOVER_MARK, data, HANDOVER_TIMEOUT)) {
      return SingleInstance(Role::handed_over, nullptr);
    }
    return SingleInstance(Role::independent, nullptr);
  }

  auto listener = MessageListener::listen(
      socket,
      [callback = std::move(callback)](std::uint32_t mark, std::string_view data) {
        if (mark != HANDOVER_MARK) return;  // acknowledged, nothing else
        if (callback) callback(decode_handover(data));
      },
      SENDER_TIMEOUT);
  if (!listener) return std::unexpected(listener.error());
  return SingleInstance(Role::first,
                        std::make_shared<Receiver>(std::move(**lock), std::move(*listener)));
}

}  // namespace shellkit::platform

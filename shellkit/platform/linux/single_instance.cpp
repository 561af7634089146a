#include "shellkit/platform/single_instance.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#include "shellkit/platform/linux/instance_lock.hpp"
#include "shellkit/platform/linux/message_socket.hpp"
#include "shellkit/platform/linux/runtime_dir.hpp"
#include "shellkit/platform/process.hpp"

namespace shellkit::platform {

namespace {

using namespace std::chrono_literals;

// How long the running instance waits for a connected sender that has gone silent.
constexpr auto SENDER_TIMEOUT = 2s;
// How long a later launch waits before it looks again for a holder that does not listen yet
// (it is starting) or any more (it has died), at first and at most.
constexpr auto FIRST_RETRY = 5ms;
constexpr auto LAST_RETRY = 200ms;
// How long it looks for a holder that does not listen, and after how long it says so: a first
// instance that is starting listens within moments.
constexpr auto HOLDER_BOUND = 10s;
constexpr auto HOLDER_NOTICE = 1s;

// The token with which the desktop started this process: XDG activation under Wayland, the
// startup notification id under X11.
std::string activation_token() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace

// The first instance's half: the lock file it holds and the socket it listens on. Declared
// after the lock, the listener ends first: it removes the socket file while the lock is still
// held.
struct SingleInstance::Receiver {
  InstanceLock lock;
  std::unique_ptr<MessageListener> listener;
};

// While another process holds the lock there is never a second instance: a later launch
// hands over, waiting as long as the holder's connection stays open, or, when the holder does
// not take it (it is starting, or has died and left the lock), looks again until it can hand
// over or take the lock itself, for a bounded time.
std::expected<SingleInstance, std::string> SingleInstance::acquire(std::string_view identifier,
                                                                   Callback callback) {
  const std::string base(identifier);
  const std::string lock_name = base + std::string(INSTANCE_LOCK_SUFFIX);
  const std::string socket_name = base + std::string(INSTANCE_CHANNEL_SUFFIX);
  const auto dir = runtime_dir(std::max(lock_name.size(), socket_name.size()));
  if (!dir) return std::unexpected(dir.error());
  const std::filesystem::path lock_file = *dir / lock_name;
  const std::filesystem::path socket = *dir / socket_name;
  const Message handover{HANDOVER_MARK, encode_handover(current_directory(), process_arguments()),
                         activation_token()};

  const auto start = std::chrono::steady_clock::now();
  bool noticed = false;
  for (auto retry = FIRST_RETRY;; retry = std::min(retry * 2, LAST_RETRY)) {
    auto lock = InstanceLock::try_lock(lock_file);
    if (!lock) return std::unexpected(lock.error());
    if (*lock) {
      auto listener = MessageListener::listen(
          socket,
          [callback = std::move(callback)](Message message) {
            if (message.mark != HANDOVER_MARK || !callback) return;  // acknowledged, no more
            Handover received = decode_handover(message.data);
            received.activation_token = std::move(message.activation_token);
            callback(std::move(received));
          },
          SENDER_TIMEOUT);
      if (!listener) return std::unexpected(listener.error());
      return SingleInstance(Role::first,
                            std::make_unique<Receiver>(std::move(**lock), std::move(*listener)));
    }
    const auto sent = send_message(socket, handover);
    if (sent) return SingleInstance(Role::handed_over, nullptr);
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= HOLDER_BOUND) {
      return std::unexpected("another instance holds " + lock_file.string() +
                             " but does not answer (" + sent.error() + "); gave up after 10 s");
    }
    if (waited >= HOLDER_NOTICE && !std::exchange(noticed, true)) {
      std::fprintf(stderr,
                   "single instance: another instance holds %s but does not answer yet; "
                   "waiting up to 10 s\n",
                   lock_file.c_str());
    }
    std::this_thread::sleep_for(retry);
  }
}

SingleInstance::SingleInstance(Role role, std::unique_ptr<Receiver> receiver)
    : role_(role), receiver_(std::move(receiver)) {}
SingleInstance::SingleInstance(SingleInstance&&) noexcept = default;
SingleInstance& SingleInstance::operator=(SingleInstance&&) noexcept = default;
SingleInstance::~SingleInstance() = default;

}  // namespace shellkit::platform

#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "shellkit/platform/common/handover.hpp"

namespace shellkit::platform {

// The names of the instance's system objects: the application identifier followed by these.
// The lock is the flock'ed file in the runtime folder on Linux, the mutex on Windows; the
// channel is the Unix socket beside it on Linux, the class of the hidden window on Windows.
inline constexpr std::string_view INSTANCE_LOCK_SUFFIX = "-sim";
inline constexpr std::string_view INSTANCE_CHANNEL_SUFFIX = "-sic";

// One running instance per user, named after an application identifier. The first instance
// holds the lock and receives on the channel; a second launch that finds the lock held hands
// its working directory and arguments to the first over the channel (on Linux a message
// marked HANDOVER_MARK over the socket, on Windows a WM_COPYDATA message to the window).
class SingleInstance {
 public:
  enum class Role {
    first,        // holds the lock and receives hand-overs from now on
    handed_over,  // a second launch whose data the first instance has handled: end with 0
    independent,  // Windows: the mutex is held but nobody receives: go on without a hand-over
  };

  // Called on the thread that acquired, from its main loop (GLib on Linux, the message loop
  // on Windows), once per hand-over.
  using Callback = std::function<void(Handover handover)>;

  // Takes the lock and acts on what it finds. A first instance must run the main loop on this
  // thread for the hand-overs to arrive. A second launch blocks until the first instance has
  // handled its message. On Linux it waits as long as the first instance's connection stays
  // open, however busy or stopped that is, and becomes the first instance itself when the
  // holder dies before it answers; it is never independent. A holder that does not listen is
  // looked for 10 s (saying so on stderr after a second), then given up with an error. Errors:
  // the lock or the channel cannot be made, or the holder does not answer; nothing is held
  // then.
  static std::expected<SingleInstance, std::string> acquire(std::string_view identifier,
                                                            Callback callback);

  SingleInstance(SingleInstance&&) noexcept;
  SingleInstance& operator=(SingleInstance&&) noexcept;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance();  // a first instance gives up its channel, then its lock

  Role role() const { return role_; }

 private:
  // A first instance's system objects, one form per system, which defines the type and the
  // special members alone.
  struct Receiver;
  SingleInstance(Role role, std::unique_ptr<Receiver> receiver);

  Role role_;
  std::unique_ptr<Receiver> receiver_;
};

}  // namespace shellkit::platform

#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <unistd.h>

namespace shellkit::platform {

// One message over a Unix stream socket: the mark, the length of the data and the length of
// the activation token, each four bytes little-endian, then the data, then the token. The
// receiver answers a whole message with one byte once it has handled it.
struct Message {
  std::uint32_t mark = 0;
  std::string data;
  // The desktop's activation token of the sender, which lets the receiver's window take the
  // focus (XDG activation under Wayland, the startup notification id under X11); may be empty.
  std::string activation_token;
  bool operator==(const Message&) const = default;
};

// The most data and token that a receiver keeps; a larger message is read and acknowledged,
// and handed on with its mark alone.
inline constexpr std::size_t MAX_MESSAGE_SIZE = std::size_t{1} << 20;

std::string encode_message(const Message& message);

// Gathers one message from the bytes of a connection as they arrive, however they are split
// into reads. Bytes after a whole message are ignored.
class MessageReader {
 public:
  // complete: the message is whole; too_large: a message over MAX_MESSAGE_SIZE has been read
  // to its end, so that its sender can have the answer; only its mark is kept.
  enum class State { partial, complete, too_large };

  // Takes the next bytes that arrived; the state after them.
  State add(std::string_view bytes);

  // The message, once complete; once too large, its mark with no data and no token.
  const Message& message() const { return message_; }

 private:
  std::string header_;
  std::uint64_t left_ = 0;  // bytes of data and token still to come, once the header is read
  bool oversized_ = false;
  State state_ = State::partial;
  Message message_;
};

// Sends one message to a listener of the user `peer` (by default the process's own) and waits
// for the acknowledgement as long as the connection stays open: a receiver that is busy or
// stopped is waited for. Fails when nobody listens, the listener is another user's process
// (nothing is sent to it), or the connection closes without an acknowledgement (the receiver
// ended, or dropped the sender).
std::expected<void, std::string> send_message(const std::filesystem::path& socket,
                                              const Message& message, uid_t peer = ::getuid());

// Receives messages on a socket from the GLib main loop of the calling thread, without ever
// waiting for a sender: each connection is read as its bytes arrive. Only senders of the user
// `peer` (by default the process's own) are read; another user's connection is closed at once.
// A message larger than MAX_MESSAGE_SIZE is read, acknowledged and handed on with its mark
// alone; a sender that closes before its message is whole, or stays silent for `idle_timeout`,
// is dropped without an answer. At most
// MAX_CONNECTIONS unfinished connections are kept: a new one drops the oldest, whose sender
// can connect again. When the process is out of descriptors, accepting pauses until one of
// its connections closes or a moment has passed. The socket stays reachable: when its file is
// removed or replaced, the listener makes it again within a second.
class MessageListener {
 public:
  using Receiver = std::function<void(Message message)>;
  static constexpr std::size_t MAX_CONNECTIONS = 32;

  // Takes the place of anything left at `socket` (a file, a link, a socket, an empty folder):
  // only the process that holds the instance lock may call this.
  static std::expected<std::unique_ptr<MessageListener>, std::string> listen(
      const std::filesystem::path& socket, Receiver receiver,
      std::chrono::milliseconds idle_timeout, uid_t peer = ::getuid());

  MessageListener(const MessageListener&) = delete;
  MessageListener& operator=(const MessageListener&) = delete;
  ~MessageListener();

 private:
  struct Connection;
  MessageListener(std::filesystem::path socket, Receiver receiver,
                  std::chrono::milliseconds idle_timeout, uid_t peer);
  // Makes the socket file anew and listens on it, in place of the socket before.
  std::expected<void, std::string> bind_socket();

  friend struct ListenerEvents;  // the main loop's callbacks

  std::filesystem::path socket_;
  int fd_ = -1;
  dev_t device_ = 0;  // the socket file that the listener made
  ino_t inode_ = 0;
  Receiver receiver_;
  std::chrono::milliseconds idle_timeout_;
  uid_t peer_;
  unsigned watch_ = 0;   // watches the socket for connections; 0 while accepting pauses
  unsigned resume_ = 0;  // the timer that resumes accepting after a pause
  unsigned keeper_ = 0;  // the timer that checks the socket file is still the listener's
  bool rebind_failing_ = false;  // said once on stderr until a bind works again
  std::list<Connection> connections_;  // oldest first
};

}  // namespace shellkit::platform

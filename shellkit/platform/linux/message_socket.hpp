#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

namespace shellkit::platform {

// One message over a Unix stream socket: the mark and the length of the data, each four bytes
// little-endian, then the data. The receiver answers a whole message with one byte once it has
// handled it.
inline constexpr std::size_t MAX_MESSAGE_SIZE = std::size_t{1} << 20;

std::string encode_message(std::uint32_t mark, std::string_view data);

// Gathers one message from the bytes of a connection as they arrive, however they are split
// into reads. Bytes after a whole message are ignored.
class MessageReader {
 public:
  enum class State { partial, complete, too_large };

  // Takes the next bytes that arrived; the state after them.
  State add(std::string_view bytes);

  // The message, once complete.
  std::uint32_t mark() const;
  std::string_view data() const;

 private:
  std::string buffer_;
  State state_ = State::partial;
};

// Sends one message and waits for the acknowledgement. Fails when nobody listens, the
// connection breaks, or no acknowledgement comes within `timeout`.
std::expected<void, std::string> send_message(const std::filesystem::path& socket,
                                              std::uint32_t mark, std::string_view data,
                                              std::chrono::milliseconds timeout);

// Receives messages on a socket from the GLib main loop of the calling thread. A message
// larger than MAX_MESSAGE_SIZE, one cut short, or a sender that stays silent for
// `idle_timeout` is dropped without an answer; every read starts the idle time afresh, so a
// sender that writes slowly but steadily is heard out. The loop never waits for a sender.
class MessageListener {
 public:
  using Receiver = std::function<void(std::uint32_t mark, std::string_view data)>;

  // Takes the place of any socket file left at `socket`: only the process that holds the
  // instance lock may call this.
  static std::expected<std::unique_ptr<MessageListener>, std::string> listen(
      const std::filesystem::path& socket, Receiver receiver,
      std::chrono::milliseconds idle_timeout);

  MessageListener(const MessageListener&) = delete;
  MessageListener& operator=(const MessageListener&) = delete;
  ~MessageListener();

 private:
  struct Connection;
  MessageListener(std::filesystem::path socket, int fd, Receiver receiver,
                  std::chrono::milliseconds idle_timeout);

  friend struct ListenerEvents;  // the main loop's callbacks

  std::filesystem::path socket_;
  int fd_;
  Receiver receiver_;
  std::chrono::milliseconds idle_timeout_;
  unsigned watch_ = 0;
  std::list<Connection> connections_;
};

}  // namespace shellkit::platform

#include "shellkit/platform/linux/message_socket.hpp"

#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

namespace {

constexpr std::size_t HEADER_SIZE = 12;
constexpr char ACKNOWLEDGEMENT = '\x06';
// How long accepting pauses when the process is out of descriptors, unless one frees sooner.
constexpr guint OUT_OF_DESCRIPTORS_PAUSE_MS = 100;
// How often the listener looks whether its socket file is still there.
constexpr guint KEEPER_INTERVAL_MS = 500;

void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

std::uint32_t get_u32(std::string_view in) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[i]);
  return value;
}

std::expected<sockaddr_un, std::string> socket_address(const std::filesystem::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& path = socket.native();
  if (path.size() >= sizeof address.sun_path) {
    return std::unexpected(path + ": " + os_error_text(ENAMETOOLONG));
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

std::unexpected<std::string> socket_error(const std::filesystem::path& socket, int code) {
  return std::unexpected(socket.string() + ": " + os_error_text(code));
}

// The user of the process at the other end of a connection.
std::optional<uid_t> peer_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials.uid;
}

// Closes the descriptor on every path out of a function.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string encode_message(const Message& message) {
  std::string bytes;
  bytes.reserve(HEADER_SIZE + message.data.size() + message.activation_token.size());
  put_u32(bytes, message.mark);
  put_u32(bytes, static_cast<std::uint32_t>(message.data.size()));
  put_u32(bytes, static_cast<std::uint32_t>(message.activation_token.size()));
  bytes += message.data;
  bytes += message.activation_token;
  return bytes;
}

MessageReader::State MessageReader::add(std::string_view bytes) {
  if (state_ != State::partial) return state_;
  if (header_.size() < HEADER_SIZE) {
    const std::size_t taken = std::min(bytes.size(), HEADER_SIZE - header_.size());
    header_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (header_.size() < HEADER_SIZE) return state_;
    const std::string_view header = header_;
    message_.mark = get_u32(header);
    left_ = std::uint64_t{get_u32(header.substr(4))} + get_u32(header.substr(8));
    // A larger message is read to its end, but not kept.
    oversized_ = left_ > MAX_MESSAGE_SIZE;
  }
  const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), left_));
  if (!oversized_) message_.data.append(bytes.substr(0, taken));
  left_ -= taken;
  if (left_ != 0) return state_;
  if (oversized_) return state_ = State::too_large;
  const std::size_t data_size = get_u32(std::string_view(header_).substr(4));
  message_.activation_token = message_.data.substr(data_size);
  message_.data.resize(data_size);
  return state_ = State::complete;
}

std::expected<void, std::string> send_message(const std::filesystem::path& socket,
                                              const Message& message, uid_t peer) {
  const auto address = socket_address(socket);
  if (!address) return std::unexpected(address.error());
  const FdGuard guard{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (guard.fd < 0) return socket_error(socket, errno);
  // A listener whose queue is full makes the connect wait for room: it is still there.
  int connected;
  do {
    connected = ::connect(guard.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) return socket_error(socket, errno);
  if (peer_user(guard.fd) != peer) {
    return std::unexpected(socket.string() + ": the listener is another user's process");
  }
  const std::string bytes = encode_message(message);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t sent = ::send(guard.fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return socket_error(socket, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
  for (;;) {
    char answer = 0;
    const ssize_t received = ::recv(guard.fd, &answer, 1, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received == 1 && answer == ACKNOWLEDGEMENT) return {};
    return socket_error(socket, received < 0 ? errno : ECONNRESET);
  }
}

struct MessageListener::Connection {
  MessageListener* listener;
  int fd;
  guint watch = 0;
  guint idle = 0;
  MessageReader reader;
};

struct ListenerEvents {
  using Connection = MessageListener::Connection;

  static void watch_for_connections(MessageListener& listener) {
    listener.watch_ = g_unix_fd_add(listener.fd_, G_IO_IN, on_listener_ready, &listener);
  }

  static gboolean on_pause_over(gpointer data) {
    auto& listener = *static_cast<MessageListener*>(data);
    listener.resume_ = 0;
    watch_for_connections(listener);
    return G_SOURCE_REMOVE;
  }

  static void close_connection(Connection& connection) {
    if (connection.watch) g_source_remove(connection.watch);
    if (connection.idle) g_source_remove(connection.idle);
    ::close(connection.fd);
    MessageListener& listener = *connection.listener;
    listener.connections_.remove_if([&](const Connection& c) { return &c == &connection; });
    // A descriptor is free again: accepting need not wait for the end of its pause.
    if (listener.resume_) {
      g_source_remove(std::exchange(listener.resume_, 0));
      watch_for_connections(listener);
    }
  }

  static gboolean on_listener_ready(gint fd, GIOCondition, gpointer data) {
    auto& listener = *static_cast<MessageListener*>(data);
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return G_SOURCE_CONTINUE;
        // Out of descriptors or memory: the socket stays readable, so watching it on would
        // spin the loop.
        listener.watch_ = 0;
        listener.resume_ = g_timeout_add(OUT_OF_DESCRIPTORS_PAUSE_MS, on_pause_over, &listener);
        return G_SOURCE_REMOVE;
      }
      if (peer_user(client) != listener.peer_) {
        ::close(client);  // another user's: not a word to it
        continue;
      }
      Connection& connection =
          listener.connections_.emplace_back(Connection{&listener, client, 0, 0, {}});
      // The sender has usually written its whole message already.
      if (!read_connection(connection)) continue;
      connection.watch =
          g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                        on_connection_ready, &connection);
      arm_idle_timer(connection);
      if (listener.connections_.size() > MessageListener::MAX_CONNECTIONS) {
        close_connection(listener.connections_.front());
      }
    }
  }

  static void arm_idle_timer(Connection& connection) {
    if (connection.idle) g_source_remove(connection.idle);
    connection.idle = g_timeout_add(static_cast<guint>(connection.listener->idle_timeout_.count()),
                                    on_connection_idle, &connection);
  }

  // Reads what has arrived; each read gives the sender its idle time afresh. A whole message
  // is handed to the receiver and acknowledged, and the connection closed, as is one cut
  // short or broken. True while more is to come.
  static bool read_connection(Connection& connection) {
    char chunk[65536];
    for (;;) {
      const ssize_t count = ::recv(connection.fd, chunk, sizeof chunk, 0);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
      if (count <= 0) break;  // cut short, or broken
      if (connection.idle) arm_idle_timer(connection);
      const auto state = connection.reader.add({chunk, static_cast<std::size_t>(count)});
      if (state == MessageReader::State::partial) continue;
      connection.listener->receiver_(connection.reader.message());
      ::send(connection.fd, &ACKNOWLEDGEMENT, 1, MSG_NOSIGNAL);
      break;
    }
    close_connection(connection);
    return false;
  }

  static gboolean on_connection_ready(gint, GIOCondition, gpointer data) {
    auto& connection = *static_cast<Connection*>(data);
    // This watch ends with the connection by returning, not by being removed.
    const guint watch = std::exchange(connection.watch, 0);
    if (!read_connection(connection)) return G_SOURCE_REMOVE;
    connection.watch = watch;
    return G_SOURCE_CONTINUE;
  }

  // A socket file that was removed or replaced is made again, so that later launches can
  // still reach the listener.
  static gboolean on_keeper_tick(gpointer data) {
    auto& listener = *static_cast<MessageListener*>(data);
    struct stat status {};
    const bool ours = ::lstat(listener.socket_.c_str(), &status) == 0 &&
                      status.st_dev == listener.device_ && status.st_ino == listener.inode_;
    if (!ours) {
      const bool was_failing = listener.rebind_failing_;
      const auto bound = listener.bind_socket();
      listener.rebind_failing_ = !bound;
      if (!bound && !was_failing) std::fprintf(stderr, "%s\n", bound.error().c_str());
    }
    return G_SOURCE_CONTINUE;
  }

  static gboolean on_connection_idle(gpointer data) {
    auto& connection = *static_cast<Connection*>(data);
    connection.idle = 0;  // this timer ends by returning
    close_connection(connection);
    return G_SOURCE_REMOVE;
  }
};

MessageListener::MessageListener(std::filesystem::path socket, Receiver receiver,
                                 std::chrono::milliseconds idle_timeout, uid_t peer)
    : socket_(std::move(socket)),
      receiver_(std::move(receiver)),
      idle_timeout_(idle_timeout),
      peer_(peer) {}

std::expected<void, std::string> MessageListener::bind_socket() {
  const auto address = socket_address(socket_);
  if (!address) return std::unexpected(address.error());
  FdGuard guard{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
  if (guard.fd < 0) return socket_error(socket_, errno);
  // A socket file left by an instance that was killed, or anything else put there, would make
  // the bind fail.
  if (::unlink(socket_.c_str()) != 0 && errno != ENOENT &&
      (errno != EISDIR || ::rmdir(socket_.c_str()) != 0)) {
    return socket_error(socket_, errno);
  }
  struct stat status {};
  if (::bind(guard.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(guard.fd, SOMAXCONN) != 0 || ::lstat(socket_.c_str(), &status) != 0) {
    return socket_error(socket_, errno);
  }
  if (watch_) g_source_remove(std::exchange(watch_, 0));
  if (resume_) g_source_remove(std::exchange(resume_, 0));
  if (fd_ >= 0) ::close(fd_);
  fd_ = std::exchange(guard.fd, -1);
  device_ = status.st_dev;
  inode_ = status.st_ino;
  ListenerEvents::watch_for_connections(*this);
  return {};
}

std::expected<std::unique_ptr<MessageListener>, std::string> MessageListener::listen(
    const std::filesystem::path& socket, Receiver receiver,
    std::chrono::milliseconds idle_timeout, uid_t peer) {
  std::unique_ptr<MessageListener> listener(
      new MessageListener(socket, std::move(receiver), idle_timeout, peer));
  if (auto bound = listener->bind_socket(); !bound) return std::unexpected(bound.error());
  listener->keeper_ = g_timeout_add(KEEPER_INTERVAL_MS, ListenerEvents::on_keeper_tick,
                                    listener.get());
  return listener;
}

MessageListener::~MessageListener() {
  for (Connection& connection : connections_) {
    if (connection.watch) g_source_remove(connection.watch);
    if (connection.idle) g_source_remove(connection.idle);
    ::close(connection.fd);
  }
  if (watch_) g_source_remove(watch_);
  if (resume_) g_source_remove(resume_);
  if (keeper_) g_source_remove(keeper_);
  ::close(fd_);
  // Only the socket file this listener made.
  struct stat status {};
  if (::lstat(socket_.c_str(), &status) == 0 && status.st_dev == device_ &&
      status.st_ino == inode_) {
    ::unlink(socket_.c_str());
  }
}

}  // namespace shellkit::platform

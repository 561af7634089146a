#include "shellkit/platform/linux/message_socket.hpp"

#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

namespace {

constexpr std::size_t HEADER_SIZE = 8;
constexpr char ACKNOWLEDGEMENT = '\x06';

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

// Closes the descriptor on every path out of a function.
struct FdGuard {
  int fd;
  ~FdGuard() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string encode_message(std::uint32_t mark, std::string_view data) {
  std::string message;
  message.reserve(HEADER_SIZE + data.size());
  put_u32(message, mark);
  put_u32(message, static_cast<std::uint32_t>(data.size()));
  message += data;
  return message;
}

MessageReader::State MessageReader::add(std::string_view bytes) {
  if (state_ != State::partial) return state_;
  buffer_ += bytes;
  if (buffer_.size() < HEADER_SIZE) return state_;
  const std::size_t length = get_u32(std::string_view(buffer_).substr(4));
  if (length > MAX_MESSAGE_SIZE) {
    state_ = State::too_large;
  } else if (buffer_.size() >= HEADER_SIZE + length) {
    buffer_.resize(HEADER_SIZE + length);
    state_ = State::complete;
  }
  return state_;
}

std::uint32_t MessageReader::mark() const { return get_u32(buffer_); }

std::string_view MessageReader::data() const {
  return std::string_view(buffer_).substr(HEADER_SIZE);
}

std::expected<void, std::string> send_message(const std::filesystem::path& socket,
                                              std::uint32_t mark, std::string_view data,
                                              std::chrono::milliseconds timeout) {
  const auto address = socket_address(socket);
  if (!address) return std::unexpected(address.error());
  const FdGuard guard{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (guard.fd < 0) return socket_error(socket, errno);
  // The send timeout also bounds the connect, for a listener whose queue is full.
  const timeval limit{static_cast<time_t>(timeout.count() / 1000),
                      static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
  ::setsockopt(guard.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (::connect(guard.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
    return socket_error(socket, errno);
  }
  const std::string message = encode_message(mark, data);
  std::string_view rest = message;
  while (!rest.empty()) {
    const ssize_t sent = ::send(guard.fd, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return socket_error(socket, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{guard.fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return socket_error(socket, ready == 0 ? ETIMEDOUT : errno);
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

  static void close_connection(Connection& connection, bool from_watch) {
    if (!from_watch) g_source_remove(connection.watch);
    if (from_watch) g_source_remove(connection.idle);
    ::close(connection.fd);
    auto& connections = connection.listener->connections_;
    connections.remove_if([&](const Connection& c) { return &c == &connection; });
  }

  static gboolean on_listener_ready(gint fd, GIOCondition, gpointer data) {
    auto* listener = static_cast<MessageListener*>(data);
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client < 0) break;  // queue empty, or out of descriptors until one closes
      Connection& connection =
          listener->connections_.emplace_back(Connection{listener, client, 0, 0, {}});
      connection.watch =
          g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                        on_connection_ready, &connection);
      arm_idle_timer(connection);
    }
    return G_SOURCE_CONTINUE;
  }

  // The sender has `idle_timeout` from now on to send more.
  static void arm_idle_timer(Connection& connection) {
    if (connection.idle != 0) g_source_remove(connection.idle);
    connection.idle = g_timeout_add(static_cast<guint>(connection.listener->idle_timeout_.count()),
                                    on_connection_idle, &connection);
  }

  // Reads what has arrived; a whole message is handed to the receiver and acknowledged.
  static gboolean on_connection_ready(gint fd, GIOCondition, gpointer data) {
    auto& connection = *static_cast<Connection*>(data);
    char chunk[65536];
    bool heard = false;
    for (;;) {
      const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (heard) arm_idle_timer(connection);
        return G_SOURCE_CONTINUE;
      }
      if (count <= 0) break;  // cut short, or broken
      heard = true;
      const auto state =
          connection.reader.add(std::string_view(chunk, static_cast<std::size_t>(count)));
      if (state == MessageReader::State::partial) continue;
      if (state == MessageReader::State::complete) {
        connection.listener->receiver_(connection.reader.mark(), connection.reader.data());
        ::send(fd, &ACKNOWLEDGEMENT, 1, MSG_NOSIGNAL);
      }
      break;
    }
    close_connection(connection, true);
    return G_SOURCE_REMOVE;
  }

  static gboolean on_connection_idle(gpointer data) {
    close_connection(*static_cast<Connection*>(data), false);
    return G_SOURCE_REMOVE;
  }
};

MessageListener::MessageListener(std::filesystem::path socket, int fd, Receiver receiver,
                                 std::chrono::milliseconds idle_timeout)
    : socket_(std::move(socket)),
      fd_(fd),
      receiver_(std::move(receiver)),
      idle_timeout_(idle_timeout) {
  watch_ = g_unix_fd_add(fd_, G_IO_IN, ListenerEvents::on_listener_ready, this);
}

std::expected<std::unique_ptr<MessageListener>, std::string> MessageListener::listen(
    const std::filesystem::path& socket, Receiver receiver,
    std::chrono::milliseconds idle_timeout) {
  const auto address = socket_address(socket);
  if (!address) return std::unexpected(address.error());
  FdGuard guard{::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
  if (guard.fd < 0) return socket_error(socket, errno);
  // A socket file left by an instance that was killed would make the bind fail.
  if (::unlink(socket.c_str()) != 0 && errno != ENOENT) return socket_error(socket, errno);
  if (::bind(guard.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(guard.fd, SOMAXCONN) != 0) {
    return socket_error(socket, errno);
  }
  const int fd = std::exchange(guard.fd, -1);
  return std::unique_ptr<MessageListener>(
      new MessageListener(socket, fd, std::move(receiver), idle_timeout));
}

MessageListener::~MessageListener() {
  for (Connection& connection : connections_) {
    g_source_remove(connection.watch);
    g_source_remove(connection.idle);
    ::close(connection.fd);
  }
  g_source_remove(watch_);
  ::close(fd_);
  ::unlink(socket_.c_str());
}

}  // namespace shellkit::platform

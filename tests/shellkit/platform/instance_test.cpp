#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "shellkit/platform/linux/instance_lock.hpp"
#include "shellkit/platform/linux/message_socket.hpp"
#include "shellkit/platform/linux/runtime_dir.hpp"
#include "tests/support/temp_folder.hpp"

namespace shellkit::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Instance : public ::testing::Test {
 protected:
  void SetUp() override { socket_ = dir_ / "app-sic"; }

  // Runs the main loop until the future is ready, for at most a minute.
  template <typename T>
  static bool serve(std::future<T>& result) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (result.wait_for(0s) != std::future_status::ready) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      g_main_context_iteration(nullptr, FALSE);
    }
    return true;
  }
  std::future<std::expected<void, std::string>> send(Message message) {
    return std::async(std::launch::async,
                      [=, this] { return send_message(socket_, message); });
  }
  // A connection to the socket, or -1.
  int connect_raw() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
  }
  // A client that connects and writes raw bytes, then keeps the connection open until the
  // listener closes it; gives whether any answer came. With `pause` > 0 it writes one byte at
  // a time and waits that long after each.
  std::future<bool> raw_client(std::string bytes, std::chrono::milliseconds pause = 0ms) {
    const int fd = connect_raw();
    return std::async(std::launch::async, [=] {
      if (fd < 0) return false;
      const std::size_t step = pause > 0ms ? 1 : std::max<std::size_t>(bytes.size(), 1);
      for (std::size_t at = 0; at < bytes.size(); at += step) {
        ::send(fd, bytes.data() + at, std::min(step, bytes.size() - at), MSG_NOSIGNAL);
        std::this_thread::sleep_for(pause);
      }
      char answer;
      const bool answered = ::recv(fd, &answer, 1, 0) == 1;
      ::close(fd);
      return answered;
    });
  }
  // A listener that keeps what it receives in `received`.
  std::unique_ptr<MessageListener> listen(std::vector<Message>& received,
                                          std::chrono::milliseconds idle_timeout = 5s) {
    auto listener = MessageListener::listen(
        socket_, [&](Message message) { received.push_back(std::move(message)); }, idle_timeout);
    EXPECT_TRUE(listener) << listener.error();
    return listener ? std::move(*listener) : nullptr;
  }

  korvane_test::TempFolder folder_{"instance-test"};
  fs::path dir_ = folder_.path();
  fs::path socket_;
};

TEST_F(Instance, LockIsExclusiveUntilReleased) {
  const fs::path file = dir_ / "app-sim";
  auto first = InstanceLock::try_lock(file);
  ASSERT_TRUE(first && *first);
  auto second = InstanceLock::try_lock(file);
  ASSERT_TRUE(second);
  EXPECT_FALSE(*second);
  first->reset();
  auto third = InstanceLock::try_lock(file);
  ASSERT_TRUE(third);
  EXPECT_TRUE(*third);
  EXPECT_FALSE(InstanceLock::try_lock(dir_ / "missing" / "app-sim"));

  // Only a regular file of the user's is the lock: a link, a folder or a pipe there is an error,
  // never a lock of its own beside the one another launch holds.
  fs::create_symlink(file, dir_ / "link-sim");
  fs::create_directory(dir_ / "folder-sim");
  ASSERT_EQ(::mkfifo((dir_ / "pipe-sim").c_str(), 0600), 0);
  for (const char* name : {"link-sim", "folder-sim", "pipe-sim"}) {
    const auto lock = InstanceLock::try_lock(dir_ / name);
    ASSERT_FALSE(lock) << name;
    EXPECT_EQ(lock.error(), (dir_ / name).string() +
                                ": not a regular file of this user's, so it cannot be the "
                                "instance lock; remove it");
  }
}

// The folder of the lock and the socket: $XDG_RUNTIME_DIR only when it is the user's own
// private folder that the names fit in; else the same private fallback for every launch.
TEST_F(Instance, RuntimeDirIsPrivate) {
  constexpr std::size_t NAME = 24;  // "com.korvane.desktop-sic"
  ::setenv("TMPDIR", dir_.c_str(), 1);
  const fs::path fallback = dir_ / ("shellkit-runtime-" + std::to_string(::getuid()));
  const auto folder = [&](const std::string& name, fs::perms mode) {
    const fs::path path = dir_ / name;
    fs::create_directories(path);
    fs::permissions(path, mode);
    return path.string();
  };
  struct Case {
    std::string xdg;
    bool used;
  };
  std::vector<Case> cases{
      {folder("own", fs::perms(0700)), true},
      {folder("sticky", fs::perms(01777)), false},
      {folder("group", fs::perms(0750)), false},
      {(dir_ / "missing" / "run").string(), true},  // made, as the web view would make it
      {folder("x", fs::perms(0700)) + "/" + std::string(100 - dir_.native().size() - 3, 'l'), false},
  };
  fs::create_directories(cases.back().xdg);
  fs::permissions(cases.back().xdg, fs::perms(0700));
  std::ofstream((dir_ / "file").c_str()) << "";
  cases.push_back({(dir_ / "file").string(), false});
  if (::geteuid() == 0) {
    const std::string other = folder("other", fs::perms(0700));
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    cases.push_back({other, false});
  }
  for (const Case& c : cases) {
    ::setenv("XDG_RUNTIME_DIR", c.xdg.c_str(), 1);
    EXPECT_EQ(runtime_dir(NAME), c.used ? fs::path(c.xdg) : fallback) << c.xdg;
  }
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(runtime_dir(NAME), fallback);
  struct stat status {};
  ASSERT_EQ(::stat(fallback.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // A fallback that is not the user's private folder is refused.
  ::chmod(fallback.c_str(), 0755);
  EXPECT_FALSE(runtime_dir(NAME));
  fs::remove(fallback);
  fs::create_directory_symlink(dir_, fallback);
  EXPECT_FALSE(runtime_dir(NAME));
  fs::remove(fallback);
  if (::geteuid() == 0) {
    ASSERT_TRUE(fs::create_directory(fallback));
    ::chmod(fallback.c_str(), 0700);
    ASSERT_EQ(::chown(fallback.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(runtime_dir(NAME));  // someone else's folder
  }
  ::unsetenv("TMPDIR");
}

TEST(MessageReader, GathersOneMessageHoweverItIsSplit) {
  using State = MessageReader::State;
  const Message handover{1542, std::string("/d|prog\0", 8), "token_TIME1"};
  const std::string large(MAX_MESSAGE_SIZE, 'x');
  struct Case {
    const char* name;
    Message message;
    State state;  // after the whole message
  };
  const Case cases[] = {
      {"hand-over", handover, State::complete},
      {"no data, no token", {7, "", ""}, State::complete},
      {"as large as allowed", {7, large, ""}, State::complete},
      {"data over the limit", {1542, large + "y", ""}, State::too_large},
      {"token over the limit", {1542, "d", large}, State::too_large},
  };
  for (const Case& c : cases) {
    const std::string bytes = encode_message(c.message);
    for (std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{4096}, bytes.size()}) {
      SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(step));
      MessageReader reader;
      State state = State::partial;
      for (std::size_t at = 0; at < bytes.size(); at += step) {
        EXPECT_EQ(state, State::partial);  // not before the message's last byte
        state = reader.add(std::string_view(bytes).substr(at, step));
      }
      EXPECT_EQ(state, c.state);
      EXPECT_EQ(reader.add("after"), c.state);
      const Message kept = c.state == State::complete ? c.message : Message{c.message.mark, "", ""};
      EXPECT_EQ(reader.message(), kept);
    }
  }
  // Cut short anywhere, a message is still to come.
  const std::string too_large = encode_message({1542, large + "y", ""});
  for (const std::string& cut : {std::string(), encode_message(handover).substr(0, 11),
                                 encode_message(handover).substr(0, 20),
                                 too_large.substr(0, too_large.size() - 1)}) {
    MessageReader reader;
    EXPECT_EQ(reader.add(cut), State::partial) << cut.size();
  }
}

TEST_F(Instance, ListenerHandsOverAndAcknowledges) {
  // A socket file left by a killed process does not stop a new listener.
  {
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
  }
  std::vector<Message> received;
  auto listener = listen(received);
  ASSERT_TRUE(listener);

  const Message handover{1542, std::string("/d|prog\0", 8), "token_TIME1"};
  auto one = send(handover);
  ASSERT_TRUE(serve(one));
  EXPECT_TRUE(one.get());
  // Larger than a message may be: acknowledged, and handed on with its mark alone, so that
  // the first instance still comes forward.
  auto two = send({1542, std::string(MAX_MESSAGE_SIZE + 1, 'x'), "token"});
  ASSERT_TRUE(serve(two));
  EXPECT_TRUE(two.get());
  EXPECT_EQ(received, (std::vector<Message>{handover, {1542, "", ""}}));

  listener.reset();
  EXPECT_FALSE(fs::exists(socket_));
  auto nobody = send(handover);
  EXPECT_FALSE(nobody.get());
}

// Removed or replaced by a file or a folder, the socket is made again, and a hand-over gets
// through.
TEST_F(Instance, SocketRemovedOrReplacedIsMadeAgain) {
  std::vector<Message> received;
  auto listener = listen(received);
  ASSERT_TRUE(listener);
  const std::vector<std::function<void()>> spoilers{
      [&] { fs::remove(socket_); },
      [&] {
        fs::remove(socket_);
        std::ofstream(socket_.c_str()) << "not a socket";
      },
      [&] {
        fs::remove(socket_);
        fs::create_directory(socket_);
      },
  };
  for (std::size_t i = 0; i < spoilers.size(); ++i) {
    spoilers[i]();
    auto delivered = std::async(std::launch::async, [&] {
      // Looks again until the listener has made the socket anew, as a later launch does.
      for (;;) {
        if (send_message(socket_, {1542, std::to_string(i), ""})) return true;
        std::this_thread::sleep_for(20ms);
      }
    });
    ASSERT_TRUE(serve(delivered)) << i;
    EXPECT_TRUE(delivered.get());
  }
  EXPECT_EQ(received, (std::vector<Message>{{1542, "0", ""}, {1542, "1", ""}, {1542, "2", ""}}));
}

// Both ends hand over only within one user: a listener that expects another user ignores this
// one's message, and a sender that expects another user does not send to this one's listener.
TEST_F(Instance, HandOverStaysWithinTheUser) {
  const uid_t other = ::getuid() + 1;
  std::vector<Message> received;
  auto strict = MessageListener::listen(
      socket_, [&](Message message) { received.push_back(std::move(message)); }, 5s, other);
  ASSERT_TRUE(strict);
  auto ignored = send({1542, "to another user", ""});
  ASSERT_TRUE(serve(ignored));
  EXPECT_FALSE(ignored.get());
  EXPECT_TRUE(received.empty());
  strict->reset();

  auto listener = listen(received);
  ASSERT_TRUE(listener);
  auto refused = std::async(std::launch::async,
                            [&] { return send_message(socket_, {1542, "x", ""}, other); });
  ASSERT_TRUE(serve(refused));
  EXPECT_EQ(refused.get(),
            std::unexpected(socket_.string() + ": the listener is another user's process"));
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(received.empty());
}

TEST_F(Instance, BadMessagesAreDroppedAndTheListenerGoesOn) {
  std::vector<Message> received;
  auto listener = listen(received, 200ms);
  ASSERT_TRUE(listener);

  const std::string header_only = encode_message({1542, std::string(64, 'x'), ""}).substr(0, 12);
  std::vector<std::future<bool>> bad;
  bad.push_back(raw_client(header_only));                                   // then silent
  bad.push_back(raw_client(encode_message({1542, "abcdef", ""}).substr(0, 15)));  // cut short
  bad.push_back(raw_client(""));                                            // silent
  for (auto& client : bad) {
    ASSERT_TRUE(serve(client));
    EXPECT_FALSE(client.get());
  }

  auto good = send({1542, "ok", ""});
  ASSERT_TRUE(serve(good));
  EXPECT_TRUE(good.get());
  EXPECT_EQ(received, (std::vector<Message>{{1542, "ok", ""}}));
}

TEST_F(Instance, SlowSenderIsHeardOut) {
  std::vector<Message> received;
  auto listener = listen(received, 1s);
  ASSERT_TRUE(listener);
  // One byte at a time: each pause is well inside the idle time, all of them well beyond it.
  auto answered = raw_client(encode_message({1542, "slow|sender", ""}), 150ms);
  ASSERT_TRUE(serve(answered));
  EXPECT_TRUE(answered.get());
  EXPECT_EQ(received, (std::vector<Message>{{1542, "slow|sender", ""}}));
}

TEST_F(Instance, SilentClientsDoNotHoldUpAHandOver) {
  std::vector<Message> received;
  auto listener = listen(received, 1h);  // silent clients are never dropped for their silence
  ASSERT_TRUE(listener);
  std::vector<std::future<bool>> silent;
  for (std::size_t i = 0; i < MessageListener::MAX_CONNECTIONS + 8; ++i) {
    silent.push_back(raw_client(""));
  }
  for (int i = 0; i < 100; ++i) g_main_context_iteration(nullptr, FALSE);

  auto good = send({1542, "ok", ""});
  ASSERT_TRUE(serve(good));
  EXPECT_TRUE(good.get());
  EXPECT_EQ(received, (std::vector<Message>{{1542, "ok", ""}}));
  // The oldest were dropped to keep the number of open connections capped.
  const auto dropped = [&] {
    std::size_t count = 0;
    for (auto& client : silent) count += client.wait_for(0s) == std::future_status::ready;
    return count;
  };
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (dropped() < 8 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_GE(dropped(), 8u);
  listener.reset();
}

TEST_F(Instance, OutOfDescriptorsPausesAccepting) {
  std::vector<Message> received;
  auto listener = listen(received);
  ASSERT_TRUE(listener);
  const int client = connect_raw();
  ASSERT_GE(client, 0);
  const std::string bytes = encode_message({1542, "ok", ""});
  ASSERT_EQ(::send(client, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));

  // Takes every descriptor left, under a limit low enough to reach.
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit low{std::min<rlim_t>(limit.rlim_cur, 256), limit.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(client)) >= 0;) taken.push_back(fd);
  ASSERT_EQ(errno, EMFILE);

  // The connection waits to be accepted, which cannot be done now: the loop must rest.
  int dispatched = 0;
  for (int i = 0; i < 50; ++i) dispatched += g_main_context_iteration(nullptr, FALSE);
  EXPECT_LT(dispatched, 10);

  for (int fd : taken) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  auto answered = std::async(std::launch::async, [client] {
    char answer = 0;
    return ::recv(client, &answer, 1, 0) == 1;
  });
  ASSERT_TRUE(serve(answered));
  EXPECT_TRUE(answered.get());
  EXPECT_EQ(received, (std::vector<Message>{{1542, "ok", ""}}));
  ::close(client);
}

TEST_F(Instance, SenderWaitsAsLongAsTheConnectionIsOpen) {
  // A receiver that is stopped: it has the socket but does not accept.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socket_.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  const Message handover{1542, "/d|prog", "token"};
  auto sent = send(handover);
  EXPECT_EQ(sent.wait_for(500ms), std::future_status::timeout);

  // It resumes, reads the message, and ends before it answers.
  const int connection = ::accept(fd, nullptr, nullptr);
  ASSERT_GE(connection, 0);
  const std::string expected = encode_message(handover);
  std::string bytes(expected.size(), '\0');
  ASSERT_EQ(::recv(connection, bytes.data(), bytes.size(), MSG_WAITALL),
            static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(bytes, expected);
  ::close(connection);
  ::close(fd);
  EXPECT_EQ(sent.get(),
            std::unexpected(socket_.string() + ": Connection reset by peer (os error 104)"));
}

}  // namespace
}  // namespace shellkit::platform

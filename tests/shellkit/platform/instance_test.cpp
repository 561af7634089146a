#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "shellkit/platform/linux/instance_lock.hpp"
#include "shellkit/platform/linux/message_socket.hpp"
#include "shellkit/platform/linux/runtime_dir.hpp"

namespace shellkit::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Instance : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "instance-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    socket_ = dir_ / "app-sic";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the main loop until the future is ready.
  template <typename T>
  T serve(std::future<T>& result) {
    while (result.wait_for(0s) != std::future_status::ready)
      g_main_context_iteration(nullptr, FALSE);
    return result.get();
  }
  std::future<std::expected<void, std::string>> send(std::uint32_t mark, std::string data,
                                                     std::chrono::milliseconds timeout = 5s) {
    return std::async(std::launch::async,
                      [=, this] { return send_message(socket_, mark, data, timeout); });
  }
  // A client that connects and writes raw bytes, then keeps the connection open until the
  // listener closes it; gives whether any answer came.
  // With `pause` > 0 it writes one byte at a time and waits that long after each.
  std::future<bool> raw_client(std::string bytes, std::chrono::milliseconds pause = 0ms) {
    return std::async(std::launch::async, [=, this] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, socket_.c_str());
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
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

  fs::path dir_;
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
}

TEST_F(Instance, RuntimeDirIsPrivate) {
  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(runtime_dir(), fs::path("/run/user/4242"));
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("TMPDIR", dir_.c_str(), 1);
  const fs::path own = dir_ / ("shellkit-runtime-" + std::to_string(::getuid()));
  EXPECT_EQ(runtime_dir(), own);
  struct stat status {};
  ASSERT_EQ(::stat(own.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(runtime_dir(), own);  // exists already

  ::chmod(own.c_str(), 0755);
  EXPECT_FALSE(runtime_dir());
  fs::remove(own);
  fs::create_directory_symlink(dir_, own);
  EXPECT_FALSE(runtime_dir());
  fs::remove(own);
  if (::geteuid() == 0) {
    ASSERT_TRUE(fs::create_directory(own));
    ::chmod(own.c_str(), 0700);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(runtime_dir());  // someone else's folder
  }
  ::unsetenv("TMPDIR");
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
  std::vector<std::pair<std::uint32_t, std::string>> received;
  auto listener = MessageListener::listen(
      socket_,
      [&](std::uint32_t mark, std::string_view data) { received.emplace_back(mark, data); }, 5s);
  ASSERT_TRUE(listener) << listener.error();

  auto one = send(1542, std::string("/d|prog\0", 8));
  EXPECT_TRUE(serve(one));
  const std::string large(MAX_MESSAGE_SIZE, 'x');
  auto two = send(7, large);
  EXPECT_TRUE(serve(two));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], std::make_pair(std::uint32_t{1542}, std::string("/d|prog\0", 8)));
  EXPECT_EQ(received[1].first, 7u);
  EXPECT_EQ(received[1].second, large);

  listener->reset();
  EXPECT_FALSE(fs::exists(socket_));
  auto nobody = send(1542, "x");
  EXPECT_FALSE(nobody.get());
}

TEST_F(Instance, BadMessagesAreDroppedAndTheListenerGoesOn) {
  std::vector<std::string> received;
  auto listener = MessageListener::listen(
      socket_, [&](std::uint32_t, std::string_view data) { received.emplace_back(data); }, 200ms);
  ASSERT_TRUE(listener);

  const std::string too_long =
      encode_message(1542, "").substr(0, 4) + std::string("\x01\x00\x10\x00", 4);
  std::vector<std::future<bool>> bad;
  bad.push_back(raw_client(too_long));  // longer than allowed
  bad.push_back(
      raw_client(encode_message(1542, "abcdef").substr(0, 11)));  // cut short, then silent
  bad.push_back(raw_client(""));                                  // silent
  for (auto& client : bad) EXPECT_FALSE(serve(client));

  auto good = send(1542, "ok");
  EXPECT_TRUE(serve(good));
  EXPECT_EQ(received, std::vector<std::string>{"ok"});
}

TEST(MessageReader, GathersOneMessageHoweverItIsSplit) {
  const std::string data("/d|prog\0", 8);
  const std::string whole = encode_message(1542, data) + "after";
  for (std::size_t step = 1; step <= whole.size(); ++step) {
    MessageReader reader;
    auto state = MessageReader::State::partial;
    for (std::size_t at = 0; at < whole.size(); at += step) {
      state = reader.add(std::string_view(whole).substr(at, step));
    }
    ASSERT_EQ(state, MessageReader::State::complete) << step;
    EXPECT_EQ(reader.mark(), 1542u) << step;
    EXPECT_EQ(reader.data(), data) << step;
  }
  struct Case {
    std::string bytes;
    MessageReader::State state;
  };
  const std::string mark = encode_message(7, "").substr(0, 4);
  const std::string largest_header = mark + std::string("\0\0\x10\0", 4);
  const std::string too_large_header = mark + std::string("\x01\0\x10\0", 4);
  const Case cases[] = {
      {"", MessageReader::State::partial},
      {encode_message(7, "abc").substr(0, 10), MessageReader::State::partial},
      {encode_message(7, ""), MessageReader::State::complete},
      {largest_header, MessageReader::State::partial},
      {too_large_header, MessageReader::State::too_large},
  };
  for (const Case& c : cases) {
    MessageReader reader;
    EXPECT_EQ(reader.add(c.bytes), c.state) << c.bytes.size();
  }
}

TEST_F(Instance, SlowSenderIsHeardOut) {
  std::vector<std::string> received;
  auto listener = MessageListener::listen(
      socket_, [&](std::uint32_t, std::string_view data) { received.emplace_back(data); }, 1s);
  ASSERT_TRUE(listener);
  // One byte at a time: each pause is well inside the idle time, all of them well beyond it.
  auto answered = raw_client(encode_message(1542, "slow|sender"), 150ms);
  EXPECT_TRUE(serve(answered));
  EXPECT_EQ(received, std::vector<std::string>{"slow|sender"});
}

TEST_F(Instance, SilentListenerTimesOut) {
  // Holds the socket open but never accepts, like a first instance that hangs.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socket_.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 4), 0);
  const auto result = send_message(socket_, 1542, "x", 100ms);
  ::close(fd);
  EXPECT_EQ(result, std::unexpected(socket_.string() + ": Connection timed out (os error 110)"));
}

}  // namespace
}  // namespace shellkit::platform

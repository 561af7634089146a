// The single-instance component in a running kit, with later launches as real processes.

#include "shellkit/single_instance/single_instance.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <filesystem>
#include <future>

#include "shellkit/platform/common/handover.hpp"
#include "shellkit/platform/linux/instance_lock.hpp"
#include "shellkit/platform/linux/message_socket.hpp"
#include "tests/shellkit/kit/display.hpp"
#include "tests/shellkit/single_instance/instance_context.hpp"

namespace shellkit {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct HandOver {
  std::vector<std::string> args;
  std::string cwd;
  bool operator==(const HandOver&) const = default;
};

class SingleInstance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::ensure_display_and_home(); }
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "single-instance-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "runtime");
    fs::create_directories(root_ / "elsewhere");
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path runtime_file(std::string_view suffix) const {
    return root_ / "runtime" / (std::string(test::INSTANCE_TEST_IDENTIFIER) + std::string(suffix));
  }

  // Starts a later launch in `cwd` with `args` after the program.
  static GPid spawn_later_launch(const fs::path& cwd, std::vector<std::string> args) {
    std::vector<char*> argv{const_cast<char*>(LATER_LAUNCH)};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    EXPECT_TRUE(g_spawn_async(cwd.c_str(), argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                              nullptr, &pid, nullptr));
    return pid;
  }

  fs::path root_;
};

TEST_F(SingleInstance, LaterLaunchHandsOverAndEndsWithStatusZero) {
  std::vector<HandOver> handed;
  std::optional<int> later_status;
  std::future<std::expected<void, std::string>> other_mark;
  const fs::path elsewhere = root_ / "elsewhere";
  const auto started = std::chrono::steady_clock::now();
  std::function<bool()> finished = [&] {
    const bool mark_answered =
        other_mark.valid() && other_mark.wait_for(0s) == std::future_status::ready;
    return (later_status && !handed.empty() && mark_answered) ||
           std::chrono::steady_clock::now() - started > 60s;
  };

  Builder builder;
  builder.component(std::make_unique<SingleInstanceComponent>(
      [&](Application&, std::vector<std::string> args, std::string cwd) {
        handed.push_back({std::move(args), std::move(cwd)});
      }));
  builder.setup([&](Application& app) -> std::expected<void, std::string> {
    auto window = app.build_window({.label = "main", .url = *url::parse("about:blank")});
    if (!window) return std::unexpected(window.error());
    // A message with another mark is acknowledged and changes nothing.
    other_mark = std::async(std::launch::async, [this] {
      return platform::send_message(runtime_file("-sic"), 7, "/x|y", 5s);
    });
    const GPid pid = spawn_later_launch(elsewhere, {"https://example.com/a?b=1", "notes.txt"});
    g_child_watch_add(
        pid,
        [](GPid, gint status, gpointer data) {
          *static_cast<std::optional<int>*>(data) = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        },
        &later_status);
    // Ends the run once everything has come back, or after a minute.
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          if (!(*static_cast<std::function<bool()>*>(data))()) return G_SOURCE_CONTINUE;
          shellkit::test::close_all_windows();
          return G_SOURCE_REMOVE;
        },
        &finished);
    return {};
  });

  ASSERT_TRUE(run(std::move(builder), test::instance_context()));

  EXPECT_EQ(later_status, 0);
  EXPECT_EQ(handed,
            (std::vector<HandOver>{
                {{LATER_LAUNCH, "https://example.com/a?b=1", "notes.txt"}, elsewhere.string()}}));
  ASSERT_TRUE(other_mark.valid());
  EXPECT_TRUE(other_mark.get());
  EXPECT_FALSE(fs::exists(runtime_file("-sic")));  // removed when the instance ended
}

TEST_F(SingleInstance, HeldLockWithoutAnswerLeavesAnIndependentInstance) {
  auto lock = platform::InstanceLock::try_lock(runtime_file("-sim"));
  ASSERT_TRUE(lock && *lock);
  int status = 0;
  const GPid pid = spawn_later_launch(root_, {});
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);  // the next component initialised
}

}  // namespace
}  // namespace shellkit

// The single-instance component in a running kit, with later launches as real processes.

#include "shellkit/single_instance/single_instance.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <filesystem>
#include <future>
#include <thread>

#include "shellkit/platform/common/handover.hpp"
#include "shellkit/platform/linux/instance_lock.hpp"
#include "shellkit/platform/linux/message_socket.hpp"
#include "tests/shellkit/kit/display.hpp"
#include "tests/shellkit/single_instance/instance_context.hpp"
#include "tests/shellkit/single_instance/startup_id.hpp"
#include "tests/support/temp_folder.hpp"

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
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);  // private, as the user's is
    fs::create_directories(root_ / "elsewhere");
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
  }

  fs::path runtime_file(std::string_view suffix) const {
    return root_ / "runtime" / (std::string(test::INSTANCE_TEST_IDENTIFIER) + std::string(suffix));
  }

  // Starts a later launch in `cwd` with `args` after the program, and the variable `name`
  // set to `value` in its environment when `name` is given.
  static GPid spawn_later_launch(const fs::path& cwd, std::vector<std::string> args,
                                 const char* name = nullptr, const char* value = nullptr) {
    std::vector<char*> argv{const_cast<char*>(LATER_LAUNCH)};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    gchar** env = g_get_environ();
    for (const char* token : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"})
      env = g_environ_unsetenv(env, token);
    if (name) env = g_environ_setenv(env, name, value, TRUE);
    GPid pid = 0;
    EXPECT_TRUE(g_spawn_async(cwd.c_str(), argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                              nullptr, &pid, nullptr));
    g_strfreev(env);
    return pid;
  }

  // Keeps the exit status of the child `pid` in `status` once it ends.
  static void watch_exit(GPid pid, std::optional<int>& status) {
    g_child_watch_add(
        pid,
        [](GPid, gint code, gpointer data) {
          *static_cast<std::optional<int>*>(data) = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
        },
        &status);
  }

  // Ends the kit's run by closing every window once `done` holds.
  static void close_windows_when(std::function<bool()>& done) {
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
          if (!(*static_cast<std::function<bool()>*>(data))()) return G_SOURCE_CONTINUE;
          shellkit::test::close_all_windows();
          return G_SOURCE_REMOVE;
        },
        &done);
  }

  korvane_test::TempFolder folder_{"single-instance-test"};
  fs::path root_ = folder_.path();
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
      return platform::send_message(runtime_file("-sic"), {7, "/x|y", ""});
    });
    watch_exit(spawn_later_launch(elsewhere, {"https://example.com/a?b=1", "notes.txt"}),
               later_status);
    // Ends the run once everything has come back, or after a minute.
    close_windows_when(finished);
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

TEST_F(SingleInstance, ActivationTokenOfALaterLaunchPresentsTheWindow) {
  // The token that the desktop gives a launch, in Wayland's and in X11's variable.
  const std::pair<const char*, const char*> cases[] = {
      {"XDG_ACTIVATION_TOKEN", "activation-token_TIME4242"},
      {"DESKTOP_STARTUP_ID", "startup-id_TIME4343"},
  };
  for (const auto& [name, token] : cases) {
    SCOPED_TRACE(name);
    std::optional<int> later_status;
    bool focused = false;
    std::string presented_with;
    const auto started = std::chrono::steady_clock::now();
    std::function<bool()> finished = [&] {
      if (later_status && focused) {
        GList* windows = gtk_window_list_toplevels();
        if (windows) presented_with = test::startup_id(GTK_WINDOW(windows->data));
        g_list_free(windows);
      }
      return presented_with == token || std::chrono::steady_clock::now() - started > 60s;
    };

    Builder builder;
    builder.component(std::make_unique<SingleInstanceComponent>(
        [&](Application& app, std::vector<std::string>, std::string) {
          auto window = app.window("main");
          focused = window && window->focus();
        }));
    builder.setup([&](Application& app) -> std::expected<void, std::string> {
      auto window = app.build_window({.label = "main", .url = *url::parse("about:blank")});
      if (!window) return std::unexpected(window.error());
      watch_exit(spawn_later_launch(root_, {}, name, token), later_status);
      close_windows_when(finished);
      return {};
    });

    ASSERT_TRUE(run(std::move(builder), test::instance_context()));
    EXPECT_EQ(later_status, 0);
    EXPECT_TRUE(focused);
    EXPECT_EQ(presented_with, token);
  }
}

TEST_F(SingleInstance, HeldLockIsWaitedForAndTakenOverWhenReleased) {
  auto lock = platform::InstanceLock::try_lock(runtime_file("-sim"));
  ASSERT_TRUE(lock && *lock);
  int status = 0;
  const GPid pid = spawn_later_launch(root_, {});
  // The holder never answers: the launch keeps waiting, it never goes on beside it.
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(::waitpid(pid, &status, WNOHANG), 0);
  lock->reset();  // the holder is gone
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);  // it became the first instance: the next component ran
}

}  // namespace
}  // namespace shellkit

// The Linux login-start entry runs exactly the program, whatever its path holds: GLib's own
// reading of the entry (its key file, the field codes of Exec, then its argument splitting)
// gives the program's path alone, after the program enabled login start from that path and
// after the repair; GIO launches it under that name.

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shellkit/platform/linux/desktop_entry.hpp"
#include "shellkit/platform/login_start.hpp"
#include "src/autostart_quote/autostart_quote.hpp"
#include "tests/support/exec_argv.hpp"
#include "tests/support/temp_folder.hpp"

extern char** environ;

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::vector<std::string>> exec_argv(const fs::path& entry) {
  return korvane_test::exec_argv(content(entry));
}

class LoginStartEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("LOGIN_START_PROBE_LOG", log_path().c_str(), 1);
    entry_ = root_ / "config" / "autostart" / "Korvane.desktop";
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("LOGIN_START_PROBE_LOG");
  }

  fs::path log_path() const { return root_ / "launched.log"; }

  // The program at `program`: a copy of the probe, which enables login start when run.
  static void install(const fs::path& program) {
    fs::create_directories(program.parent_path());
    fs::copy_file(LOGIN_START_PROBE, program, fs::copy_options::overwrite_existing);
  }

  // Runs the program and waits for it; with `replace`, its file is replaced on disk (as an
  // upgrade does: a new file renamed over it) while it runs, before it enables login start.
  static void run(const fs::path& program, bool replace = false) {
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    std::string name = program.string();
    std::string wait = "--wait";
    char* argv[] = {name.data(), replace ? wait.data() : nullptr, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, name.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ASSERT_EQ(spawned, 0);
    if (replace) {
      const fs::path upgrade = program.string() + ".new";
      fs::copy_file(LOGIN_START_PROBE, upgrade);
      fs::rename(upgrade, program);
    }
    ASSERT_EQ(::write(input[1], "\n", 1), 1);
    ::close(input[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  static std::expected<void, std::string> repair() {
    return quote_autostart_command(*shellkit::platform::login_start_run_value("Korvane"));
  }

  // The entry as the shell's component wrote it before it quoted: the path and one space.
  void put_unquoted(const fs::path& program) const {
    const std::string exec = program.string() + " ";
    const shellkit::platform::EntryValue values[] = {
        {"Type", "Application"}, {"Name", "Korvane"}, {"Exec", exec}};
    fs::create_directories(entry_.parent_path());
    std::ofstream(entry_, std::ios::binary) << *shellkit::platform::edited_entry("", values);
  }

  // GIO loads the entry and launches it: the program logs the name it was started under and
  // its arguments.
  void expect_gio_launches(const std::vector<std::string>& logged) const {
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry_.c_str());
    ASSERT_NE(info, nullptr) << content(entry_);
    fs::remove(log_path());
    GError* error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    g_object_unref(info);
    ASSERT_TRUE(launched) << error->message;
    std::string expected;
    for (const std::string& line : logged) expected += line + "\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (content(log_path()).size() < expected.size() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(content(log_path()), expected);
  }

  void put(const std::string& text) const {
    fs::create_directories(entry_.parent_path());
    std::ofstream(entry_, std::ios::binary) << text;
  }

  korvane_test::TempFolder folder_{"login-start-entry"};
  fs::path root_ = folder_.path();
  fs::path entry_;
};

// Each folder name brings one character that Exec reserves or that needs care, under a folder
// whose name holds a space.
TEST_F(LoginStartEntry, RunsExactlyTheProgramWhateverItsPathHolds) {
  const std::vector<std::string> folders{"plain", "a\"b", "a$b",      "a`b",
                                         "a\\b",  "100%", "ünï 日本", "all \" $ ` \\ % ü"};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    const fs::path program = root_ / "My Apps" / folder / "korvane";
    const std::vector<std::string> only_program{program.string()};
    install(program);

    run(program);
    EXPECT_EQ(exec_argv(entry_), only_program) << content(entry_);
    // GIO looks for the program of Exec before it applies the field codes, so it finds no
    // program whose path holds a "%" (written "%%" as the rules ask).
    if (folder.find('%') == std::string::npos) expect_gio_launches(only_program);

    const std::string enabled = content(entry_);
    ASSERT_TRUE(repair());
    EXPECT_EQ(content(entry_), enabled);  // quoted from the first write: nothing to repair

    put_unquoted(program);
    ASSERT_TRUE(repair());
    EXPECT_EQ(exec_argv(entry_), only_program) << content(entry_);
  }
}

// The repair never changes the meaning of an entry that starts: it quotes only the old unquoted
// form of the program's path with a space, and keeps arguments and field codes.
TEST_F(LoginStartEntry, RepairQuotesOnlyWhatCannotStartAsWritten) {
  const std::string spaced = (root_ / "My Apps" / "korvane").string();
  const std::string plain = (root_ / "apps" / "korvane").string();
  install(spaced);
  install(plain);
  const std::string quoted = shellkit::platform::exec_argument(spaced);
  struct Case {
    std::string exec;
    std::string repaired;
    std::vector<std::string> argv;  // as GLib reads the repaired entry
    std::optional<std::vector<std::string>> logged;  // what the program logs when GIO starts it
  };
  const std::vector<Case> cases{
      {plain + " --flag", plain + " --flag", {plain, "--flag"}, {{plain, "--flag"}}},
      {"env FOO=1 " + plain, "env FOO=1 " + plain, {"env", "FOO=1", plain}, {{plain}}},
      {plain + " %U", plain + " %U", {plain}, {{plain}}},
      {spaced + " ", quoted, {spaced}, {{spaced}}},
      {spaced, quoted, {spaced}, {{spaced}}},
      // Where the path ends is not known: the text stays as it is.
      {spaced + " --flag",
       spaced + " --flag",
       {(root_ / "My").string(), "Apps/korvane", "--flag"},
       std::nullopt},
      {"\"" + spaced + "\" --flag", "\"" + spaced + "\" --flag", {spaced, "--flag"},
       {{spaced, "--flag"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    const shellkit::platform::EntryValue values[] = {
        {"Type", "Application"}, {"Name", "Korvane"}, {"Exec", c.exec}};
    put(*shellkit::platform::edited_entry("", values));
    ASSERT_TRUE(repair());
    EXPECT_EQ(shellkit::platform::entry_value(content(entry_), "Exec"), c.repaired);
    EXPECT_EQ(exec_argv(entry_), c.argv);
    if (c.logged) expect_gio_launches(*c.logged);
  }
}

// Login start reads as a desktop reads the entry, and enable on an entry of the user's changes
// its command line and what stops it, nothing else.
TEST_F(LoginStartEntry, EnabledAsADesktopStartsIt) {
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Korvane\nExec=korvane\n";
  const std::vector<std::pair<std::string, bool>> cases{
      {entry, true},
      {entry + "Hidden=true\n", false},
      {entry + "X-GNOME-Autostart-enabled=false\n", false},
      {entry + "Hidden=false\nX-GNOME-Autostart-enabled=true\n", true},
      {entry + "[Desktop Action a]\nHidden=true\n", true},
  };
  EXPECT_EQ(shellkit::platform::login_start_enabled("Korvane"), false);  // no entry
  for (const auto& [text, enabled] : cases) {
    put(text);
    EXPECT_EQ(shellkit::platform::login_start_enabled("Korvane"), enabled) << text;
  }

  const fs::path program = root_ / "My Apps" / "korvane";
  install(program);
  const std::string kept_before = "# mine\r\n[Desktop Entry]\r\nType=Application\r\nName=Korvane\r\n"
                                  "Name[de]=Korvane DE\r\nX-GNOME-Autostart-Delay=10\r\n";
  const std::string kept_after = "\r\nActions=a;\r\n\r\n[Desktop Action a]\r\nName=A\r\nExec=a\r\n";
  put(kept_before + "Exec=/old/korvane --x\r\nHidden=true\r\nX-GNOME-Autostart-enabled=false" +
      kept_after);
  run(program);
  EXPECT_EQ(content(entry_), kept_before + "Exec=" + shellkit::platform::exec_argument(program.string()) +
                                 kept_after);
  EXPECT_EQ(shellkit::platform::login_start_enabled("Korvane"), true);
  expect_gio_launches({program.string()});

  ASSERT_TRUE(shellkit::platform::disable_login_start("Korvane"));
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_EQ(shellkit::platform::login_start_enabled("Korvane"), false);
}

TEST_F(LoginStartEntry, AnEntryThatIsALinkStaysOneAndItsTargetIsReplaced) {
  const fs::path program = root_ / "My Apps" / "korvane";
  install(program);
  const fs::path target = root_ / "dotfiles" / "Korvane.desktop";
  fs::create_directories(target.parent_path());
  fs::create_directories(entry_.parent_path());
  std::ofstream(target) << "[Desktop Entry]\nType=Application\nName=Korvane\nExec=/old\n";
  fs::create_symlink(target, entry_);

  run(program);
  EXPECT_TRUE(fs::is_symlink(entry_));
  EXPECT_EQ(fs::read_symlink(entry_), target);
  EXPECT_EQ(exec_argv(target), std::vector<std::string>{program.string()});

  const std::string exec = program.string() + " ";
  const shellkit::platform::EntryValue values[] = {{"Exec", exec}};
  std::ofstream(target) << *shellkit::platform::edited_entry(content(target), values);
  ASSERT_TRUE(repair());
  EXPECT_TRUE(fs::is_symlink(entry_));
  EXPECT_EQ(exec_argv(target), std::vector<std::string>{program.string()});
}

TEST_F(LoginStartEntry, AProgramReplacedWhileItRunsRegistersItsPath) {
  const fs::path program = root_ / "My Apps" / "korvane";
  install(program);
  run(program, true);
  EXPECT_EQ(exec_argv(entry_), std::vector<std::string>{program.string()}) << content(entry_);
}

}  // namespace
}  // namespace korvane

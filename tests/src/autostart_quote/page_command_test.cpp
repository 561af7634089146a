/*
 * Drives page_command_handler directly with hand-built calls against a temporary XDG_CONFIG_HOME.
 * The fixture writes a login-start entry, calls a command name, and records whether the call was
 * handled and how the reply settled. The tests cover which names are handled, repairing the
 * unquoted Exec form, leaving an absent or already quoted entry untouched, and passing a write
 * error to the page as JSON text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "src/lib/page_command_handler.hpp"
#include "tests/support/temp_folder.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A temporary configuration home holding, or not, the login-start entry.
class PageCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    // The handler is expected to find the entry under autostart in XDG_CONFIG_HOME, so every put
    // and content goes through this path.
    entry_ = home_ / "autostart" / "Korvane.desktop";
    // A program whose path holds a space: its old unquoted form has to be quoted.
    fs::create_directories(program_.parent_path());
    std::ofstream(program_) << "#!/bin/sh\n";
    fs::permissions(program_, fs::perms(0755));
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
  }

  void put(const std::string& text) {
    fs::create_directories(entry_.parent_path());
    std::ofstream(entry_, std::ios::binary) << text;
  }
  std::string content() const {
    std::ifstream in(entry_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  struct Answer {
    bool handled;
    std::optional<std::pair<bool, std::string>> reply;  // ok and JSON, when answered
  };
  // The handler's answer to a page call of `key`; the reply is copied before the call is
  // released, since a call released unanswered settles itself.
  static Answer call(const std::string& key) {
    // The reply callback captures this optional by reference and fills it only if the handler
    // answers, so an empty reply means no answer was given.
    std::optional<std::pair<bool, std::string>> reply;
    const shellkit::Call page_call{key,
                                   key,
                                   nlohmann::json::object(),
                                   {},
                                   shellkit::Reply([&reply](bool ok, std::string json) {
                                     reply.emplace(ok, std::move(json));
                                   })};
    const bool handled = page_command_handler(page_call);
    return {handled, reply};
  }

  korvane_test::TempFolder folder_{"page-command-test"};
  fs::path home_ = folder_.path();
  fs::path entry_;
  fs::path program_ = home_ / "My App" / "korvane";
  // This is the old form the repair must quote: the program path followed by one space.
  std::string unquoted_ = program_.string() + " ";
};

TEST_F(PageCommand, OnlyTheExactNameIsHandled) {
  put("[Desktop Entry]\nExec=/opt/My App/korvane \n");
  // These near misses differ by case, length, a trailing space, a plugin prefix, or are empty.
  // Each must be declined with no reply and no change to the entry.
  for (const char* key :
       {"quote_autostart_commanD", "quote_autostart_comman", "quote_autostart_command ",
        "plugin:autostart|quote_autostart_command", ""}) {
    const Answer answer = call(key);
    EXPECT_FALSE(answer.handled) << key;
    EXPECT_FALSE(answer.reply) << key;
  }
  EXPECT_EQ(content(), "[Desktop Entry]\nExec=/opt/My App/korvane \n");
}

TEST_F(PageCommand, RepairsTheEntryAndAnswersNull) {
  put("[Desktop Entry]\nName=Korvane\nExec=" + unquoted_ + "\nTerminal=false\n");
  const Answer answer = call("quote_autostart_command");
  EXPECT_TRUE(answer.handled);
  EXPECT_EQ(answer.reply, std::make_pair(true, std::string("null")));
  EXPECT_EQ(content(), "[Desktop Entry]\nName=Korvane\nExec=\"" + program_.string() +
                           "\"\nTerminal=false\n");
}

TEST_F(PageCommand, NothingToRepairAnswersNullWithoutWriting) {
  // With no entry at all, the command still answers null and creates nothing.
  EXPECT_EQ(call("quote_autostart_command").reply, std::make_pair(true, std::string("null")));
  EXPECT_FALSE(fs::exists(entry_));  // login start off: nothing created

  put("[Desktop Entry]\nExec=\"/opt/My App/korvane\" --min\n");
  // The entry is backdated a day, so an unchanged modification time proves the handler did not
  // rewrite an entry that was already quoted.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(entry_, old_time);
  EXPECT_EQ(call("quote_autostart_command").reply, std::make_pair(true, std::string("null")));
  EXPECT_EQ(fs::last_write_time(entry_), old_time);
  EXPECT_EQ(content(), "[Desktop Entry]\nExec=\"/opt/My App/korvane\" --min\n");
}

TEST_F(PageCommand, WriteFailureRejectsWithItsText) {
  const std::string before = "[Desktop Entry]\nExec=" + unquoted_ + "\n";
  put(before);
  // Root ignores file modes; a file-size limit makes the write fail for every user.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // An 8-byte soft limit is smaller than any rewritten entry, so writing it fails. SIGXFSZ is
  // ignored above so that the process gets an error instead of being killed.
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Answer answer = call("quote_autostart_command");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit is restored right after the call so that reading the entry back is unaffected; the
  // rejection carries the error text as a JSON string, quotes included.
  EXPECT_EQ(answer.reply, std::make_pair(false, std::string("\"File too large (os error 27)\"")));
  EXPECT_EQ(content(), before);
}

}  // namespace
}  // namespace korvane

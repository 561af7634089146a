/*
 * Tests where the autostart desktop entry lives, reading its Exec value and rewriting it. Reading
 * undoes the desktop-entry escapes and gives nothing when there is no file or no key. Writing
 * changes only the Exec line of the Desktop Entry group and keeps every other byte, the mode, and
 * a symbolic link. It leaves no temporary file, and a failed write leaves the old file untouched.
 * The fixture's helpers write, read and list the files in a temporary folder.
 */
#include "shellkit/platform/linux/xdg_autostart.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shellkit/platform/linux/os_error.hpp"
#include "tests/support/file_mode_override.hpp"
#include "tests/support/temp_folder.hpp"

namespace shellkit::platform {
namespace {

namespace fs = std::filesystem;

class XdgAutostart : public ::testing::Test {
 protected:
  void SetUp() override { entry_ = dir_ / "Korvane.desktop"; }

  // Binary mode keeps a CRLF line exactly as given, and the mode is set after writing so that the
  // file has it whatever it was created with.
  void put(const std::string& text, fs::perms mode = fs::perms(0644)) {
    std::ofstream(entry_, std::ios::binary) << text;
    fs::permissions(entry_, mode);
  }
  std::string content() const {
    std::ifstream in(entry_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<fs::path> files() const {
    std::vector<fs::path> names;
    // Only file names are kept, so a check against the single name Korvane.desktop shows that no
    // temporary file was left beside it.
    for (const auto& item : fs::directory_iterator(dir_)) names.push_back(item.path().filename());
    return names;
  }

  korvane_test::TempFolder folder_{"autostart-test"};
  fs::path dir_ = folder_.path();
  fs::path entry_;
};

TEST_F(XdgAutostart, EntryPathFollowsTheConfigHome) {
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(autostart_entry_path("Korvane"), fs::path("/cfg/autostart/Korvane.desktop"));
  ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // relative values are ignored
  EXPECT_EQ(autostart_entry_path("Korvane"),
            fs::path("/home/someone/.config/autostart/Korvane.desktop"));
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(autostart_entry_path("Korvane"),
            fs::path("/home/someone/.config/autostart/Korvane.desktop"));
}

TEST_F(XdgAutostart, ReadGivesNothingWithoutAnExecValue) {
  // The folder itself is passed here, so reading fails on a path that exists but is not a file.
  EXPECT_FALSE(XdgAutostartStore(entry_).read());  // no file
  put("[Desktop Entry]\nName=Korvane\n");
  EXPECT_FALSE(XdgAutostartStore(entry_).read());  // no key
  EXPECT_FALSE(XdgAutostartStore(dir_).read());    // not readable as a file
}

TEST_F(XdgAutostart, WriteReplacesTheExecValueKeepsTheRestAndTheMode) {
  // The text holds a comment, spaces around the equals sign, the escapes \s and \\, a CRLF line,
  // and a second group with its own Exec that must not be read or touched.
  const std::string before =
      "# made by hand\n[Desktop Entry]\nType=Application\nExec = \\s/opt/My\\sApp/korvane\\\\x "
      "\nX-Extra=1\r\n\n[Desktop Action a]\nExec=other";
  put(before, fs::perms(0640));
  XdgAutostartStore store(entry_);
  EXPECT_EQ(store.read(), U" /opt/My App/korvane\\x ");
  ASSERT_TRUE(store.write(U"\"/opt/My App/korvane\\x\" ü"));
  // Only the Exec line changes; every other byte stays.
  EXPECT_EQ(content(),
            "# made by hand\n[Desktop Entry]\nType=Application\nExec=\"/opt/My App/korvane\\\\x\" "
            "ü\nX-Extra=1\r\n\n[Desktop Action a]\nExec=other");
  EXPECT_EQ(fs::status(entry_).permissions(), fs::perms(0640));
  EXPECT_EQ(files(), std::vector<fs::path>{"Korvane.desktop"});  // no temporary file left
  EXPECT_EQ(XdgAutostartStore(entry_).read(), U"\"/opt/My App/korvane\\x\" ü");
}

TEST_F(XdgAutostart, AnEntryThatIsALinkStaysOne) {
  const fs::path target = dir_ / "kept" / "korvane-entry";
  fs::create_directories(target.parent_path());
  std::ofstream(target) << "[Desktop Entry]\nExec=/opt/My App/korvane \n";
  fs::permissions(target, fs::perms(0600));
  // The write goes through the link to its target, so the link still points there and the target
  // keeps its 0600 mode.
  fs::create_symlink(target, entry_);
  XdgAutostartStore store(entry_);
  EXPECT_EQ(store.read(), U"/opt/My App/korvane ");
  ASSERT_TRUE(store.write(U"\"/opt/My App/korvane\""));
  EXPECT_TRUE(fs::is_symlink(entry_));
  EXPECT_EQ(fs::read_symlink(entry_), target);
  EXPECT_EQ(content(), "[Desktop Entry]\nExec=\"/opt/My App/korvane\"\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
  EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), {}), 1);
}

TEST_F(XdgAutostart, FailedWriteLeavesTheFileAsItWas) {
  const std::string before = "[Desktop Entry]\nExec=/opt/My App/korvane \n";
  put(before);
  XdgAutostartStore store(entry_);
  ASSERT_TRUE(store.read());
  // Root ignores file modes; a file-size limit makes the write fail for every user.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Eight bytes is less than the new entry needs, so the write cannot finish.
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto written = store.write(U"\"/opt/My App/korvane\"");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(written, std::unexpected(std::string("File too large (os error 27)")));
  EXPECT_EQ(content(), before);
  EXPECT_EQ(files(), std::vector<fs::path>{"Korvane.desktop"});
}

TEST_F(XdgAutostart, ReadOnlyFolderGivesPermissionDenied) {
  const korvane_test::NoFileModeOverride bound_by_modes;
  put("[Desktop Entry]\nExec=/opt/korvane \n");
  XdgAutostartStore store(entry_);
  ASSERT_TRUE(store.read());
  // The entry itself stays writable at 0644, so the refusal comes from the folder; the old content
  // must still be there afterwards.
  fs::permissions(dir_, fs::perms(0555));
  EXPECT_EQ(store.write(U"/opt/korvane"),
            std::unexpected(std::string("Permission denied (os error 13)")));
  EXPECT_EQ(content(), "[Desktop Entry]\nExec=/opt/korvane \n");
}

}  // namespace
}  // namespace shellkit::platform

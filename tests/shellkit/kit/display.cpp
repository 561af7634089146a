#include "tests/shellkit/kit/display.hpp"

#include <fcntl.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "tests/support/temp_folder.hpp"

namespace shellkit::test {

namespace {

pid_t xvfb = 0;
pid_t bus = 0;
// The process that started the servers: a forked child that exits does not stop them.
pid_t owner = 0;
// The temporary homes, removed when the process ends.
std::list<korvane_test::TempFolder> homes;

// Asks the server to end and, should it still run after five seconds, kills it: the test's
// exit never waits on a server that hangs.
void stop(pid_t pid) {
  if (pid <= 0 || getpid() != owner) return;
  kill(pid, SIGTERM);
  for (int tries = 0; tries < 50; ++tries) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    usleep(100'000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Starts a server that writes the line it is ready with (its display number, its address) to
// the descriptor that `command` names by "{fd}"; that line.
std::string start_server(pid_t& pid, std::vector<std::string> command) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  for (std::string& argument : command) {
    if (const auto at = argument.find("{fd}"); at != std::string::npos)
      argument.replace(at, 4, "3");
  }
  owner = getpid();
  pid = fork();
  if (pid == 0) {
    // The server ends with the test process, however that ends (a test killed on its timeout
    // too, and one that died before the death signal was set), and holds none of its files:
    // its output, or a pipe left open in it, would keep the reader of the test's output
    // (ctest) waiting as long as the server runs.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != owner) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    dup2(fds[1], 3);
    close_range(4, ~0U, 0);
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string line;
  char c;
  // A server that neither answers nor ends within 30 seconds counts as not started.
  pollfd ready{fds[0], POLLIN, 0};
  while (poll(&ready, 1, 30'000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  close(fds[0]);
  return line;
}

// A message bus of the test's own, configured to start no services, with its socket in the
// temporary home.
void start_bus(const std::filesystem::path& home) {
  const std::string address =
      start_server(bus, {"dbus-daemon", "--nofork",
                         "--config-file=" KORVANE_SOURCE_DIR "/tests/data/session-bus.conf",
                         "--address=unix:dir=" + home.string(), "--print-address={fd}"});
  std::atexit([] { stop(bus); });
  if (!address.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

}  // namespace

void ensure_display_and_home() {
  if (!std::getenv("DISPLAY")) {
    const std::string number = start_server(
        xvfb, {KORVANE_SOURCE_DIR "/tests/support/start-display", "{fd}", "1600x1200x24"});
    std::atexit([] { stop(xvfb); });
    if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  unsetenv("WAYLAND_DISPLAY");
  setenv("NO_AT_BRIDGE", "1", 1);
  const std::filesystem::path& home = homes.emplace_back("kit-test").path();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  // A death test's child runs this again, and uses the bus of its parent.
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) start_bus(home);
}

void close_all_windows() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) gtk_window_destroy(GTK_WINDOW(w->data));
  g_list_free(windows);
}

std::optional<std::vector<std::uint8_t>> SinglePageAssets::get(std::string_view key) const {
  if (key != "/index.html") return std::nullopt;
  return std::vector<std::uint8_t>(page_.begin(), page_.end());
}

}  // namespace shellkit::test

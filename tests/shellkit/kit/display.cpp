#include "tests/shellkit/kit/display.hpp"

#include <gtk/gtk.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace shellkit::test {

namespace {

pid_t xvfb = 0;
std::string home_folder;

void remove_home() {
  std::error_code ignored;
  std::filesystem::remove_all(home_folder, ignored);
}

void stop_xvfb() {
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
}

// Starts Xvfb, which writes the number of the display it found free to the pipe.
std::string start_xvfb() {
  int fds[2];
  if (pipe(fds) != 0) return "";
  xvfb = fork();
  if (xvfb == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  std::atexit(stop_xvfb);
  return number.empty() ? "" : ":" + number;
}

}  // namespace

void ensure_display_and_home() {
  if (!std::getenv("DISPLAY")) {
    std::string display = start_xvfb();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  }
  unsetenv("WAYLAND_DISPLAY");
  setenv("NO_AT_BRIDGE", "1", 1);
  gchar* home = g_dir_make_tmp("kit-test-XXXXXX", nullptr);
  home_folder = home;
  std::atexit(remove_home);
  setenv("HOME", home, 1);
  setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (std::string(home) + "/cache").c_str(), 1);
  g_free(home);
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

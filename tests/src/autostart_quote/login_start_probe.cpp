// Stands for the shell in the login-start entry tests. Run from the path under test, it enables
// login start as the shell's component does, then appends the name it was started under (its
// argv[0]) and each of its arguments, each with a line feed, to the file named by
// LOGIN_START_PROBE_LOG. With "--wait" it first
// reads a line from standard input, so that the test can replace its file on disk meanwhile.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "shellkit/platform/login_start.hpp"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--wait") {
    std::string line;
    std::getline(std::cin, line);
  }
  if (auto enabled = shellkit::platform::enable_login_start("Korvane"); !enabled) {
    std::fprintf(stderr, "login_start_probe: %s\n", enabled.error().c_str());
    return 1;
  }
  const char* log = std::getenv("LOGIN_START_PROBE_LOG");
  if (log == nullptr) return 0;
  FILE* out = std::fopen(log, "a");
  if (out == nullptr) return 1;
  for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  return std::fclose(out) == 0 ? 0 : 1;
}

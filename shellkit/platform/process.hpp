#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace shellkit::platform {

// The full path of the running executable; for one removed from disk while it runs, the path
// it was started from.
std::expected<std::filesystem::path, std::string> current_executable();

// The running process's own facts, one source per operating system.

// The process's command-line arguments (UTF-8), the program first; on Windows split as the C
// runtime splits the command line.
std::vector<std::string> process_arguments();

// The working directory (UTF-8); the empty text when it cannot be read or is not valid text.
std::string current_directory();

}  // namespace shellkit::platform

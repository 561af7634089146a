#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace shellkit::platform {

// The full path of the running executable.
std::expected<std::filesystem::path, std::string> current_executable();

// The process's command-line arguments (UTF-8), the program first, split as the C runtime
// splits the command line.
std::vector<std::string> process_arguments();

// The working directory (UTF-8); the empty text when it cannot be read or is not valid
// Unicode.
std::string current_directory();

}  // namespace shellkit::platform

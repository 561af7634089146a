#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace shellkit::platform {

// The full path of the running executable.
std::expected<std::filesystem::path, std::string> current_executable();

// The process's command-line arguments, the program first.
std::vector<std::string> process_arguments();

// The working directory; the empty text when it cannot be read or is not valid UTF-8.
std::string current_directory();

}  // namespace shellkit::platform

#include "shellkit/platform/process.hpp"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "lib/utf/utf.hpp"
#include "shellkit/platform/linux/atomic_file.hpp"
#include "shellkit/platform/linux/os_error.hpp"

namespace shellkit::platform {

std::expected<std::filesystem::path, std::string> current_executable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected(os_error_text(error.value()));
  return path;
}

std::vector<std::string> process_arguments() {
  std::vector<std::string> arguments;
  const std::string line = read_file("/proc/self/cmdline").value_or("");
  // Each argument ends with a NUL.
  for (std::size_t begin = 0; begin < line.size();) {
    std::size_t end = line.find('\0', begin);
    if (end == std::string::npos) end = line.size();
    arguments.push_back(line.substr(begin, end - begin));
    begin = end + 1;
  }
  return arguments;
}

std::string current_directory() {
  std::unique_ptr<char, decltype(&std::free)> dir(::getcwd(nullptr, 0), &std::free);
  if (!dir) return {};
  std::string text(dir.get());
  return utf::is_valid_utf8(text) ? text : std::string();
}

}  // namespace shellkit::platform

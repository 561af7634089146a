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
  // The link of an executable removed from disk while it runs (replaced by an upgrade, say)
  // reads "<path> (deleted)"; the program's place is the path before it.
  constexpr std::string_view DELETED = " (deleted)";
  if (const std::string text = path.string();
      text.ends_with(DELETED) && !std::filesystem::exists(path, error)) {
    return std::filesystem::path(text.substr(0, text.size() - DELETED.size()));
  }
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

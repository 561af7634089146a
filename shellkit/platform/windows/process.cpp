/*
 * Reads the running process's executable path, arguments and working directory through Win32,
 * converting UTF-16 to UTF-8.
 */
#include "shellkit/platform/process.hpp"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "shellkit/platform/windows/os_error.hpp"
#include "shellkit/platform/windows/text.hpp"

namespace shellkit::platform {

namespace {

// Rejects unpaired surrogates, meaning a low surrogate on its own or a high one not followed by a
// low. D83D DE00 passes as one pair, while D83D at the end fails.
bool is_valid_utf16(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t unit = text[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

std::expected<std::filesystem::path, std::string> current_executable() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::unexpected(os_error_text(GetLastError()));
    // A return equal to the buffer size means the path was cut short, so a 260-unit buffer grows
    // to 520 and the call repeats.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}

std::vector<std::string> process_arguments() {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (argv == nullptr) return args;
  for (int i = 0; i < count; ++i) args.push_back(wide_to_utf8(argv[i]));
  LocalFree(argv);
  return args;
}

std::string current_directory() {
  // The first call reports the size needed including the NUL, and the second returns the length
  // without it. A length of at least size means the directory changed to a longer one in between.
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring directory(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, directory.data());
  if (length == 0 || length >= size) return {};
  directory.resize(length);
  return is_valid_utf16(directory) ? wide_to_utf8(directory) : std::string();
}

}  // namespace shellkit::platform

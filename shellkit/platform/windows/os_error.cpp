/*
 * Turns a Windows error code into the text the platform layer reports: the system's message with
 * its trailing line ends stripped, followed by the code.
 */
#include "shellkit/platform/windows/os_error.hpp"

#include <windows.h>

#include "shellkit/platform/windows/text.hpp"

namespace shellkit::platform {

std::string os_error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  // Language 0 lets the system pick the user's language, falling back to English.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // When the lookup fails, length is 0 and the message comes out empty, so it becomes "Unknown
  // error".
  std::wstring message(buffer, length);
  LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n')) {
    message.pop_back();
  }
  if (message.empty()) message = L"Unknown error";
  return wide_to_utf8(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace shellkit::platform

#include "shellkit/platform/open_default.hpp"

#include <windows.h>
// after windows.h, which they need
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>

#include "shellkit/platform/windows/os_error.hpp"
#include "shellkit/platform/windows/text.hpp"

namespace shellkit::platform {

std::expected<void, std::string> open_with_default_handler(std::string_view target) {
  const std::wstring file = utf8_to_wide(target);
  // The Shell may hand the target to an extension that needs COM on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // A failure is reported to the caller as text; the Shell's own error box would block the
  // calling thread until someone closes it.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpFile = file.c_str();
  info.nShow = SW_SHOWNORMAL;
  const bool opened = ShellExecuteExW(&info) != FALSE;
  const DWORD error = opened ? ERROR_SUCCESS : GetLastError();
  if (SUCCEEDED(com)) CoUninitialize();
  if (!opened) return std::unexpected(os_error_text(error));
  return {};
}

std::expected<void, std::string> open_containing_folder(std::string_view path) {
  const std::filesystem::path item(utf8_to_wide(path));
  const std::filesystem::path folder = item.has_parent_path() ? item.parent_path() : item;
  return open_with_default_handler(wide_to_utf8(folder.native()));
}

}  // namespace shellkit::platform

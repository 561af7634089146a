#pragma once

#include <windows.h>

#include <string>

namespace korvane_test {

// The folder of the running test program; the helper programs are built beside it.
inline std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Sends the process's HKEY_CURRENT_USER to a fresh key of its own while it lives, so that a
// test can change or delete the real Run key without touching anything else, and tests can
// run side by side.
class ScratchCurrentUser {
 public:
  ScratchCurrentUser()
      : path_(L"Software\\KorvaneTests\\" + std::to_wstring(GetCurrentProcessId())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &root_, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, root_);
  }
  ~ScratchCurrentUser() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }
  ScratchCurrentUser(const ScratchCurrentUser&) = delete;
  ScratchCurrentUser& operator=(const ScratchCurrentUser&) = delete;

 private:
  std::wstring path_;
  HKEY root_ = nullptr;
};

}  // namespace korvane_test

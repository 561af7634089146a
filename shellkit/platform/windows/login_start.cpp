/*
 * Turns login start on and off for the current user through two registry keys under
 * HKEY_CURRENT_USER, both keyed by the product name converted to UTF-16. Enabling writes the Run
 * value first and then the approval value, each through a key that is created when missing.
 * Disabling removes them in the same order and treats an absent key or value as done. Only the Run
 * value decides whether login start counts as enabled.
 */
#include "shellkit/platform/login_start.hpp"

#include <windows.h>

#include <array>
#include <cstddef>

#include "shellkit/platform/process.hpp"
#include "shellkit/platform/windows/os_error.hpp"
#include "shellkit/platform/windows/registry_key.hpp"
#include "shellkit/platform/windows/registry_run_value_store.hpp"
#include "shellkit/platform/windows/text.hpp"

namespace shellkit::platform {

namespace {

// Registry calls return their code as an LSTATUS, and os_error_text takes the same code as
// unsigned long.
std::string error_text(LSTATUS status) { return os_error_text(static_cast<unsigned long>(status)); }

std::expected<void, std::string> set_value(const wchar_t* key_path, const std::wstring& name,
                                           DWORD type, std::span<const std::byte> data) {
  const auto key = RegistryKey::create(HKEY_CURRENT_USER, key_path, KEY_SET_VALUE);
  if (!key) return std::unexpected(error_text(key.error()));
  if (const auto set = key->set(name.c_str(), type, data); !set) {
    return std::unexpected(error_text(set.error()));
  }
  return {};
}

std::expected<void, std::string> remove_value(const wchar_t* key_path, const std::wstring& name) {
  const auto key = RegistryKey::open(HKEY_CURRENT_USER, key_path, KEY_SET_VALUE);
  if (!key) {
    // A missing key means there is no value under it, which is the state removal aims for.
    if (key.error() == ERROR_FILE_NOT_FOUND) return {};
    return std::unexpected(error_text(key.error()));
  }
  if (const auto removed = key->remove(name.c_str());
      !removed && removed.error() != ERROR_FILE_NOT_FOUND) {
    return std::unexpected(error_text(removed.error()));
  }
  return {};
}

}  // namespace

std::expected<void, std::string> enable_login_start(std::string_view name) {
  const auto executable = current_executable();
  if (!executable) return std::unexpected(executable.error());
  const std::wstring value_name = utf8_to_wide(name);
  const std::wstring command = executable->native() + L" ";
  // The REG_SZ data includes the closing NUL: a 20-character command gives 21 code units, or 42
  // bytes. When this write fails, no approval value is written.
  if (auto set = set_value(RUN_KEY, value_name, REG_SZ,
                           std::as_bytes(std::span(command.c_str(), command.size() + 1)));
      !set) {
    return set;
  }
  std::array<std::byte, 12> approved{};
  approved[0] = std::byte{2};
  return set_value(STARTUP_APPROVED_RUN_KEY, value_name, REG_BINARY, approved);
}

std::expected<void, std::string> disable_login_start(std::string_view name) {
  const std::wstring value_name = utf8_to_wide(name);
  // A failure here returns at once and leaves the approval value in place.
  if (auto removed = remove_value(RUN_KEY, value_name); !removed) return removed;
  return remove_value(STARTUP_APPROVED_RUN_KEY, value_name);
}

std::expected<bool, std::string> login_start_enabled(std::string_view name) {
  const auto key = RegistryKey::open(HKEY_CURRENT_USER, RUN_KEY, KEY_QUERY_VALUE);
  if (!key) {
    if (key.error() == ERROR_FILE_NOT_FOUND) return false;
    return std::unexpected(error_text(key.error()));
  }
  // Only the value's presence counts: its type, its contents and the approval value are not looked
  // at.
  const auto value = key->query(utf8_to_wide(name).c_str());
  if (value) return true;
  if (value.error() == ERROR_FILE_NOT_FOUND) return false;
  return std::unexpected(error_text(value.error()));
}

std::unique_ptr<RunValueStore> login_start_run_value(std::string_view name) {
  return std::make_unique<RegistryRunValueStore>(name);
}

}  // namespace shellkit::platform

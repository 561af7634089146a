#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "shellkit/platform/run_value_store.hpp"
#include "shellkit/platform/windows/registry_key.hpp"

namespace shellkit::platform {

// The per-user key whose values Windows starts at logon.
inline constexpr wchar_t RUN_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Where Explorer keeps whether the user has allowed each Run value to start.
inline constexpr wchar_t STARTUP_APPROVED_RUN_KEY[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// One value of the Run key of HKEY_CURRENT_USER. The key is opened for reading and setting
// values at construction and closed at destruction; when it cannot be opened the store
// reads nothing.
class RegistryRunValueStore final : public RunValueStore {
 public:
  explicit RegistryRunValueStore(std::string_view value_name);

  // REG_SZ, REG_EXPAND_SZ (unexpanded) and REG_MULTI_SZ (its strings joined by line feeds)
  // as UTF-16LE text without its closing NULs; any other type is nothing.
  std::optional<std::u32string> read() override;

  // Writes REG_SZ: the text's UTF-16LE code units and one NUL.
  std::expected<void, std::string> write(std::u32string_view value) override;

 private:
  std::wstring name_;
  std::expected<RegistryKey, LSTATUS> key_;
};

}  // namespace shellkit::platform

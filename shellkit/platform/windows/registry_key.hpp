#pragma once

#include <windows.h>

#include <cstddef>
#include <expected>
#include <span>
#include <vector>

namespace shellkit::platform {

// An open registry key, closed when the object goes away, so that every path out of a
// registry operation closes it. Failures are the system's error codes.
class RegistryKey {
 public:
  // RegOpenKeyExW: the key must exist.
  static std::expected<RegistryKey, LSTATUS> open(HKEY root, const wchar_t* path, REGSAM access);
  // RegCreateKeyExW: the key and the keys above it are made when missing.
  static std::expected<RegistryKey, LSTATUS> create(HKEY root, const wchar_t* path, REGSAM access);

  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey();

  struct Value {
    DWORD type = REG_NONE;
    std::vector<std::byte> data;
  };

  // The whole data of a value, however long: a first query of 2,048 bytes, then queries
  // with the size the system asks for until the data fits.
  std::expected<Value, LSTATUS> query(const wchar_t* name) const;
  std::expected<void, LSTATUS> set(const wchar_t* name, DWORD type,
                                   std::span<const std::byte> data) const;
  std::expected<void, LSTATUS> remove(const wchar_t* name) const;

 private:
  explicit RegistryKey(HKEY key) : key_(key) {}
  HKEY key_;
};

}  // namespace shellkit::platform

/*
 * Wraps an HKEY so that one RegistryKey owns each open handle and closes it on destruction. open
 * and create produce owners, moves pass the handle on, and query, set and remove forward to the
 * registry functions, returning their LSTATUS on failure.
 */
#include "shellkit/platform/windows/registry_key.hpp"

#include <algorithm>
#include <utility>

namespace shellkit::platform {

namespace {

// The size in bytes of the buffer the first query tries.
constexpr DWORD FIRST_QUERY_SIZE = 2048;

}  // namespace

std::expected<RegistryKey, LSTATUS> RegistryKey::open(HKEY root, const wchar_t* path,
                                                      REGSAM access) {
  HKEY key = nullptr;
  if (const LSTATUS status = RegOpenKeyExW(root, path, 0, access, &key); status != ERROR_SUCCESS) {
    return std::unexpected(status);
  }
  return RegistryKey(key);
}

std::expected<RegistryKey, LSTATUS> RegistryKey::create(HKEY root, const wchar_t* path,
                                                        REGSAM access) {
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                         nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return std::unexpected(status);
  return RegistryKey(key);
}

// The source is left null, so its destructor closes nothing.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  // Swapping hands this object's old handle to the source, which closes it when it goes away.
  std::swap(key_, other.key_);
  return *this;
}

RegistryKey::~RegistryKey() {
  if (key_ != nullptr) RegCloseKey(key_);
}

std::expected<RegistryKey::Value, LSTATUS> RegistryKey::query(const wchar_t* name) const {
  Value value;
  value.data.resize(FIRST_QUERY_SIZE);
  for (;;) {
    auto size = static_cast<DWORD>(value.data.size());
    const LSTATUS status = RegQueryValueExW(key_, name, nullptr, &value.type,
                                            reinterpret_cast<BYTE*>(value.data.data()), &size);
    // On ERROR_MORE_DATA, size holds the bytes the value needs, for example 5000 after a first try
    // of 2048. Growing to at least one byte more than before keeps the loop moving even when the
    // reported size is no larger.
    if (status == ERROR_MORE_DATA) {
      // The value may grow again before the next query; the loop then simply goes round.
      value.data.resize(std::max<std::size_t>(size, value.data.size() + 1));
      continue;
    }
    if (status != ERROR_SUCCESS) return std::unexpected(status);
    // On success, size holds the bytes actually written, so the buffer is trimmed to them.
    value.data.resize(size);
    return value;
  }
}

std::expected<void, LSTATUS> RegistryKey::set(const wchar_t* name, DWORD type,
                                              std::span<const std::byte> data) const {
  const LSTATUS status =
      RegSetValueExW(key_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                     static_cast<DWORD>(data.size()));
  if (status != ERROR_SUCCESS) return std::unexpected(status);
  return {};
}

std::expected<void, LSTATUS> RegistryKey::remove(const wchar_t* name) const {
  if (const LSTATUS status = RegDeleteValueW(key_, name); status != ERROR_SUCCESS) {
    return std::unexpected(status);
  }
  return {};
}

}  // namespace shellkit::platform

/*
 * Reads and writes the product's Run value through a key opened once at construction. A failed
 * open is kept in key_, so read returns nothing and write reports that same error.
 */
#include "shellkit/platform/windows/registry_run_value_store.hpp"

#include <algorithm>
#include <cstring>

#include "shellkit/platform/windows/os_error.hpp"
#include "shellkit/platform/windows/text.hpp"

namespace shellkit::platform {

namespace {

// Pins the access mask the constructor requests for the key.
static_assert((KEY_READ | KEY_SET_VALUE) == 0x2001B);

std::wstring utf16le_units(std::span<const std::byte> data) {
  // A stray odd byte at the end is no code unit and is left out.
  std::wstring units(data.size() / 2, L'\0');
  // wchar_t is two bytes on Windows, so 7 bytes of data give 3 code units and the last byte is
  // dropped.
  std::memcpy(units.data(), data.data(), units.size() * sizeof(wchar_t));
  return units;
}

}  // namespace

RegistryRunValueStore::RegistryRunValueStore(std::string_view value_name)
    : name_(utf8_to_wide(value_name)),
      key_(RegistryKey::open(HKEY_CURRENT_USER, RUN_KEY, KEY_READ | KEY_SET_VALUE)) {}

std::optional<std::u32string> RegistryRunValueStore::read() {
  if (!key_) return std::nullopt;
  const auto value = key_->query(name_.c_str());
  if (!value) return std::nullopt;
  if (value->type != REG_SZ && value->type != REG_EXPAND_SZ && value->type != REG_MULTI_SZ) {
    return std::nullopt;
  }
  std::u32string text = wide_to_utf32(utf16le_units(value->data));
  // Strips every trailing NUL. When all units are NUL, find_last_not_of gives npos, and npos + 1
  // wraps to 0, leaving empty text.
  text.erase(text.find_last_not_of(U'\0') + 1);
  // A multi-string of a, NUL, b, NUL, NUL thus reads as a, line feed, b.
  if (value->type == REG_MULTI_SZ) std::replace(text.begin(), text.end(), U'\0', U'\n');
  return text;
}

std::expected<void, std::string> RegistryRunValueStore::write(std::u32string_view value) {
  if (!key_) return std::unexpected(os_error_text(static_cast<unsigned long>(key_.error())));
  const std::wstring units = utf32_to_wide(value);
  const auto bytes = std::as_bytes(std::span(units.c_str(), units.size() + 1));
  if (const auto written = key_->set(name_.c_str(), REG_SZ, bytes); !written) {
    return std::unexpected(os_error_text(static_cast<unsigned long>(written.error())));
  }
  return {};
}

}  // namespace shellkit::platform

#include "shellkit/platform/windows/text.hpp"

#include "lib/utf/utf.hpp"

namespace shellkit::platform {

// wchar_t is a UTF-16 code unit on Windows, so the strings convert unit by unit.
std::wstring utf32_to_wide(std::u32string_view text) {
  const std::u16string units = utf::utf32_to_utf16(text);
  return {units.begin(), units.end()};
}

std::u32string wide_to_utf32(std::wstring_view text) {
  return utf::utf16_to_utf32(std::u16string(text.begin(), text.end()));
}

std::wstring utf8_to_wide(std::string_view text) { return utf32_to_wide(utf::utf8_to_utf32(text)); }

std::string wide_to_utf8(std::wstring_view text) { return utf::utf32_to_utf8(wide_to_utf32(text)); }

}  // namespace shellkit::platform

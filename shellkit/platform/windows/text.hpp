#pragma once

#include <string>
#include <string_view>

namespace shellkit::platform {

// Conversions between the UTF-8 text of the kit and the UTF-16 text of the Windows calls.
// Invalid sequences become U+FFFD in both directions.
std::wstring utf8_to_wide(std::string_view text);
std::string wide_to_utf8(std::wstring_view text);
std::wstring utf32_to_wide(std::u32string_view text);
std::u32string wide_to_utf32(std::wstring_view text);

}  // namespace shellkit::platform

#pragma once

#include <string>
#include <string_view>

namespace shellkit::platform {

// Conversions between the encodings the platform stores use. Every decoder replaces an
// invalid sequence (a broken UTF-8 sequence, an unpaired surrogate) by U+FFFD, so the
// result is always valid text; every encoder writes U+FFFD for a code point that has no
// encoding (a surrogate or a value above U+10FFFF).
std::u32string utf8_to_utf32(std::string_view text);
std::string utf32_to_utf8(std::u32string_view text);
std::u32string utf16_to_utf32(std::u16string_view text);
std::u16string utf32_to_utf16(std::u32string_view text);

}  // namespace shellkit::platform

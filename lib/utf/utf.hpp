#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf {

// The first code point of bytes (not empty) and the bytes it takes; an ill-formed sequence reads
// as U+FFFD and takes its maximal subpart (at least one byte), as the WHATWG UTF-8 decoder does.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};
Decoded decode_utf8(std::string_view bytes);

// Appends the UTF-8 form of c, or of U+FFFD for a code point that has no encoding.
void append_utf8(std::string& out, char32_t c);

// True when bytes is well-formed UTF-8: no overlong forms, no surrogates, nothing above
// U+10FFFF, no sequence cut short.
bool is_valid_utf8(std::string_view bytes);

// Copies bytes, replacing each maximal ill-formed subpart by one U+FFFD, as the WHATWG UTF-8
// decoder does; so one bad byte never swallows the valid text after it.
std::string to_valid_utf8(std::string_view bytes);

// Conversions between the encoding forms. Every decoder replaces an invalid sequence (a broken
// UTF-8 sequence, an unpaired surrogate) by U+FFFD, so the result is always valid text; every
// encoder writes U+FFFD for a code point that has no encoding (a surrogate or a value above
// U+10FFFF).
std::u32string utf8_to_utf32(std::string_view bytes);
std::string utf32_to_utf8(std::u32string_view text);
std::u32string utf16_to_utf32(std::u16string_view text);
std::u16string utf32_to_utf16(std::u32string_view text);

}  // namespace utf

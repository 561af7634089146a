/*
 * Converts among UTF-8, UTF-16 and UTF-32 by way of UTF-32, each function making one pass over its
 * input with no shared state. The UTF-8 decoder is a small state machine: it tracks how many
 * continuation bytes are still needed, the bits gathered so far, and the range the next byte must
 * fall in.
 */
#include "shellkit/platform/common/utf.hpp"

namespace shellkit::platform {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool is_scalar(char32_t c) { return c <= 0x10FFFF && !is_surrogate(c); }

}  // namespace

// A byte that cannot continue the current sequence ends it with one U+FFFD and is then read
// again as the start of a new one, so one bad byte never swallows the valid text after it.
std::u32string utf8_to_utf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  char32_t code_point = 0;
  int needed = 0;
  // Only the first continuation byte after a lead byte gets a narrower range, taken from that lead
  // byte; every later one must be 0x80 to 0xBF.
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (needed == 0) {
      ++i;
      if (byte <= 0x7F) {
        out.push_back(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        // 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads begin at 0xC2.
        needed = 1;
        code_point = byte & 0x1Fu;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        lower = byte == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        upper = byte == 0xED ? 0x9F : 0xBF;  // no surrogates
        needed = 2;
        code_point = byte & 0x0Fu;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        lower = byte == 0xF0 ? 0x90 : 0x80;
        upper = byte == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        needed = 3;
        code_point = byte & 0x07u;
      } else {
        // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot start a sequence, so each gives one U+FFFD.
        out.push_back(REPLACEMENT);
      }
      continue;
    }
    // i is not advanced, so the same byte is read next as a lead: C3 41 gives U+FFFD and then "A".
    if (byte < lower || byte > upper) {
      needed = 0;
      lower = 0x80;
      upper = 0xBF;
      out.push_back(REPLACEMENT);
      continue;
    }
    ++i;
    lower = 0x80;
    upper = 0xBF;
    // For example, C3 A9 starts with 0x03, and (0x03 << 6) | 0x29 then gives U+00E9.
    code_point = (code_point << 6) | (byte & 0x3Fu);
    if (--needed == 0) out.push_back(code_point);
  }
  // Text that ends inside a sequence gives one U+FFFD for it.
  if (needed != 0) out.push_back(REPLACEMENT);
  return out;
}

std::string utf32_to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (!is_scalar(c)) c = REPLACEMENT;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u32string utf16_to_utf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      out.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else {
      out.push_back(is_surrogate(unit) ? REPLACEMENT : unit);
    }
  }
  return out;
}

std::u16string utf32_to_utf16(std::u32string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (!is_scalar(c)) c = REPLACEMENT;
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // For example, U+1F600 becomes 0xF600, giving 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 =
      // DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

}  // namespace shellkit::platform

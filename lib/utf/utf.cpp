/*
 * Converts between UTF-8, UTF-16 and UTF-32 and checks or repairs UTF-8. decode_utf8 is the single
 * step that every UTF-8 reader uses: it returns a code point and a byte length, or U+FFFD with the
 * length of the ill-formed part. is_valid_step tells a replacement apart from a genuine U+FFFD in
 * the input, which lets is_valid_utf8 and to_valid_utf8 share that decoder. The encoders replace
 * non-scalar values with U+FFFD before writing.
 */
#include "lib/utf/utf.hpp"

#include <cstddef>

namespace utf {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr std::string_view REPLACEMENT_UTF8 = "\xEF\xBF\xBD";

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool is_scalar(char32_t c) { return c <= 0x10FFFF && !is_surrogate(c); }

// True when the step decoded a sequence rather than replacing one (U+FFFD itself is valid).
bool is_valid_step(std::string_view s, const Decoded& step) {
  // A step that yields REPLACEMENT is valid only if the input bytes themselves spell
  // REPLACEMENT_UTF8.
  return step.code_point != REPLACEMENT || s.substr(0, step.length) == REPLACEMENT_UTF8;
}

}  // namespace

Decoded decode_utf8(std::string_view s) {
  // bytes must not be empty, because s[0] is read unchecked.
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t needed = 0;
  char32_t code_point = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  // 0xC0 and 0xC1 fall through to the single-byte replacement, since they could only start
  // overlong two-byte forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    needed = 1;
    code_point = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    needed = 2;
    code_point = b0 & 0x0Fu;
    if (b0 == 0xE0) lower = 0xA0;  // overlong forms
    if (b0 == 0xED) upper = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    needed = 3;
    code_point = b0 & 0x07u;
    if (b0 == 0xF0) lower = 0x90;  // overlong forms
    if (b0 == 0xF4) upper = 0x8F;  // beyond U+10FFFF
  } else {
    return {REPLACEMENT, 1};
  }
  // Only the second byte uses the narrowed bounds; later bytes use 0x80 to 0xBF. On a bad or
  // missing byte the length is i, so the offending byte is kept for the next step. For example,
  // "\xE2\x82A" gives U+FFFD of length 2, and 'A' is decoded next.
  for (std::size_t i = 1; i <= needed; ++i) {
    if (i >= s.size()) return {REPLACEMENT, i};
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < lower || b > upper) return {REPLACEMENT, i};
    lower = 0x80;
    upper = 0xBF;
    code_point = (code_point << 6) | (b & 0x3Fu);
  }
  return {code_point, needed + 1};
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // ASCII bytes are skipped without calling the decoder.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::string_view rest = bytes.substr(i);
    const Decoded step = decode_utf8(rest);
    if (!is_valid_step(rest, step)) return false;
    i += step.length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  // Already valid input is returned as an unchanged copy.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    const Decoded step = decode_utf8(rest);
    // Each valid sequence is copied byte for byte. Each ill-formed part becomes a single
    // REPLACEMENT_UTF8, and i advances by that part's length.
    out.append(is_valid_step(rest, step) ? rest.substr(0, step.length) : REPLACEMENT_UTF8);
    i += step.length;
  }
  return out;
}

std::u32string utf8_to_utf32(std::string_view bytes) {
  std::u32string out;
  // Each code point takes at least one byte, so bytes.size() is an upper bound on the output
  // length.
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Decoded step = decode_utf8(bytes.substr(i));
    out.push_back(step.code_point);
    i += step.length;
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (!is_scalar(c)) c = REPLACEMENT;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // For example, 0xE9 becomes 0xC3 and 0xA9.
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

std::string utf32_to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

std::u32string utf16_to_utf32(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t unit = text[i];
    // A high surrogate is combined only when a low surrogate follows. For example, 0xD83D followed
    // by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
      ++i;
    } else {
      // An unpaired surrogate of either kind becomes U+FFFD.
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
      // For example, 0x1F600 minus 0x10000 is 0xF600, which is written as 0xD800 + 0x3D = 0xD83D
      // and then 0xDC00 + 0x200 = 0xDE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

}  // namespace utf

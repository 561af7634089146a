#pragma once

// Small ASCII text helpers for parsers: letters, hexadecimal digits and case.

namespace ascii {

inline constexpr char LOWER_HEX_DIGITS[] = "0123456789abcdef";
inline constexpr char UPPER_HEX_DIGITS[] = "0123456789ABCDEF";

// The ASCII upper-case letters lowered; every other character (code unit or code point) as it
// is.
template <typename Char>
constexpr Char to_lower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// The value of a hexadecimal digit in either case, or -1 for any other character.
template <typename Char>
constexpr int hex_value(Char c) {
  if (c >= Char('0') && c <= Char('9')) return static_cast<int>(c - Char('0'));
  if (c >= Char('a') && c <= Char('f')) return static_cast<int>(c - Char('a')) + 10;
  if (c >= Char('A') && c <= Char('F')) return static_cast<int>(c - Char('A')) + 10;
  return -1;
}

}  // namespace ascii

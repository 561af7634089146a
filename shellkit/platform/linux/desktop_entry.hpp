#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shellkit::platform {

// Decodes the escapes of a desktop-entry string value: \s, \n, \t, \r and \\. Any other
// backslash is kept as it is, so a value never loses a character on reading.
std::string decode_entry_value(std::string_view raw);

// The inverse of decode_entry_value: a backslash, line feed, tab or carriage return is
// escaped, and so is a leading space, which readers would otherwise drop.
std::string encode_entry_value(std::string_view value);

// Where the raw value of `key` stands in the "Desktop Entry" group of a desktop-entry text:
// the bytes of its whole line and of its value after "=" and the spaces around it.
struct EntryLine {
  std::size_t line_begin = 0;
  std::size_t line_end = 0;  // before the line feed, or at the end of the text
  std::size_t value_begin = 0;
};

std::optional<EntryLine> find_entry_key(std::string_view text, std::string_view key);

}  // namespace shellkit::platform

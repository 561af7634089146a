#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace shellkit::platform {

// Desktop-entry texts of the "Desktop Entry" group: read through GLib's key files, with the
// string escapes decoded; edited line by line, so that what is not edited stays byte for byte.

// The value of `key`; nothing when the text is no valid key file, has no such key, or the value
// is no valid string.
std::optional<std::string> entry_value(std::string_view text, std::string_view key);

// The value of `key` read as a boolean, as desktops read Hidden; nothing when the text is no
// valid key file, has no such key, or the value is no boolean.
std::optional<bool> entry_flag(std::string_view text, std::string_view key);

// The text with the group edited: every line of a key of `set` holds its new value, escaped
// (a key not there yet gets one line after the group's first header), every line of a key of
// `remove` is gone, and every other line stays as it was, carriage returns included. A text
// without the group gets one at its start. Nothing when the text is no valid key file, or when
// a value starts with a form feed or a vertical tab: readers drop white space at the start of a
// value, and the format has no escape for those two, so the value would not read back.
using EntryValue = std::pair<std::string_view, std::string_view>;
std::optional<std::string> edited_entry(std::string_view text, std::span<const EntryValue> set,
                                        std::span<const std::string_view> remove = {});

// An argument of an Exec value that stands for exactly `argument`: in double quotes, with the
// characters reserved inside them (", `, $ and \) escaped by a backslash and every % doubled.
std::string exec_argument(std::string_view argument);

}  // namespace shellkit::platform

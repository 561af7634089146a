#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace shellkit::platform {

// Desktop-entry texts read and written through GLib's key files: values of the "Desktop Entry"
// group with their string escapes decoded on reading and applied on writing.

// The value of `key`; nothing when the text is no valid key file, has no such key, or the value
// is no valid string.
std::optional<std::string> entry_value(std::string_view text, std::string_view key);

// The text with the values set: every other group, key, comment and translation stays, though
// the key file writes them anew (one "=" without spaces, no carriage returns, a final line
// feed). An empty text gives a new entry. Nothing when the text is no valid key file, or when a
// value starts with a form feed or a vertical tab: readers drop white space at the start of a
// value, and the format has no escape for those two, so the value would not read back.
using EntryValue = std::pair<std::string_view, std::string_view>;
std::optional<std::string> with_entry_values(std::string_view text,
                                             std::span<const EntryValue> values);

// An argument of an Exec value that stands for exactly `argument`: in double quotes, with the
// characters reserved inside them (", `, $ and \) escaped by a backslash and every % doubled.
std::string exec_argument(std::string_view argument);

}  // namespace shellkit::platform

// The desktop-entry editor of the login-start entry: setting a new command line and removing
// Hidden keeps every other group, key and value as GLib's key files read them, byte for byte,
// and reading again gives that command line (one that starts with a form feed or vertical tab,
// which the format cannot hold there, is refused).
//
// Input: the entry's text, a NUL byte, then the new command line (UTF-8, up to a further NUL).

#include <glib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "lib/utf/utf.hpp"
#include "shellkit/platform/linux/desktop_entry.hpp"

namespace {

constexpr std::string_view GROUP = "Desktop Entry";
constexpr std::string_view EDITED[] = {"Exec", "Hidden"};

// A desktop entry is valid UTF-8 (with no NUL) and a key file.
bool is_key_file(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  GKeyFile* file = g_key_file_new();
  const bool loaded = g_key_file_load_from_data(file, text.data(), text.size(),
                                                G_KEY_FILE_NONE, nullptr);
  g_key_file_unref(file);
  return loaded;
}

// What GLib's key file reads in the text, in one pass: every group that has keys, with its keys
// and raw values in order, the edited keys of the main group left out; and those two keys.
struct Reading {
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> others;
  std::optional<std::string> exec;  // decoded
  bool hidden = false;
};
Reading read(std::string_view text) {
  GKeyFile* file = g_key_file_new();
  fuzz::require(g_key_file_load_from_data(file, text.data(), text.size(),
                                          G_KEY_FILE_KEEP_TRANSLATIONS, nullptr),
                "the entry is a key file");
  Reading reading;
  gchar** groups = g_key_file_get_groups(file, nullptr);
  for (gchar** group = groups; *group != nullptr; ++group) {
    std::vector<std::pair<std::string, std::string>> keys;
    gchar** names = g_key_file_get_keys(file, *group, nullptr, nullptr);
    for (gchar** key = names; *key != nullptr; ++key) {
      if (*group == GROUP && *key == EDITED[0]) {
        gchar* exec = g_key_file_get_string(file, *group, *key, nullptr);
        if (exec != nullptr) reading.exec = exec;
        g_free(exec);
        continue;
      }
      if (*group == GROUP && *key == EDITED[1]) {
        reading.hidden = true;
        continue;
      }
      gchar* value = g_key_file_get_value(file, *group, *key, nullptr);
      keys.emplace_back(*key, value);
      g_free(value);
    }
    g_strfreev(names);
    if (!keys.empty()) reading.others.emplace_back(*group, std::move(keys));
  }
  g_strfreev(groups);
  g_key_file_unref(file);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace platform = shellkit::platform;
  const auto parts = fuzz::pieces(fuzz::text(data, size), 3);
  if (parts.size() < 2) return 0;
  const std::string_view before = parts[0];
  // The command line as the store writes it: code points, encoded again.
  const std::string value = utf::utf32_to_utf8(utf::utf8_to_utf32(parts[1]));
  const platform::EntryValue exec[] = {{EDITED[0], value}};
  const std::string_view hidden[] = {EDITED[1]};
  const auto after = platform::edited_entry(before, exec, hidden);
  if (!after) {
    // Only a text that is no entry, or a command line the entry cannot hold, is refused.
    fuzz::require(!is_key_file(before) || value.starts_with('\f') || value.starts_with('\v'),
                  "an entry can be edited");
    return 0;
  }
  const Reading edited = read(*after);
  fuzz::require(read(before).others == edited.others, "editing keeps every other key and value");
  fuzz::require(edited.exec == value, "reading after editing gives the written command line");
  fuzz::require(!edited.hidden, "a removed key is gone");
  return 0;
}

// The desktop-entry reader and writer of the login-start entry: after a read, writing a new
// command line keeps every other group, key and value as GLib's key files read them, and
// reading again gives that command line (one that starts with a form feed or vertical tab,
// which the format cannot hold there, is refused).
//
// Input: the entry's text, a NUL byte, then the new command line (UTF-8, up to a further NUL).

#include <glib.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "lib/utf/utf.hpp"
#include "shellkit/platform/linux/atomic_file.hpp"
#include "shellkit/platform/linux/xdg_autostart.hpp"

namespace {

namespace fs = std::filesystem;

// The entry lives in a folder of its own, made once and removed when the run ends.
const fs::path& entry_path() {
  struct Folder {
    fs::path dir;
    Folder() {
      std::string pattern = (fs::temp_directory_path() / "desktop-entry-fuzz-XXXXXX").string();
      fuzz::require(::mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
      dir = pattern;
    }
    ~Folder() { fs::remove_all(dir); }
  };
  static const Folder folder;
  static const fs::path entry = folder.dir / "Korvane.desktop";
  return entry;
}

// Every group with its keys and raw values, in order, as GLib's key file reads the text;
// the login-start command line (Exec of the main group) left out.
using Reading =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;
Reading others(std::string_view text) {
  GKeyFile* file = g_key_file_new();
  fuzz::require(g_key_file_load_from_data(file, text.data(), text.size(),
                                          G_KEY_FILE_KEEP_TRANSLATIONS, nullptr),
                "the entry is a key file");
  Reading reading;
  gchar** groups = g_key_file_get_groups(file, nullptr);
  for (gchar** group = groups; *group != nullptr; ++group) {
    auto& keys =
        reading.emplace_back(*group, std::vector<std::pair<std::string, std::string>>()).second;
    gchar** names = g_key_file_get_keys(file, *group, nullptr, nullptr);
    for (gchar** key = names; *key != nullptr; ++key) {
      if (std::string_view(*group) == "Desktop Entry" && std::string_view(*key) == "Exec") continue;
      gchar* value = g_key_file_get_value(file, *group, *key, nullptr);
      keys.emplace_back(*key, value);
      g_free(value);
    }
    g_strfreev(names);
  }
  g_strfreev(groups);
  g_key_file_unref(file);
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::pieces(fuzz::text(data, size), 3);
  if (parts.size() < 2) return 0;
  const std::string_view before = parts[0];
  const std::u32string value = utf::utf8_to_utf32(parts[1]);
  const fs::path& entry = entry_path();
  fuzz::require(shellkit::platform::replace_file(entry, before, 0600).has_value(),
                "the entry can be written");

  shellkit::platform::XdgAutostartStore store(entry);
  if (!store.read()) return 0;
  const auto written = store.write(value);
  const auto after = shellkit::platform::read_file(entry);
  fuzz::require(after.has_value(), "the written entry can be read");
  if (!written) {
    // Only a command line the entry cannot hold is refused, and then nothing changes.
    fuzz::require(value.starts_with(U'\f') || value.starts_with(U'\v'),
                  "an entry that was read can be written");
    fuzz::require(*after == before, "a refused write changes nothing");
    return 0;
  }

  fuzz::require(others(before) == others(*after), "writing keeps every other key and value");

  shellkit::platform::XdgAutostartStore again(entry);
  fuzz::require(again.read() == value, "reading after writing gives the written command line");
  return 0;
}

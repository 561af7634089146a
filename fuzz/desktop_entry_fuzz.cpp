// The desktop-entry reader and writer of the login-start entry: after a read, writing a new
// command line keeps every line it does not change, and reading again gives that command line.
//
// Input: the entry's text, a NUL byte, then the new command line (UTF-8, up to a further NUL).

#include <stdlib.h>

#include <filesystem>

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

std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  for (std::size_t begin = 0;;) {
    const std::size_t end = text.find('\n', begin);
    result.push_back(text.substr(begin, end - begin));
    if (end == std::string_view::npos) return result;
    begin = end + 1;
  }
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
  fuzz::require(store.write(value).has_value(), "an entry that was read can be written");
  const auto after = shellkit::platform::read_file(entry);
  fuzz::require(after.has_value(), "the written entry can be read");

  const auto old_lines = lines(before);
  const auto new_lines = lines(*after);
  fuzz::require(old_lines.size() == new_lines.size(), "writing keeps the number of lines");
  std::size_t changed = 0;
  for (std::size_t i = 0; i < old_lines.size(); ++i) changed += old_lines[i] != new_lines[i];
  fuzz::require(changed <= 1, "writing changes one line at most");

  shellkit::platform::XdgAutostartStore again(entry);
  fuzz::require(again.read() == value, "reading after writing gives the written command line");
  return 0;
}

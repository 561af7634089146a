// The login-start entry runs exactly the program, whatever its path P holds: GLib's reading of
// the entry's Exec gives [P] after login start was enabled from P, and after the repair of the
// old unquoted form "P " when P holds a space (without one, that form already runs P).
//
// Input: the program's path as UTF-8 (invalid sequences read as U+FFFD).

#include "fuzz/fuzz_input.hpp"
#include "lib/utf/utf.hpp"
#include "shellkit/platform/linux/desktop_entry.hpp"
#include "shellkit/platform/linux/xdg_autostart.hpp"
#include "src/autostart_quote/autostart_quote.hpp"
#include "tests/support/exec_argv.hpp"

namespace {

using Argv = std::optional<std::vector<std::string>>;

// GLib's reading of an entry whose Exec is `exec`.
Argv launched(const std::u32string& exec) {
  const std::string value = utf::utf32_to_utf8(exec);
  const shellkit::platform::EntryValue values[] = {{"Type", "Application"}, {"Exec", value}};
  return korvane_test::exec_argv(*shellkit::platform::edited_entry("", values));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shellkit::platform::XdgAutostartStore store{std::filesystem::path()};
  const std::u32string program = utf::utf8_to_utf32(fuzz::text(data, size));
  if (program.empty() || program.find(U'\0') != std::u32string::npos) return 0;  // no path
  const Argv only_program = std::vector<std::string>{utf::utf32_to_utf8(program)};

  fuzz::require(launched(store.quote(program)) == only_program,
                "an enabled entry runs exactly the program");

  const auto quote = [](std::u32string_view path) { return store.quote(path); };
  const std::u32string old_form = program + U" ";
  const std::u32string repaired =
      korvane::quoted_exec_value(old_form, quote, [](std::u32string_view) { return true; });
  // The repair trims the text it reads (of Unicode white space) and keeps one that starts with
  // a quote: the property holds for the paths it can tell from the old form, those that start
  // and end with a visible ASCII character other than a quote.
  const auto visible = [](char32_t c) { return c > U' ' && c < 0x7F; };
  if (program.find(U' ') == std::u32string::npos) {
    fuzz::require(repaired == old_form, "a path without a space is kept as it is");
  } else if (visible(program.front()) && visible(program.back()) && program.front() != U'"') {
    fuzz::require(launched(repaired) == only_program, "a repaired entry runs exactly the program");
  }
  return 0;
}

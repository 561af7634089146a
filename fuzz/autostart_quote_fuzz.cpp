// The login-start quoting rule: quoting its own result changes nothing, with the Run value's
// quotes and with those of a desktop entry's Exec.
//
// Input: the command line as UTF-8 (invalid sequences read as U+FFFD).

#include "fuzz/fuzz_input.hpp"
#include "lib/utf/utf.hpp"
#include "shellkit/platform/linux/xdg_autostart.hpp"
#include "src/autostart_quote/autostart_quote.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shellkit::platform::XdgAutostartStore entry{std::filesystem::path()};
  const korvane::QuotePath quotes[] = {shellkit::platform::run_value_quoted,
                                       [](std::u32string_view path) { return entry.quote(path); }};
  const std::u32string value = utf::utf8_to_utf32(fuzz::text(data, size));
  for (const auto& quote : quotes) {
    const std::u32string quoted = korvane::quoted_run_value(value, quote);
    fuzz::require(korvane::quoted_run_value(quoted, quote) == quoted,
                  "quoting a quoted value keeps it");
  }
  return 0;
}

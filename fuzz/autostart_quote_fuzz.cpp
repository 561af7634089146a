// The login-start quoting rule: quoting its own result changes nothing.
//
// Input: the command line as UTF-8 (invalid sequences read as U+FFFD).

#include "fuzz/fuzz_input.hpp"
#include "lib/utf/utf.hpp"
#include "src/autostart_quote/autostart_quote.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u32string quoted =
      korvane::quoted_run_value(utf::utf8_to_utf32(fuzz::text(data, size)));
  fuzz::require(korvane::quoted_run_value(quoted) == quoted, "quoting a quoted value keeps it");
  return 0;
}

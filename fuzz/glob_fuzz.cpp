// Glob patterns: any pattern compiles or is an error value; a compiled one matches any text.
//
// Input: the pattern, a NUL byte, then the text to match.

#include "fuzz/fuzz_input.hpp"
#include "lib/glob/glob.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::pieces(fuzz::text(data, size), 2);
  const auto pattern = glob::compile(parts[0]);
  if (!pattern) {
    fuzz::require(!pattern.error().empty(), "a compile error says what is wrong");
    return 0;
  }
  fuzz::require(pattern->text() == parts[0], "the pattern keeps its text");
  if (parts.size() == 2) (void)pattern->matches(parts[1]);
  return 0;
}

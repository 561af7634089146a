// Semantic versions: a text that parses prints as itself, and that parses to the same version.
//
// Input: the version text.

#include "fuzz/fuzz_input.hpp"
#include "lib/semver/semver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text(data, size);
  const auto version = semver::parse(text);
  if (!version) return 0;
  const std::string printed = semver::to_string(*version);
  fuzz::require(printed == text, "a version prints as the text it was parsed from");
  const auto again = semver::parse(printed);
  fuzz::require(again.has_value() && *again == *version,
                "a printed version parses to the same version");
  return 0;
}

#pragma once

// Unicode Normalization Form C (UAX #15) and the Canonical_Combining_Class, from the generated
// tables of idna_tables.hpp: the same Unicode version as the IDNA mapping and properties.

#include <cstdint>
#include <string>
#include <string_view>

namespace url::nfc {

std::uint8_t combining_class(char32_t c);

// Whether valid UTF-8 text is in NFC. Text that the quick check accepts costs one pass.
bool is_nfc(std::string_view text);

// The NFC form of valid UTF-8 text: canonical decomposition, canonical ordering (a stable sort
// of each run of non-starters, O(n log n) in its length), canonical composition.
std::string to_nfc(std::string_view text);

}  // namespace url::nfc

#pragma once

// UTS #46 ToASCII with the flags that the URL Standard's domain-to-ASCII passes:
// CheckHyphens, UseSTD3ASCIIRules, VerifyDnsLength and Transitional_Processing off, CheckBidi
// and CheckJoiners on. The mapping, the properties that the validity criteria read and the
// normalisation (NFC, nfc.hpp) come from the generated tables of idna_tables.hpp, all of one
// Unicode version.

#include <optional>
#include <string>
#include <string_view>

namespace url::idna {

// The ASCII form of a domain (valid UTF-8); nullopt when processing records any error. Costs
// time linear in the domain's length, O(n log n) in the length of its longest label.
std::optional<std::string> to_ascii(std::string_view domain);

}  // namespace url::idna

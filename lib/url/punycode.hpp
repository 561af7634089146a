#pragma once

// Punycode (RFC 3492) with the parameters that IDNA uses, and its overflow checks against the
// largest signed 32-bit integer. Both directions cost O(n log n) in the label's length: the
// positions that the insertions stand for are counted with a Fenwick tree, where inserting into
// the middle of a string would make long labels quadratic.

#include <optional>
#include <string>
#include <string_view>

namespace url::punycode {

// The Punycode form of a label, without the "xn--" prefix; nullopt on overflow.
std::optional<std::string> encode(std::u32string_view label);

// The label that a Punycode form (without "xn--") stands for; nullopt when the input is not
// Punycode, overflows, or encodes a value that is not a Unicode scalar value.
std::optional<std::u32string> decode(std::string_view input);

}  // namespace url::punycode

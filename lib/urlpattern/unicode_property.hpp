#pragma once

// The Unicode property escapes of JavaScript regular expressions ("\p{Lu}", "\p{sc=Greek}"),
// spelled out as code point ranges for a PCRE2 class. The sets are the system ICU's: Unicode
// 15.0 with Debian 12's ICU 72, older than the Unicode 17.0 of lib/url's tables.

#include <expected>
#include <string>
#include <string_view>

namespace urlpattern {

// The members of a PCRE2 bracket ("\x{41}-\x{5a}...", empty for an empty set) holding the code
// points of the property named by `body`, the text between the braces, or of its complement.
// The body is a General_Category value or a binary property alone, or "General_Category=",
// "gc=", "Script=", "sc=", "Script_Extensions=" or "scx=" with a value; names and values are
// JavaScript's, in their long or short spelling, matched exactly. Anything else is an error
// that names the property.
std::expected<std::string, std::string> property_members(std::string_view body, bool complement);

}  // namespace urlpattern

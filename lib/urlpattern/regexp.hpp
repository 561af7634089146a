#pragma once

// Rewrites a JavaScript regular expression (Unicode sets mode, the "v" flag) as an equivalent
// PCRE2 expression, rejecting what JavaScript rejects in that mode.

#include <expected>
#include <map>
#include <string>
#include <string_view>

namespace urlpattern {

struct TranslatedRegexp {
  std::string pcre2;      // for a pattern compiled with PCRE2_UTF and PCRE2_DOLLAR_ENDONLY
  unsigned captures = 0;  // capturing groups it holds, named ones included
};

// The JavaScript names of the named groups in one expression, each with the number of the
// PCRE2 name ("n0", "n1"...) that stands for it.
using GroupNames = std::map<std::string, std::size_t, std::less<>>;

// Classes with set operations ("[[a-z]--a]", "[\\d&&[0-1]]") become lookaround sequences;
// ".", "\\s" and "[^]" get their JavaScript meaning; Unicode property escapes become the code
// points of the property. Not expressible with PCRE2 here, and so errors: string alternatives
// ("\\q{...}") inside a set operation, properties of strings, escapes of lone surrogates,
// modifier groups such as "(?i:...)", repeat counts above 65535 and lookbehinds of varying
// length. Several expressions that end up in one PCRE2 pattern share `names`.
std::expected<TranslatedRegexp, std::string> translate_regexp(std::string_view source,
                                                              GroupNames& names);

}  // namespace urlpattern

#pragma once

// Rewrites a JavaScript regular expression (Unicode sets mode, the "v" flag) as an equivalent
// PCRE2 expression, rejecting what JavaScript rejects in that mode.

#include <expected>
#include <string>
#include <string_view>

namespace urlpattern {

struct TranslatedRegexp {
  std::string pcre2;      // for a pattern compiled with PCRE2_UTF and PCRE2_DOLLAR_ENDONLY
  unsigned captures = 0;  // capturing groups it holds, named ones included
};

// Classes with set operations ("[[a-z]--a]", "[\\d&&[0-1]]") become lookaround sequences;
// ".", "\\s" and "[^]" get their JavaScript meaning. Not expressible with PCRE2 here, and so
// errors: string alternatives ("\\q{...}") inside a set operation, escapes of lone surrogates,
// group names containing '$', modifier groups such as "(?i:...)", repeat counts above 65535
// and lookbehinds of varying length.
std::expected<TranslatedRegexp, std::string> translate_regexp(std::string_view source);

}  // namespace urlpattern

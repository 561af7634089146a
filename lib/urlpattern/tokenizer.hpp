#pragma once

// Splits a pattern string into tokens: groups "{" "}", regular expressions "(...)", names
// ":name", escaped and plain characters, modifiers and wildcards.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace urlpattern {

enum class TokenType {
  open,
  close,
  regexp,
  name,
  character,
  escaped_character,
  other_modifier,
  asterisk,
  end,
  invalid_character,
};

struct Token {
  TokenType type;
  std::size_t index;  // byte offset of the token in the pattern string
  std::string_view value;
};

// Strict tokenizing fails on a malformed name, regular expression or escape; lenient tokenizing
// turns the offending character into an invalid_character token instead (the constructor string
// parser uses it to find component boundaries in text that is not yet a well-formed pattern).
enum class TokenizePolicy { strict, lenient };

// The input must be valid UTF-8; token values are views into it.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view input,
                                                        TokenizePolicy policy);

// Whether c may stand in a group name (first: at its start), as in a JavaScript identifier.
bool is_valid_name_code_point(char32_t c, bool first);

// Decodes the code point at byte offset at of valid UTF-8 and advances at past it.
char32_t next_code_point(std::string_view s, std::size_t& at);

}  // namespace urlpattern

#pragma once

// Glob patterns over text: case-sensitive; "*" (and "**") matches any run of characters,
// "/" included; "?" matches one character (one UTF-8 code point); "[abc]", "[a-z]", "[!x]" and
// "[^x]" are bracket classes (a "]" right after the opening bracket or its negation is literal);
// a backslash makes the next character literal. A leading dot is an ordinary character.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace glob {

class Pattern {
 public:
  // Whether the whole text matches. Time grows at most with text length times pattern length,
  // however many stars the pattern has: no exponential backtracking.
  bool matches(std::string_view text) const;

  // The pattern as written.
  const std::string& text() const { return text_; }

 private:
  struct Range {
    char32_t first;
    char32_t last;
  };
  struct Token {
    enum class Kind { literal, any_one, star, bracket };
    explicit Token(Kind k, char32_t c = 0) : kind(k), literal(c) {}
    Kind kind;
    char32_t literal;
    bool negated = false;
    std::vector<Range> ranges;
  };

  friend std::expected<Pattern, std::string> compile(std::string_view text);
  std::string text_;
  std::vector<Token> tokens_;
};

// Compiles a pattern; an unclosed bracket, a reversed range such as "[z-a]" or a trailing lone
// backslash is an error that says what and where.
std::expected<Pattern, std::string> compile(std::string_view text);

}  // namespace glob

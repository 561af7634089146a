#include "lib/glob/glob.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct Case {
  const char* pattern;
  std::string text;
  bool matches;
};

TEST(Glob, MatchTable) {
  const Case cases[] = {
      // A pattern without wildcards matches itself only, case-sensitively.
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main ", false},
      {"main", "mainx", false},
      {"main", "mai", false},
      {"main", "", false},
      {"", "", true},
      {"", "a", false},
      // "*" runs across "/" and ":"; "**" is no different.
      {"mailto:*", "mailto:a@b", true},
      {"mailto:*", "mailto:", true},
      {"mailto:*", "MAILTO:a@b", false},
      {"https://*", "https://a/b/c", true},
      {"https://*", "http://a/b/c", false},
      {"https://**", "https://a/b/c", true},
      {"*", "", true},
      {"*/c", "a/b/c", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyyd", false},
      {"*ab", "aab", true},
      {"*aab", "aaab", true},
      {"*.txt", ".txt", true},
      // No special rule for a leading dot.
      {"*", ".hidden", true},
      {"?x", ".x", true},
      // "?" takes one code point, not one byte.
      {"?", "\xC3\xA9", true},
      {"??", "\xC3\xA9", false},
      {"caf?", "caf\xC3\xA9", true},
      {"?", "\xF0\x9F\x98\x80", true},
      // Bracket classes.
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[a-z]x", "qx", true},
      {"[a-z]", "Q", false},
      {"[!a-z]", "Q", true},
      {"[^a-z]", "q", false},
      {"[]a]", "]", true},
      {"[!]a]", "]", false},
      {"[!]a]", "b", true},
      {"[a-]", "-", true},
      {"[\\]]", "]", true},
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
      // Backslash makes the next character literal.
      {"\\*", "*", true},
      {"\\*", "x", false},
      {"a\\?", "a?", true},
      {"a\\?", "ab", false},
      {"\\[a]", "[a]", true},
      // Bytes that are not UTF-8 are single characters, equal to no pattern character.
      {"?", "\xFF", true},
      {"a*", "a\xFF\xFE", true},
      {"\xEF\xBF\xBD", "\xFF", false},
  };
  for (const Case& c : cases) {
    auto pattern = glob::compile(c.pattern);
    ASSERT_TRUE(pattern.has_value()) << c.pattern << ": " << pattern.error();
    EXPECT_EQ(pattern->matches(c.text), c.matches)
        << '"' << c.pattern << "\" on \"" << c.text << '"';
  }
}

TEST(Glob, InvalidPatternsFailToCompile) {
  // Each error says what is wrong and where it starts.
  const std::pair<const char*, const char*> invalid[] = {
      {"[abc", "unclosed bracket at offset 0"},    {"a[", "unclosed bracket at offset 1"},
      {"[]", "unclosed bracket at offset 0"},      {"[!]", "unclosed bracket at offset 0"},
      {"[z-a]", "reversed range at offset 1"},     {"[\xC3\xA9-a]", "reversed range at offset 1"},
      {"abc\\", "trailing backslash at offset 3"}, {"[a\\", "trailing backslash at offset 2"},
      {"\xFF", "invalid UTF-8 at offset 0"},
  };
  for (const auto& [text, error] : invalid) {
    auto pattern = glob::compile(text);
    ASSERT_FALSE(pattern.has_value()) << text;
    EXPECT_EQ(pattern.error(), error) << text;
  }
}

TEST(Glob, ManyStarsAgainstLongMismatchFinish) {
  // Naive backtracking needs exponential time here; the matcher must simply answer false.
  const std::string pattern = "a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  auto compiled = glob::compile(pattern);
  ASSERT_TRUE(compiled.has_value());
  EXPECT_FALSE(compiled->matches(std::string(100000, 'a')));
  EXPECT_TRUE(compiled->matches(std::string(100000, 'a') + "b"));
}

}  // namespace

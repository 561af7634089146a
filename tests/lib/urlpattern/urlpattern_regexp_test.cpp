// JavaScript's regular expressions inside patterns as PCRE2 runs them: Unicode property escapes
// by JavaScript's names, and named groups by JavaScript's names of any length.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lib/urlpattern/component.hpp"
#include "lib/urlpattern/urlpattern.hpp"

namespace {

using urlpattern::Component;

std::expected<std::string, std::string> as_written(std::string_view text) {
  return std::string(text);
}

std::expected<Component, std::string> group(std::string_view expression) {
  return Component::compile("(" + std::string(expression) + ")", as_written,
                            urlpattern::DEFAULT_OPTIONS);
}

struct MatchCase {
  std::string_view expression;
  std::vector<std::string_view> matching;
  std::vector<std::string_view> other;
};

void expect_matches(const MatchCase& c) {
  const auto component = group(c.expression);
  ASSERT_TRUE(component.has_value()) << c.expression << ": " << component.error();
  for (const std::string_view value : c.matching) {
    EXPECT_TRUE(component->match(value, nullptr)) << c.expression << " on " << value;
  }
  for (const std::string_view value : c.other) {
    EXPECT_FALSE(component->match(value, nullptr)) << c.expression << " on " << value;
  }
}

TEST(UrlPatternRegexp, PropertyEscapesTakeJavaScriptNames) {
  const MatchCase cases[] = {
      // General_Category values alone, long and short, the groupings included.
      {"\\p{Letter}", {"a", "\u00e9", "\u0416", "\u4e2d"}, {"1", "-", " "}},
      {"\\p{L}", {"a", "\u4e2d"}, {"1"}},
      {"\\p{Uppercase_Letter}", {"A", "\u0416"}, {"a", "\u0436"}},
      {"\\p{Lu}", {"A"}, {"a"}},
      {"\\p{Cased_Letter}", {"a", "A"}, {"\u4e2d", "1"}},
      {"\\p{LC}", {"a"}, {"\u4e2d"}},
      {"\\p{punct}", {"!", "\u3001"}, {"a"}},
      {"\\p{Decimal_Number}", {"7", "\u0667"}, {"a"}},
      // The same with the property named.
      {"\\p{gc=Lu}", {"A"}, {"a"}},
      {"\\p{General_Category=Lowercase_Letter}", {"a"}, {"A"}},
      // Scripts: "ー" (U+30FC) is Common, and in the extensions of Hiragana and Katakana.
      {"\\p{Script=Greek}", {"\u03b1", "\u03a9"}, {"a", "\u0436"}},
      {"\\p{sc=Grek}", {"\u03b1"}, {"a"}},
      {"\\p{sc=Hira}", {"\u3042"}, {"\u30fc"}},
      {"\\p{scx=Hira}", {"\u3042", "\u30fc"}, {"a"}},
      {"\\p{Script_Extensions=Katakana}", {"\u30a2", "\u30fc"}, {"\u3042"}},
      {"\\p{sc=Zinh}", {"\u0301"}, {"a"}},
      // Binary properties, JavaScript's own and Unicode's.
      {"\\p{Any}", {"a", "\U0010ffff", "\u0378"}, {}},
      {"\\p{ASCII}", {"~", "\x01"}, {"\u00e9"}},
      {"\\p{Assigned}", {"a", "\u4e2d"}, {"\u0378"}},
      {"\\p{Alphabetic}", {"a", "\u4e2d"}, {"1"}},
      {"\\p{Alpha}", {"a"}, {"1"}},
      {"\\p{White_Space}", {" ", "\u3000"}, {"a"}},
      {"\\p{Emoji_Presentation}", {"\U0001f600"}, {"a"}},
      // Negation, and properties inside classes.
      {"\\P{Lu}", {"a", "1"}, {"A"}},
      {"\\P{Any}", {}, {"a"}},
      {"[\\p{Lu}\\d]", {"A", "1"}, {"a"}},
      {"[^\\p{Lu}]", {"a"}, {"A"}},
      {"[\\P{Lu}]", {"a"}, {"A"}},
      {"[\\p{L}--\\p{ASCII}]", {"\u00e9"}, {"a", "1"}},
      {"[\\p{sc=Greek}&&\\p{Lu}]", {"\u03a9"}, {"\u03b1", "A"}},
  };
  for (const MatchCase& c : cases) expect_matches(c);
}

TEST(UrlPatternRegexp, PropertyEscapesJavaScriptRejectsAreErrorsNamingTheProperty) {
  struct Case {
    std::string_view expression;
    std::string_view error;
  };
  const Case cases[] = {
      // A script value alone, PCRE2's own names, names in the wrong case.
      {"\\p{Greek}", "unknown Unicode property 'Greek'"},
      {"\\p{Han}", "unknown Unicode property 'Han'"},
      {"\\p{Xan}", "unknown Unicode property 'Xan'"},
      {"\\p{lu}", "unknown Unicode property 'lu'"},
      {"\\p{letter}", "unknown Unicode property 'letter'"},
      {"\\p{Uppercase_letter}", "unknown Unicode property 'Uppercase_letter'"},
      // Values of the wrong property, properties JavaScript does not have.
      {"\\p{Script=Letter}", "unknown Unicode property 'Script=Letter'"},
      {"\\p{gc=Greek}", "unknown Unicode property 'gc=Greek'"},
      {"\\p{sc=Latf}", "unknown Unicode property 'sc=Latf'"},  // a script without characters
      {"\\p{Block=Basic_Latin}", "unknown Unicode property 'Block=Basic_Latin'"},
      {"\\P{Hyphen}", "unknown Unicode property 'Hyphen'"},
      {"\\p{Alphabetic=Yes}", "unknown Unicode property 'Alphabetic=Yes'"},
      {"\\p{}", "unknown Unicode property ''"},
      // Properties of strings, which a PCRE2 class cannot hold.
      {"\\p{RGI_Emoji}", "the property of strings 'RGI_Emoji' is not supported"},
      {"[\\p{Basic_Emoji}]", "the property of strings 'Basic_Emoji' is not supported"},
      // Not a property escape at all.
      {"\\p{L&}", "invalid property escape"},
      {"\\pL", "invalid property escape"},
  };
  for (const Case& c : cases) {
    const auto component = group(c.expression);
    ASSERT_FALSE(component.has_value()) << c.expression;
    EXPECT_TRUE(component.error().ends_with(": " + std::string(c.error)))
        << c.expression << ": " << component.error();
  }
}

TEST(UrlPatternRegexp, GroupNamesOfAnyLengthAndSpelling) {
  const std::string long_name(80, 'x');
  const std::string long_group = "(?<" + long_name + ">a)\\k<" + long_name + ">";
  const MatchCase cases[] = {
      {long_group, {"aa"}, {"a", "ab"}},
      {"(?<$x>a)\\k<$x>", {"aa"}, {"ab"}},
      // One name, spelled with and without escapes.
      {"(?<\\u{e9}t\\u00e9>b)\\k<\\u00e9t\\u{e9}>", {"bb"}, {"b"}},
      {"(?<\\u0061>c)\\k<a>", {"cc"}, {"c"}},
      // A reference before its group matches the empty text, as in JavaScript.
      {"\\k<later>(?<later>d)", {"d"}, {"dd"}},
  };
  for (const MatchCase& c : cases) expect_matches(c);

  // A name that is not one, or not closed (which once gave an empty error text).
  for (const std::string_view invalid : {"(?<1a>x)", "(?<>x)", "(?<a-b>x)", "(?<a\\x41>x)",
                                         "(?<\\ud800>x)", "(?<ab)", "(?<ab>x)\\k<ab"}) {
    const auto component = group(invalid);
    ASSERT_FALSE(component.has_value()) << invalid;
    EXPECT_TRUE(component.error().ends_with(": invalid group name")) << component.error();
  }
  EXPECT_FALSE(group("(?<a>x)\\k<b>").has_value());  // no group of that name
  // Two groups of one name in one component, as JavaScript rejects them.
  EXPECT_FALSE(Component::compile("((?<n>a))/((?<n>b))", as_written, urlpattern::PATHNAME_OPTIONS)
                   .has_value());
}

// The groups of a match are named after the pattern's parts, whatever the names of the groups
// inside their expressions.
TEST(UrlPatternRegexp, ResultsKeepThePartNames) {
  const std::string inner(40, 'd');
  const std::string part = "the_identifier_of_the_item_in_the_catalogue";
  auto pattern = urlpattern::UrlPattern::create(urlpattern::UrlPatternInit{
      .pathname = "/:" + part + "((?<" + inner + ">\\d+)-\\k<" + inner + ">)"});
  ASSERT_TRUE(pattern.has_value()) << pattern.error();
  const auto result = pattern->exec("https://example.com/12-12");
  ASSERT_TRUE(result.has_value());
  using Groups = std::vector<std::pair<std::string, std::optional<std::string>>>;
  EXPECT_EQ(result->pathname.groups, (Groups{{part, "12-12"}}));
  EXPECT_FALSE(pattern->test("https://example.com/12-13"));
}

}  // namespace

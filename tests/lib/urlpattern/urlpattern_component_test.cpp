// Components that match by comparison (fixed text, alone or around one full wildcard) must give
// the answers and groups of the regular expression they stand for.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lib/urlpattern/component.hpp"

namespace {

using urlpattern::Component;
using urlpattern::Options;
using Groups = std::vector<std::optional<std::string>>;

// Passed to Component::compile as its text callback; it returns its input unchanged and never
// fails.
std::expected<std::string, std::string> as_written(std::string_view text) {
  return std::string(text);
}

// If compilation fails, EXPECT_TRUE records the failure and value() then throws
// std::bad_expected_access, which ends the test.
Component compiled(std::string_view pattern, const Options& options) {
  auto component = Component::compile(pattern, as_written, options);
  EXPECT_TRUE(component.has_value()) << pattern << ": " << component.error();
  return std::move(component).value();
}

TEST(UrlPatternComponent, WildcardAnswersAsItsExpression) {
  // The third field turns on case-insensitive matching, as the KELVIN SIGN test below relies on.
  constexpr Options CASELESS{"", "", true};
  struct Pair {
    std::string_view plain;
    std::string_view expression;  // the same language, spelled so that PCRE2 matches it
    Options options;
  };
  // Each expression spells the same language in a form that needs the regular-expression engine,
  // so it serves as the reference for the comparison path.
  const Pair pairs[] = {
      {"*", "((?:.)*)", urlpattern::DEFAULT_OPTIONS},
      {"*", "((?:.)*)", CASELESS},
      {"/*", "/((?:.)*)", urlpattern::PATHNAME_OPTIONS},
      {"/docs/*.html", "/docs/((?:.)*).html", urlpattern::PATHNAME_OPTIONS},
      {"/:rest(.*)", "/:rest((?:.)*)", urlpattern::PATHNAME_OPTIONS},
  };
  // The values probe line terminators, U+2028, ill-formed UTF-8 (a lone 0xFF, a surrogate, an
  // overlong), a four-byte character and an embedded NUL, whose explicit length of 12 keeps it.
  const std::string_view values[] = {
      "",
      "/",
      "ABC",
      "/docs/",
      "/docs/.html",
      "/docs.html",
      "/docs/a.html",
      "/docs/a/b.html?x",
      "/docs/a.htm",
      "x/docs/a.html",
      "/docs/a\nb.html",
      "/docs/a\rb.html",
      "/docs/a\xE2\x80\xA8.html",     // U+2028
      "/docs/\xEF\xBF\xBD.html",      // U+FFFD as itself
      "/docs/\xFF.html",              // not UTF-8
      "/docs/\xED\xA0\x80.html",      // an encoded surrogate
      "/docs/\xC0\xAF.html",          // an overlong '/'
      "/docs/\xF0\x9F\x98\x80.html",  // U+1F600
      std::string_view("/docs/\0.html", 12),
  };
  for (const Pair& pair : pairs) {
    const Component plain = compiled(pair.plain, pair.options);
    const Component expression = compiled(pair.expression, pair.options);
    // The group names must match first, or the groups compared below would be listed under
    // different names.
    ASSERT_EQ(plain.group_names(), expression.group_names()) << pair.plain;
    for (const std::string_view value : values) {
      Groups plain_groups;
      Groups expression_groups;
      // The plain component must agree with the expression on every value, and also on its groups
      // when it matches.
      const bool matched = expression.match(value, &expression_groups);
      EXPECT_EQ(plain.match(value, &plain_groups), matched) << pair.plain << " on " << value;
      if (matched) {
        EXPECT_EQ(plain_groups, expression_groups) << pair.plain << " on " << value;
      }
    }
  }
}

TEST(UrlPatternComponent, FixedTextIsExactUnlessCaseIsIgnored) {
  const Component fixed = compiled("/a/b", urlpattern::PATHNAME_OPTIONS);
  // The groups vector starts with a stale entry, so a match must clear it even though fixed text
  // has no groups.
  Groups groups{std::string("stale")};
  EXPECT_TRUE(fixed.match("/a/b", &groups));
  EXPECT_TRUE(groups.empty());
  // Fixed text must cover the whole value: no prefix, no extension and no difference in case under
  // pathname options.
  for (std::string_view value : {"", "/a", "/a/b/", "/A/b", "x/a/b"}) {
    EXPECT_FALSE(fixed.match(value, nullptr)) << value;
  }
  // An empty pattern matches only the empty value.
  EXPECT_TRUE(compiled("", urlpattern::DEFAULT_OPTIONS).match("", nullptr));
  EXPECT_FALSE(compiled("", urlpattern::DEFAULT_OPTIONS).match("a", nullptr));

  // Ignoring case folds as Unicode does: "k" also matches U+212A KELVIN SIGN.
  const Component caseless = compiled("k", Options{"", "", true});
  for (std::string_view value : {"k", "K", "\xE2\x84\xAA"}) {
    EXPECT_TRUE(caseless.match(value, nullptr)) << value;
  }
  // Case folding does not change length rules: "k" still matches exactly one character.
  EXPECT_FALSE(caseless.match("kk", nullptr));
}

}  // namespace

// The split-then-compile path: a constructor string parsed into its components without
// compiling, changed, then compiled from the dictionary.

#include <gtest/gtest.h>

#include "lib/urlpattern/urlpattern.hpp"

namespace {

using urlpattern::UrlPattern;
using urlpattern::UrlPatternInit;

TEST(UrlPatternApi, ParseKeepsAbsentComponentsAbsent) {
  auto init = urlpattern::parse_constructor_string("http://127.0.0.1:5174/*");
  ASSERT_TRUE(init.has_value()) << init.error();
  EXPECT_EQ(*init,
            (UrlPatternInit{
                .protocol = "http", .hostname = "127.0.0.1", .port = "5174", .pathname = "/*"}));

  // No path at all, and the port defaults to "" (the scheme's default port).
  init = urlpattern::parse_constructor_string("https://example.com");
  ASSERT_TRUE(init.has_value()) << init.error();
  EXPECT_EQ(*init, (UrlPatternInit{.protocol = "https", .hostname = "example.com", .port = ""}));

  // A relative pattern needs a base URL, which the result then carries.
  EXPECT_FALSE(urlpattern::parse_constructor_string("/admin/*").has_value());
  init = urlpattern::parse_constructor_string("/admin/*", "https://example.com/a");
  ASSERT_TRUE(init.has_value()) << init.error();
  EXPECT_EQ(*init, (UrlPatternInit{.pathname = "/admin/*", .base_url = "https://example.com/a"}));
}

TEST(UrlPatternApi, CompileChangedDictionary) {
  auto init = urlpattern::parse_constructor_string("http://127.0.0.1:5174/");
  ASSERT_TRUE(init.has_value()) << init.error();
  init->search = "*";
  auto pattern = UrlPattern::create(*init);
  ASSERT_TRUE(pattern.has_value()) << pattern.error();
  EXPECT_TRUE(pattern->test("http://127.0.0.1:5174/?x=1#top"));
  EXPECT_FALSE(pattern->test("http://127.0.0.1:5174/a"));
  EXPECT_FALSE(pattern->has_regexp_groups());

  auto with_regexp = UrlPattern::create("https://example.com/:id(\\d+)");
  ASSERT_TRUE(with_regexp.has_value()) << with_regexp.error();
  EXPECT_TRUE(with_regexp->has_regexp_groups());
}

// A regular-expression group whose class is left open, at any point of the class, is an error
// value naming the fault.
TEST(UrlPatternApi, UnclosedClassInAGroupIsAnError) {
  for (const char* text : {"http://a/([)", "http://a/(a[)", "http://a/([^)", "http://a/([[)",
                           "http://a/([a-)", "http://a/([a&&)", "http://a/([a--)"}) {
    auto pattern = UrlPattern::create(text);
    ASSERT_FALSE(pattern.has_value()) << text;
    EXPECT_TRUE(pattern.error().ends_with("a class is not closed")) << pattern.error();
  }
}

// A pathname piece whose ".." removes the marker put before it leaves nothing to cut: an error
// value, for a pattern and for a dictionary to test alike.
TEST(UrlPatternApi, PathnamePieceThatClimbsOutOfItselfIsAnError) {
  for (const char* pathname : {"\\\\..", "a\\\\..", "/:x\\\\.."}) {
    auto pattern = UrlPattern::create(UrlPatternInit{.protocol = "https", .pathname = pathname});
    ASSERT_FALSE(pattern.has_value()) << pathname;
    EXPECT_TRUE(pattern.error().starts_with("invalid pathname pattern")) << pattern.error();
  }
  auto any = UrlPattern::create(UrlPatternInit{});
  ASSERT_TRUE(any.has_value()) << any.error();
  EXPECT_FALSE(any->test(UrlPatternInit{.protocol = "https", .pathname = "\\.."}));
}

}  // namespace

// Very long inputs must end in an answer, never in a crash or a runaway match.

#include <gtest/gtest.h>

#include <string>

#include "lib/urlpattern/urlpattern.hpp"

namespace {

using urlpattern::UrlPattern;

std::string many_segments(std::size_t n) {
  std::string url = "http://127.0.0.1:5174";
  url.reserve(url.size() + 2 * n);
  for (std::size_t i = 0; i < n; ++i) url += "/a";
  return url;
}

TEST(UrlPatternLimits, LongInputsGetAnAnswer) {
  auto origin = UrlPattern::create("http://127.0.0.1:5174/*");
  ASSERT_TRUE(origin.has_value()) << origin.error();
  const std::string segments = many_segments(100'000);
  EXPECT_TRUE(origin->test("http://127.0.0.1:5174/" + std::string(1 << 20, 'a')));
  EXPECT_TRUE(origin->test(segments));

  // One backtracking point per segment: deep, but within the limits.
  auto repeated = UrlPattern::create("http://127.0.0.1:5174/:segment+");
  ASSERT_TRUE(repeated.has_value()) << repeated.error();
  EXPECT_TRUE(repeated->test(segments));

  // Nested repetition that backtracks exponentially on a near miss: the match limit ends it,
  // and hitting a limit counts as no match.
  urlpattern::UrlPatternInit init;
  init.pathname = "/:x((?:a+)+)b";
  auto nested = UrlPattern::create(init);
  ASSERT_TRUE(nested.has_value()) << nested.error();
  EXPECT_FALSE(nested->test("http://example.com/" + std::string(64, 'a')));
}

}  // namespace

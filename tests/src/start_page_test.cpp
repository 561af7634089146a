/*
 * Reads the start page from the embedded asset table and checks two things: its link and its
 * script redirect both name the built-in launch address and no other address, and it is UTF-8 text
 * with line feeds only, a Japanese language tag and a fixed status line.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/launch_defaults.hpp"
#include "src/assets/embedded_assets.hpp"

namespace {

std::string embedded_start_page() {
  const auto page = korvane::embedded_asset_table().get("/index.html");
  EXPECT_TRUE(page.has_value());
  // A missing page is recorded as a failed expectation, and the tests then go on with empty text,
  // so their own checks fail too instead of the helper crashing.
  return page ? std::string(page->begin(), page->end()) : std::string();
}

std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  // Each search starts one place after the last match, so overlapping matches are counted as well:
  // "aa" in "aaa" counts 2.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The link and the redirect go to the built-in launch address, and to nothing else.
TEST(StartPage, NamesOnlyTheDefaultLaunchAddress) {
  const std::string page = embedded_start_page();
  const std::string url(korvane::DEFAULT_LAUNCH_URL);
  EXPECT_NE(page.find("<a href=\"" + url + "\">ブラウザで開く</a>"), std::string::npos);
  EXPECT_NE(page.find("location.replace(\"" + url + "\");"), std::string::npos);
  EXPECT_EQ(occurrences(page, url), 2u);
  // With the launch address already counted exactly twice, exactly two "://" in the whole page
  // means no other address with a scheme appears, provided the launch address holds one "://"
  // itself.
  EXPECT_EQ(occurrences(page, "://"), 2u);
}

TEST(StartPage, IsPlainUtf8WithLineFeeds) {
  const std::string page = embedded_start_page();
  EXPECT_TRUE(page.starts_with("<!doctype html>\n<html lang=\"ja\">\n"));
  EXPECT_TRUE(page.ends_with("</html>\n"));
  EXPECT_EQ(page.find('\r'), std::string::npos);
  EXPECT_NE(page.find("<p>Korvane を起動しています\u2026</p>"), std::string::npos);
}

}  // namespace

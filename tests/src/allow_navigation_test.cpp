/*
 * Checks allow_navigation over a table of parsed URLs: about, blob, data, http, https and shellkit
 * targets proceed, while file, mailto, tel, javascript and ftp targets are refused.
 */
#include <gtest/gtest.h>

#include "src/lib/main_window.hpp"

namespace korvane {
namespace {

TEST(AllowNavigation, ProceedsOnlyToTheAllowedSchemes) {
  struct Case {
    const char* target;
    bool proceeds;
  };
  const Case cases[] = {
      {"about:blank", true},
      {"blob:http://127.0.0.1:5174/0b7e1c3a-5d0b-4c1e-9a1f-3f0c2f4d5e6a", true},
      {"data:text/html,<p>x</p>", true},
      {"http://127.0.0.1:5174/", true},
      {"https://app.korvane.example/chat", true},
      {"shellkit://localhost/index.html", true},
      {"file:///etc/passwd", false},
      {"mailto:someone@example.com", false},
      {"tel:+81312345678", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
  };
  for (const Case& c : cases) {
    auto target = url::parse(c.target);
    // ASSERT stops the test when a target fails to parse, so a typo in the table is not counted as
    // a refusal.
    ASSERT_TRUE(target) << c.target;
    EXPECT_EQ(allow_navigation(*target), c.proceeds) << c.target;
  }
}

}  // namespace
}  // namespace korvane

#include "src/lib/launch_url.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string refusal = "許可されていない起動 URL です: ";

// Each case sets (or unsets) the variable, then resolves the launch address: either the
// serialized address the window receives, or the refusal text.
TEST(LaunchUrl, ResolvesTheAddressFromTheEnvironment) {
  struct Case {
    std::optional<std::string> variable;
    std::optional<std::string> admitted_href;  // none: refused
  };
  const std::vector<Case> cases = {
      {std::nullopt, "https://app.korvane.example/"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"  http://127.0.0.1:5174/app  ", "http://127.0.0.1:5174/app"},
      {"  ftp://example.com/ ", std::nullopt},
      {"HTTPS://Example.COM", "https://example.com/"},
      {"shellkit://localhost/", "shellkit://localhost/"},
      {"about:blank", "about:blank"},
      {"data:text/html,<p>hi</p>", "data:text/html,<p>hi</p>"},
      {"blob:https://example.com/0b1c", "blob:https://example.com/0b1c"},
      {"file:///etc/passwd", std::nullopt},
      {"ftp://example.com/", std::nullopt},
      {"ws://example.com/", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"/index.html", std::nullopt},
      {"é", std::nullopt},  // valid UTF-8 is used as it is
      // Not valid UTF-8: a stray continuation byte, an overlong '/', a surrogate.
      {"https://example.com/\xff", "https://app.korvane.example/"},
      {"\xc0\xaf", "https://app.korvane.example/"},
      {"\xed\xa0\x80", "https://app.korvane.example/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable.value_or("(unset)"));
    if (c.variable) {
      ASSERT_EQ(setenv(korvane::KORVANE_DESKTOP_URL, c.variable->c_str(), 1), 0);
    } else {
      ASSERT_EQ(unsetenv(korvane::KORVANE_DESKTOP_URL), 0);
    }
    const auto resolved = korvane::resolve_launch_url();
    if (c.admitted_href) {
      ASSERT_TRUE(resolved.has_value()) << resolved.error();
      EXPECT_EQ(resolved->href(), *c.admitted_href);
      EXPECT_TRUE(korvane::is_allowed_url(korvane::read_launch_address()));
    } else {
      ASSERT_FALSE(resolved.has_value()) << resolved->href();
      EXPECT_EQ(resolved.error(), refusal + *c.variable);
      EXPECT_FALSE(korvane::is_allowed_url(*c.variable));
    }
  }
  unsetenv(korvane::KORVANE_DESKTOP_URL);
}

}  // namespace

/*
 * Checks that semver::parse splits a version text into numeric major, minor and patch plus
 * dot-separated pre-release and build identifiers. It also checks that semver::to_string writes a
 * parsed Version back to exactly the text it came from. Rejected texts must give an error of the
 * form invalid version "text": fault. The table tests loop under SCOPED_TRACE so that a failing
 * assertion names its input.
 */
#include "lib/semver/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A lone 0 is accepted as a major version; a zero is only rejected when more digits follow it, as
// 01.2.3 below shows.
TEST(Semver, ParsesPlainVersionAndPrintsItBack) {
  const auto v = semver::parse("0.1.1");
  ASSERT_TRUE(v.has_value()) << v.error();
  EXPECT_EQ(v->major, 0u);
  EXPECT_EQ(v->minor, 1u);
  EXPECT_EQ(v->patch, 1u);
  EXPECT_TRUE(v->pre_release.empty());
  EXPECT_TRUE(v->build.empty());
  EXPECT_EQ(semver::to_string(*v), "0.1.1");
}

TEST(Semver, ValidTextsParseIntoTheirPartsAndRoundTrip) {
  struct Case {
    std::string text;
    semver::Version expected;
  };
  // Identifiers stay strings even when numeric ("92"). Alphanumeric ones may start with zeros
  // ("0a", "00a") or be all hyphens ("--"). The last case puts 2^64 - 1, the largest 64-bit
  // unsigned value, in both major and patch.
  const std::vector<Case> cases = {
      {"1.0.0-alpha", {1, 0, 0, {"alpha"}, {}}},
      {"1.0.0-alpha.1", {1, 0, 0, {"alpha", "1"}, {}}},
      {"1.0.0-0.3.7", {1, 0, 0, {"0", "3", "7"}, {}}},
      {"1.0.0-x.7.z.92", {1, 0, 0, {"x", "7", "z", "92"}, {}}},
      {"1.0.0-x-y-z.--", {1, 0, 0, {"x-y-z", "--"}, {}}},
      {"1.0.0-0a.00a", {1, 0, 0, {"0a", "00a"}, {}}},
      {"1.0.0+20130313144700", {1, 0, 0, {}, {"20130313144700"}}},
      {"1.0.0+001.exp-sha.5114f85", {1, 0, 0, {}, {"001", "exp-sha", "5114f85"}}},
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, {"beta"}, {"exp", "sha", "5114f85"}}},
      {"10.20.30", {10, 20, 30, {}, {}}},
      {"18446744073709551615.0.18446744073709551615",
       {18446744073709551615u, 0, 18446744073709551615u, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = semver::parse(c.text);
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(*v, c.expected);
    // The round trip shows that to_string joins identifiers with dots, writes "-" before the
    // pre-release and "+" before the build, and adds neither when its list is empty.
    EXPECT_EQ(semver::to_string(*v), c.text);
  }
}

TEST(Semver, InvalidTextsGiveAnErrorNamingTheFault) {
  struct Case {
    std::string text;
    std::string fault;
  };
  // Offsets are 0-based byte indexes into the whole text: in "1.2.3-a..b" the empty identifier
  // sits at 8, right after the second dot. Printable bytes are quoted, while a space or a
  // non-ASCII byte is shown in hex, such as 0xc3, the first byte of é's UTF-8.
  // 18446744073709551616 is one past the 64-bit maximum.
  const std::vector<Case> cases = {
      {"", "the major version is missing"},
      {"1", "the minor version is missing"},
      {"1.2", "the patch version is missing"},
      {"1.2.", "the patch version is missing"},
      {"01.2.3", "leading zero in the major version"},
      {"1.02.3", "leading zero in the minor version"},
      {"1.2.03", "leading zero in the patch version"},
      {"18446744073709551616.0.0", "the major version does not fit in 64 bits"},
      {"1.99999999999999999999.0", "the minor version does not fit in 64 bits"},
      {"1.2.3-", "empty pre-release identifier at offset 6"},
      {"1.2.3-a..b", "empty pre-release identifier at offset 8"},
      {"1.2.3-+b", "empty pre-release identifier at offset 6"},
      {"1.2.3+", "empty build identifier at offset 6"},
      {"1.2.3+a.", "empty build identifier at offset 8"},
      {"1.2.3-01", "leading zero in the numeric pre-release identifier \"01\""},
      {"v1.2.3", "unexpected 'v' at offset 0"},
      {" 1.2.3", "unexpected byte 0x20 at offset 0"},
      {"1.2.3 ", "unexpected byte 0x20 at offset 5"},
      {"1.x.3", "unexpected 'x' at offset 2"},
      {"1.2.3.4", "unexpected '.' at offset 5"},
      {"1.2.3-a_b", "unexpected '_' at offset 7"},
      {"1.2.3+a+b", "unexpected '+' at offset 7"},
      {"1.2.3-\xc3\xa9", "unexpected byte 0xc3 at offset 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto v = semver::parse(c.text);
    // The streamed message is built only when the assertion fails, that is when v holds a value,
    // so *v is valid there.
    ASSERT_FALSE(v.has_value()) << semver::to_string(*v);
    EXPECT_EQ(v.error(), "invalid version \"" + c.text + "\": " + c.fault);
  }
}

}  // namespace

#include "lib/utf/utf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utf {
namespace {

using namespace std::string_literals;

// Decoding, repairing and validating agree: each maximal broken subpart becomes one U+FFFD.
TEST(Utf, Utf8DecodingReplacesEachBrokenSequence) {
  const std::vector<std::pair<std::string, std::u32string>> cases{
      {"a\xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80", U"a\u00E9\u3000\U0001F600"},
      {"\xC0\x80", U"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82"
       "A",
       U"\uFFFDA"},             // cut short, next byte kept
      {"\xE2\x82", U"\uFFFD"},  // cut short at the end
      {"\x80\xFF", U"\uFFFD\uFFFD"},
      {"nul\0x"s, U"nul\0x"s},
      {"\xEF\xBF\xBD", U"\uFFFD"},  // a real U+FFFD is valid text
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(utf8_to_utf32(bytes), text) << bytes;
    EXPECT_EQ(to_valid_utf8(bytes), utf32_to_utf8(text)) << bytes;
    EXPECT_EQ(is_valid_utf8(bytes), to_valid_utf8(bytes) == bytes) << bytes;
  }
}

TEST(Utf, EncodersRoundTripAndReplaceNonScalars) {
  const std::u32string text = U"C:\\Program Files\\\u00E9\u3000\U0001F600";
  EXPECT_EQ(utf8_to_utf32(utf32_to_utf8(text)), text);
  EXPECT_EQ(utf16_to_utf32(utf32_to_utf16(text)), text);
  EXPECT_EQ(utf32_to_utf16(U"\U0001F600"), u"\xD83D\xDE00");
  const std::u32string bad{char32_t{0xD800}, char32_t{0x110000}};
  EXPECT_EQ(utf32_to_utf8(bad), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(utf32_to_utf16(bad), u"\uFFFD\uFFFD");
}

TEST(Utf, Utf16DecodingReplacesUnpairedSurrogates) {
  const std::u16string units{u'a',
                             char16_t{0xD83D},
                             u'b',
                             char16_t{0xDE00},
                             char16_t{0xD83D},
                             char16_t{0xDE00},
                             char16_t{0xDBFF}};
  EXPECT_EQ(utf16_to_utf32(units), U"a\uFFFDb\uFFFD\U0001F600\uFFFD");
}

}  // namespace
}  // namespace utf

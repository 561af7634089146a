// Domains through the host parser: the Unicode 17.0 IDNA and normalisation tables, the validity
// criteria, the "xn--" labels and Punycode's limits.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lib/url/punycode.hpp"
#include "lib/url/url.hpp"

namespace {

struct DomainCase {
  const char* what;
  std::string input;
  std::optional<std::string> host;  // nullopt: failure
};

TEST(UrlIdna, DomainsMapAndValidateByTheCurrentTables) {
  const std::string a_run(10600, 'a');
  const DomainCase cases[] = {
      // Mapped since Unicode 15.1/16.0 (ICU 72 rejected them or mapped them otherwise).
      {"Georgian capitals", "\u10A0\u10C5.ge", "xn--rkj0d.ge"},
      {"U+04C0", "\u04C0", "xn--s5a"},
      {"U+2132", "\u2132", "xn--73g"},
      {"U+2183", "\u2183", "xn--r5g"},
      {"capital sharp s maps to sharp s", "FA\u1E9E.de", "xn--fa-hia.de"},
      {"CJK compatibility ideograph", "\U0002F868", "xn--snl"},
      // Ignored since Unicode 15.1/16.0.
      {"U+115F", "a\u115Fb", "ab"},
      {"U+1160", "a\u1160b", "ab"},
      {"U+17B4", "a\u17B4b", "ab"},
      {"U+180E", "a\u180Eb", "ab"},
      {"U+206B", "a\u206Bb", "ab"},
      {"U+FFA0", "a\uFFA0b", "ab"},
      // Assigned after Unicode 15.
      {"Todhri (16.0)", "\U000105C0", "xn--4u8c"},
      {"Tolong Siki (17.0)", "\U00011DB0", "xn--7u3d"},
      // Other classes.
      {"mapped to ASCII, ideographic full stop", "\uFF25\uFF38\uFF21\uFF2D\uFF30\uFF2C\uFF25\uFF0E"
                                                 "\uFF43\uFF4F\uFF4D",
       "example.com"},
      {"U+3002 separates labels", "\u00E9\u3002com", "xn--9ca.com"},
      {"deviation sharp s stays", "\u00DF", "xn--zca"},
      {"deviation final sigma stays", "\u03C2", "xn--3xa"},
      {"disallowed", "a\uFFFDb", std::nullopt},
      {"label starting with a mark", "\u0301a", std::nullopt},
      {"marks out of canonical order", "a\u0301\u0316", "xn--1ca44i"},
      // NFC of Unicode 17.0: composites new in 16.0, a 16.0 mark out of canonical order, and
      // an "xn--" label that decodes to text that is not NFC.
      {"Todhri composite", "a\U000105D2\u0307", "xn--a-jh3i"},
      {"Todhri composite, composed", "a\U000105C9", "xn--a-jh3i"},
      {"Tulu-Tigalari composite", "a\U00011382\U000113C9", "xn--a-c78i"},
      {"Gurung Khema composite", "a\U0001611E\U0001611E", "xn--a-rn1m"},
      {"Kirat Rai composite", "a\U00016D63\U00016D67", "xn--a-fs6m"},
      {"Tulu-Tigalari mark before an older one", "a\U000113D0\u07EE", "xn--a-zdd7486r"},
      {"Tulu-Tigalari mark after an older one", "a\u07EE\U000113D0", "xn--a-zdd7486r"},
      {"xn-- label decoding to text not in NFC", "xn--rsa1363k.\u00E9", std::nullopt},
      {"xn-- label of the Todhri composite", "xn--a-jh3i.\u00E9", "xn--a-jh3i.xn--9ca"},
      // "xn--" labels of a non-ASCII domain are decoded and validated.
      {"valid xn-- label", "xn--nxa.\u00E9", "xn--nxa.xn--9ca"},
      {"xn-- label in upper case", "XN--NXA.\u00E9", "xn--nxa.xn--9ca"},
      {"xn-- label decoding to U+0080", "xn--a.\u00E9", std::nullopt},
      {"xn-- label decoding to a lone joiner", "xn--1ug.\u00E9", std::nullopt},
      {"xn-- label decoding to U+FFFD", "xn--zn7c.\u00E9", std::nullopt},
      {"xn-- label decoding to nothing", "xn--.\u00E9", std::nullopt},
      {"xn-- label decoding to ASCII", "xn--abc-.\u00E9", std::nullopt},
      {"xn-- label decoding to an xn-- label", "xn--xn---epa.\u00E9", std::nullopt},
      {"xn-- label with a non-ASCII code point", "xn--\u00E9.com", std::nullopt},
      // An ASCII domain is only lowercased, its invalid "xn--" labels included.
      {"ASCII, invalid xn-- label", "xn--a", "xn--a"},
      {"ASCII, invalid then valid xn-- label", "xn--a.XN--NXA", "xn--a.xn--nxa"},
      {"ASCII, xn-- label of a joiner", "xn--1ug.example", "xn--1ug.example"},
      {"ASCII, xn-- label of U+FFFD", "xn--zn7c.com", "xn--zn7c.com"},
      // Bidi rule, in a domain with a right-to-left label.
      {"RTL label", "\u05D0\u05D1", "xn--4dbc"},
      {"LTR and RTL labels", "a.\u05D0", "a.xn--4db"},
      {"label starting with a digit beside an RTL label", "1.\u05D0", std::nullopt},
      {"RTL label with an LTR letter", "\u05D0a", std::nullopt},
      {"RTL label ending in an Arabic digit", "\u0627\u0661", "xn--mgb0j"},
      {"RTL label with Arabic and European digits", "\u0627\u06611", std::nullopt},
      // ContextJ rules for the joiners.
      {"ZWNJ after a virama", "\u0915\u094D\u200C\u0937", "xn--11b2ezcs70k"},
      {"ZWNJ between dual-joining letters", "\u0628\u200C\u0628", "xn--ngba799q"},
      {"ZWNJ between Latin letters", "a\u200Cb", std::nullopt},
      {"ZWJ after a virama", "\u0915\u094D\u200D", "xn--11b6iy14e"},
      {"ZWJ between Latin letters", "a\u200Db", std::nullopt},
      // Punycode overflow: decoding, and encoding a long label before a high code point.
      {"xn-- label that overflows", "\u00E9.xn--99999999999", std::nullopt},
      {"long label just within the limit", a_run + "\U0003134A", "xn--" + a_run + "-xm96145o"},
      {"long label past the limit", a_run + std::string(100, 'a') + "\U0003134A", std::nullopt},
  };
  for (const DomainCase& c : cases) {
    const auto parsed = url::parse_host(c.input, false);
    if (c.host) {
      EXPECT_EQ(parsed ? *parsed : "failure: " + parsed.error(), *c.host) << c.what;
    } else {
      EXPECT_FALSE(parsed.has_value()) << c.what << ": " << parsed.value_or("");
    }
  }
}

TEST(UrlPunycode, EncodesAndDecodesTheSamplesOfRfc3492) {
  const std::pair<std::u32string, std::string> samples[] = {
      {U"他们为什么不说中文", "ihqwcrb4cv8a8dqg056pqjye"},
      {U"3年B組金八先生", "3B-ww4c5e180e575a65lsy2b"},
      {U"MajiでKoiする5秒前", "MajiKoi5-783gue6qz075azm5e"},
      {U"Pročprostěnemluvíčesky", "Proprostnemluvesky-uyb24dma41a"},
      {U"-> $1.00 <-", "-> $1.00 <--"},
  };
  for (const auto& [text, encoded] : samples) {
    EXPECT_EQ(url::punycode::encode(text), encoded);
    EXPECT_EQ(url::punycode::decode(encoded), text) << encoded;
  }
  // Not Punycode: a digit sequence cut short, a character that is no digit, an overflow, a
  // value past U+10FFFF, and a delimiter with no basic code point before it.
  for (const char* input : {"a9", "ab!", "99999999999", "zzzzzzzzz0", "-abc"}) {
    EXPECT_EQ(url::punycode::decode(input), std::nullopt) << input;
  }
}

}  // namespace

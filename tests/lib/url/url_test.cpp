// What the conformance suite leaves out: state overrides, the host parser on its own, the
// percent-encode sets, and input that is not UTF-8.

#include "lib/url/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using url::EncodeSet;
using url::State;

// The href is checked even when ok is false, so a failed override must leave the URL exactly as it
// was.
struct OverrideCase {
  std::string_view start;
  State state;
  std::string_view input;
  std::string_view href;  // after the call
  bool ok;
};

// Cases include a port of 80 on http, which is the default and is dropped from href, and text
// after the port such as "/x", which is ignored. A hostname carrying a port is rejected, while
// State::host accepts one. In the last scheme case, switching https:80 to http makes 80 the
// default, so it disappears.
TEST(UrlStateOverride, UpdatesTheUrlAsTheSettersDo) {
  const OverrideCase cases[] = {
      {"http://example.com/", State::port, "8080", "http://example.com:8080/", true},
      {"http://example.com:8080/", State::port, "80", "http://example.com/", true},
      {"http://example.com/", State::port, "8080/x", "http://example.com:8080/", true},
      {"http://example.com/", State::port, "99999", "http://example.com/", false},
      {"http://example.com/", State::port, "x", "http://example.com/", false},
      {"http://example.com/", State::hostname, "EXAMPLE.org", "http://example.org/", true},
      {"http://example.com/", State::hostname, "example.org:81", "http://example.com/", false},
      {"http://example.com/", State::hostname, "", "http://example.com/", false},
      {"http://example.com/", State::host, "example.org:81", "http://example.org:81/", true},
      {"file:///tmp", State::hostname, "localhost", "file:///tmp", true},
      {"http://example.com/", State::scheme_start, "wss:", "wss://example.com/", true},
      // Special and non-special schemes do not swap: an early return, not a failure.
      {"http://example.com/", State::scheme_start, "foo:", "http://example.com/", true},
      {"https://example.com:80/", State::scheme_start, "http:", "http://example.com/", true},
      {"http://example.com/a", State::path_start, "/x/../y z", "http://example.com/y%20z", true},
      {"foo://h/a", State::path_start, "b?c#d", "foo://h/b%3Fc%23d", true},
      {"http://example.com/", State::query, "a b'#c", "http://example.com/?a%20b%27%23c", true},
      {"http://example.com/", State::fragment, "a b`", "http://example.com/#a%20b%60", true},
  };
  for (const auto& c : cases) {
    auto u = url::parse(c.start);
    ASSERT_TRUE(u) << c.start;
    // The setters' own preparation before they run the parser.
    if (c.state == State::path_start) u->path.clear();
    // The query and fragment states write into a component that is present but empty, so an empty
    // one is created before parsing.
    if (c.state == State::query) u->query.emplace();
    if (c.state == State::fragment) u->fragment.emplace();
    // Only whether parse_into succeeded is checked; its error text is ignored.
    const auto result = url::parse_into(c.input, *u, c.state);
    EXPECT_EQ(result.has_value(), c.ok) << c.start << " <- " << c.input;
    EXPECT_EQ(u->href(), c.href) << c.start << " <- " << c.input;
  }
}

TEST(UrlHostParser, ParsesDomainsAddressesAndOpaqueHosts) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> host, opaque;  // nullopt: failure
  };
  const Case cases[] = {
      {"EXAMPLE.COM", "example.com", "EXAMPLE.COM"},
      {"example%2Ecom", "example.com", "example%2Ecom"},
      {"fa\xC3\x9F.example", "xn--fa-hia.example", "fa%C3%9F.example"},
      {"0", "0.0.0.0", "0"},
      {"%30", "0.0.0.0", "%30"},
      {"0x", "0.0.0.0", "0x"},
      {"0xffffffff", "255.255.255.255", "0xffffffff"},
      {"[0:0::1]", "[::1]", "[::1]"},
      {"[0:0::1%5D", std::nullopt, std::nullopt},
      {"[0:0::%31]", std::nullopt, std::nullopt},
      {"09", std::nullopt, "09"},
      {"example.255", std::nullopt, "example.255"},
      {"example^example", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    for (const bool opaque : {false, true}) {
      const auto expected = opaque ? c.opaque : c.host;
      const auto parsed = url::parse_host(c.input, opaque);
      // Asserting on success first means *parsed is read only when both sides agree that a value
      // exists.
      ASSERT_EQ(parsed.has_value(), expected.has_value()) << c.input << " opaque=" << opaque;
      if (expected) {
        EXPECT_EQ(*parsed, *expected) << c.input << " opaque=" << opaque;
      }
    }
  }
}

// From query on, each set is the one above plus more characters. fragment stands apart: it has the
// backtick but not "#".
TEST(UrlPercentEncode, EachSetHoldsExactlyItsAsciiCharacters) {
  struct Case {
    EncodeSet set;
    std::string_view printable;  // the printable ASCII characters in the set
  };
  const Case cases[] = {
      {EncodeSet::c0_control, ""},
      {EncodeSet::fragment, " \"<>`"},
      {EncodeSet::query, " \"#<>"},
      {EncodeSet::special_query, " \"#<>'"},
      {EncodeSet::path, " \"#<>?^`{}"},
      {EncodeSet::userinfo, " \"#<>?^`{}/:;=@[\\]|"},
      {EncodeSet::component, " \"#<>?^`{}/:;=@[\\]|$%&+,"},
      {EncodeSet::form_urlencoded, " \"#<>?^`{}/:;=@[\\]|$%&+,!'()~"},
  };
  for (const auto& c : cases) {
    for (char32_t cp = 0; cp < 0x80; ++cp) {
      // Every set also holds the C0 controls below 0x20 and DEL (0x7F), as well as every non-ASCII
      // code point, as the é check below shows.
      const bool expected = cp < 0x20 || cp == 0x7F ||
                            c.printable.find(static_cast<char>(cp)) != std::string_view::npos;
      EXPECT_EQ(url::in_encode_set(cp, c.set), expected) << int(c.set) << " " << int(cp);
    }
    EXPECT_TRUE(url::in_encode_set(U'\u00E9', c.set));
    // é is written as its two UTF-8 bytes, each escaped with uppercase hex, whatever the set.
    EXPECT_EQ(url::percent_encode("a\xC3\xA9", c.set), "a%C3%A9");
  }
  EXPECT_EQ(url::percent_encode("Say what\xE2\x80\xBD", EncodeSet::userinfo),
            "Say%20what%E2%80%BD");
  // With the third argument true, a space becomes "+", so a literal "+" must be escaped as %2B to
  // stay distinct.
  EXPECT_EQ(url::percent_encode("1+1 = 2", EncodeSet::form_urlencoded, true), "1%2B1+%3D+2");
  // 0xFF is not UTF-8, so it is read as U+FFFD, and that character's three UTF-8 bytes are
  // escaped.
  EXPECT_EQ(url::percent_encode("a\xFF", EncodeSet::c0_control), "a%EF%BF%BD");
  // A "%" not followed by two hex digits is kept as it is. "%25" yields "%" and is not decoded a
  // second time, so "%%s" results.
  EXPECT_EQ(url::percent_decode("%25%s%1G"), "%%s%1G");
  EXPECT_EQ(url::percent_decode("\xE2\x80\xBD%25%2E"), "\xE2\x80\xBD%.");
  EXPECT_EQ(url::percent_decode("%4"), "%4");
}

// Each ill-formed sequence becomes one or more U+FFFD, escaped as %EF%BF%BD: the overlong C0 AF
// gives two, and the truncated E2 82 gives one. In an http host the replacement character (or a
// decoded %80) makes parsing fail, whereas the opaque host of foo: is escaped. The explicit length
// of 11 keeps the NUL, which becomes %00.
TEST(UrlInvalidUtf8, IllFormedBytesReadAsReplacementCharacters) {
  struct Case {
    std::string_view input;
    std::optional<std::string_view> href;  // nullopt: failure
  };
  const Case cases[] = {
      {"http://example.com/\xFF", "http://example.com/%EF%BF%BD"},
      {"http://example.com/?\xC3", "http://example.com/?%EF%BF%BD"},
      // A surrogate's encoding is three ill-formed bytes.
      {"http://example.com/#\xED\xA0\x80", "http://example.com/#%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
      {"http://\xC0\xAF@example.com/", "http://%EF%BF%BD%EF%BF%BD@example.com/"},
      {"data:\xE2\x82", "data:%EF%BF%BD"},
      {"foo://ex\x80"
       "ample/",
       "foo://ex%EF%BF%BDample/"},
      {"http://ex\x80"
       "ample.com/",
       std::nullopt},
      {"http://ex%80ample.com/", std::nullopt},
      {"\xF4\x90\x80\x80:x", std::nullopt},
      {std::string_view("http://a/\0\xFE", 11), "http://a/%00%EF%BF%BD"},
  };
  for (const auto& c : cases) {
    const auto parsed = url::parse(c.input);
    ASSERT_EQ(parsed.has_value(), c.href.has_value()) << c.input;
    if (c.href) {
      EXPECT_EQ(parsed->href(), *c.href);
    }
  }
  // A failing hostname override must leave the URL untouched.
  url::Url u = *url::parse("http://example.com/");
  EXPECT_FALSE(url::parse_into("\xFF", u, State::hostname));
  EXPECT_EQ(u.href(), "http://example.com/");
}

}  // namespace

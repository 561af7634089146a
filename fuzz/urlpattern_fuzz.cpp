// URL patterns: a pattern from a constructor string or from an init dictionary compiles or is
// an error value; a compiled pattern matches any input, within the regular-expression limits,
// and test and exec agree.
//
// Input: a flags byte, then pieces separated by NUL bytes.
//   flags bit 0: the pattern is an init dictionary, else a constructor string
//   flags bit 1: ignore case
//   flags bit 2: (constructor string) the piece after the pattern is its base URL
// A constructor string takes one piece (two with a base URL); an init dictionary takes nine:
// protocol, username, password, hostname, port, pathname, search, hash, base URL, where the
// piece "\x01" leaves the member absent. Every further piece is an input to match, as a URL
// text and as the pathname of an init dictionary.

#include "fuzz/fuzz_input.hpp"
#include "lib/urlpattern/urlpattern.hpp"

namespace {

constexpr std::size_t INIT_MEMBERS = 9;

std::optional<std::string> member(std::string_view piece) {
  if (piece == "\x01") return std::nullopt;
  return std::string(piece);
}

void match(const urlpattern::UrlPattern& pattern, std::string_view input) {
  const auto result = pattern.exec(input);
  fuzz::require(pattern.test(input) == result.has_value(), "test and exec agree on a URL");
  const urlpattern::UrlPatternInit init{.pathname = std::string(input)};
  const auto init_result = pattern.exec(init);
  fuzz::require(pattern.test(init) == init_result.has_value(),
                "test and exec agree on an init dictionary");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned flags = data[0];
  const auto parts = fuzz::pieces(fuzz::text(data + 1, size - 1), SIZE_MAX);
  const urlpattern::UrlPatternOptions options{.ignore_case = (flags & 2) != 0};
  std::size_t used = 0;
  std::expected<urlpattern::UrlPattern, std::string> pattern = std::unexpected("");
  if (flags & 1) {
    if (parts.size() < INIT_MEMBERS) return 0;
    const urlpattern::UrlPatternInit init{member(parts[0]), member(parts[1]), member(parts[2]),
                                          member(parts[3]), member(parts[4]), member(parts[5]),
                                          member(parts[6]), member(parts[7]), member(parts[8])};
    used = INIT_MEMBERS;
    pattern = urlpattern::UrlPattern::create(init, options);
  } else {
    std::optional<std::string_view> base;
    if ((flags & 4) && parts.size() > 1) base = parts[1];
    used = base ? 2 : 1;
    (void)urlpattern::parse_constructor_string(parts[0], base);
    pattern = urlpattern::UrlPattern::create(parts[0], base, options);
  }
  if (!pattern) {
    fuzz::require(!pattern.error().empty(), "a compile error says what is wrong");
    return 0;
  }
  for (std::size_t i = used; i < parts.size(); ++i) match(*pattern, parts[i]);
  return 0;
}

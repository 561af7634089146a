// The URL parser over any input, alone or against a base URL: a URL that parses serializes to
// an href that parses again to the same href.
//
// Input: the URL text; with a NUL byte, the URL text before it and the base URL text after it.

#include "fuzz/fuzz_input.hpp"
#include "lib/url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::pieces(fuzz::text(data, size), 2);
  std::optional<url::Url> base;
  if (parts.size() == 2) {
    auto parsed_base = url::parse(parts[1]);
    if (!parsed_base) return 0;
    base = *std::move(parsed_base);
  }
  const auto parsed = url::parse(parts[0], base ? &*base : nullptr);
  if (!parsed) return 0;
  const std::string href = parsed->href();
  const auto again = url::parse(href);
  fuzz::require(again.has_value(), "the href of a parsed URL parses");
  fuzz::require(again->href() == href, "the href of a parsed URL parses to the same href");
  fuzz::require(again->origin().serialize() == parsed->origin().serialize(),
                "the reparsed URL has the same origin");
  return 0;
}

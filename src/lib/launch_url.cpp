#include "src/lib/launch_url.hpp"

#include <algorithm>
#include <cstdlib>

namespace korvane {
namespace {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Sequence length, payload bits of the lead byte, and the smallest code point that
    // needs this length (anything below it is an overlong form).
    std::size_t length = 0;
    char32_t code_point = 0;
    char32_t smallest = 0;
    if ((lead & 0xe0) == 0xc0) {
      length = 2;
      code_point = lead & 0x1fu;
      smallest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
      length = 3;
      code_point = lead & 0x0fu;
      smallest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
      length = 4;
      code_point = lead & 0x07u;
      smallest = 0x10000;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) return false;
      code_point = (code_point << 6) | (next & 0x3fu);
    }
    if (code_point < smallest || code_point > 0x10ffff ||
        (code_point >= 0xd800 && code_point <= 0xdfff)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string read_launch_address() {
  const char* value = std::getenv(KORVANE_DESKTOP_URL);
  if (value != nullptr && is_valid_utf8(value)) return value;
  return std::string(DEFAULT_LAUNCH_URL);
}

bool is_allowed_url(std::string_view text) {
  const auto parsed = url::parse(text, nullptr);
  return parsed.has_value() &&
         std::ranges::find(ALLOWED_URL_SCHEMES, parsed->scheme) != ALLOWED_URL_SCHEMES.end();
}

std::expected<url::Url, std::string> resolve_launch_url() {
  std::string address = read_launch_address();
  if (!is_allowed_url(address)) {
    return std::unexpected("許可されていない起動 URL です: " + address);
  }
  // Succeeds: the same text has just parsed by the same rules.
  return url::parse(address, nullptr);
}

}  // namespace korvane

/*
 * Decides the address the main window opens. It takes the environment variable when that holds
 * valid UTF-8, else the default, and accepts the address only when it parses as an absolute URL
 * with a listed scheme.
 */
#include "src/lib/launch_url.hpp"

#include <algorithm>
#include <cstdlib>

#include "lib/utf/utf.hpp"

namespace korvane {

std::string read_launch_address() {
  const char* value = std::getenv(KORVANE_DESKTOP_URL);
  // A value that is not valid UTF-8 falls back to the default without any error.
  if (value != nullptr && utf::is_valid_utf8(value)) return value;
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

#pragma once

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "config/launch_defaults.hpp"
#include "lib/url/url.hpp"

namespace korvane {

// The process environment variable that overrides the launch address.
inline constexpr char KORVANE_DESKTOP_URL[] = "KORVANE_DESKTOP_URL";

// The schemes the window may show: the web's own, and the kit's asset origin "shellkit".
inline constexpr std::array<std::string_view, 6> ALLOWED_URL_SCHEMES = {
    "http", "https", "blob", "data", "about", "shellkit"};

// The value of KORVANE_DESKTOP_URL exactly as set, or DEFAULT_LAUNCH_URL when it is unset or
// not valid UTF-8.
std::string read_launch_address();

// True when text parses as an absolute URL whose scheme is in ALLOWED_URL_SCHEMES.
bool is_allowed_url(std::string_view text);

// The launch address, parsed; or the refusal text naming the address as it was read.
std::expected<url::Url, std::string> resolve_launch_url();

}  // namespace korvane

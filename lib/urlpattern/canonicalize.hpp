#pragma once

// Canonical forms of URL component text, as the URL parser writes each component: percent-
// encoding, lower-case schemes and hosts, default ports dropped, dot segments resolved.
// Each fails where the URL parser fails on that component.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace urlpattern {

using Canonical = std::expected<std::string, std::string>;

Canonical canonicalize_protocol(std::string_view value);
Canonical canonicalize_username(std::string_view value);
Canonical canonicalize_password(std::string_view value);
Canonical canonicalize_hostname(std::string_view value);
// An IPv6 address pattern: only hex digits, '[', ']' and ':' (lower-cased).
Canonical canonicalize_ipv6_hostname(std::string_view value);
Canonical canonicalize_port(std::string_view value);
// With a protocol, the protocol's default port becomes the empty string.
Canonical canonicalize_port_for(std::string_view value, std::optional<std::string_view> protocol);
// A piece of a hierarchical path; it need not start with '/'.
Canonical canonicalize_pathname(std::string_view value);
Canonical canonicalize_opaque_pathname(std::string_view value);
Canonical canonicalize_search(std::string_view value);
Canonical canonicalize_hash(std::string_view value);

// The default port of a special scheme (url::default_port) as a port component's text.
std::optional<std::string> default_port_text(std::string_view scheme);

}  // namespace urlpattern

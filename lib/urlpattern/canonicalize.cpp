#include "lib/urlpattern/canonicalize.hpp"

#include <algorithm>
#include <utility>

#include "lib/text/ascii.hpp"
#include "lib/url/url.hpp"

namespace urlpattern {
namespace {

// A URL whose components the state-override parser rewrites one at a time.
url::Url dummy_url() {
  static const url::Url dummy = *url::parse("https://dummy.invalid/");
  return dummy;
}

std::unexpected<std::string> invalid(std::string_view what, std::string_view value) {
  return std::unexpected("invalid " + std::string(what) + " \"" + std::string(value) + "\"");
}

// Parses value as the query or fragment of the dummy URL.
Canonical rewrite_part(std::string_view value, std::optional<std::string> url::Url::*part,
                       url::State state, std::string_view what) {
  if (value.empty()) return std::string();
  url::Url u = dummy_url();
  u.*part = "";
  if (!url::parse_into(value, u, state)) return invalid(what, value);
  return (u.*part).value_or("");
}

// Whether value is a scheme as the URL parser reads one: an ASCII letter, then letters, digits,
// '+', '-' and '.'.
bool is_scheme(std::string_view value) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  const auto other = [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  };
  if (value.empty() || !letter(value.front())) return false;
  return std::ranges::all_of(value, [&](char c) { return letter(c) || other(c); });
}

}  // namespace

std::optional<std::string> default_port_text(std::string_view scheme) {
  const auto port = url::default_port(scheme);
  if (!port) return std::nullopt;
  return std::to_string(*port);
}

Canonical canonicalize_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  // The parse below gives such a value back lower-cased, and nothing after it can fail: the
  // dummy authority suits every scheme.
  if (is_scheme(value)) {
    std::string scheme(value);
    for (char& c : scheme) c = ascii::to_lower(c);
    return scheme;
  }
  auto parsed = url::parse(std::string(value) + "://dummy.invalid/");
  if (!parsed) return invalid("protocol", value);
  return std::move(parsed->scheme);
}

Canonical canonicalize_username(std::string_view value) {
  return url::percent_encode(value, url::EncodeSet::userinfo);
}

Canonical canonicalize_password(std::string_view value) {
  return url::percent_encode(value, url::EncodeSet::userinfo);
}

Canonical canonicalize_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  url::Url u = dummy_url();
  if (!url::parse_into(value, u, url::State::hostname)) return invalid("hostname", value);
  return u.host.value_or("");
}

Canonical canonicalize_ipv6_hostname(std::string_view value) {
  std::string result;
  result.reserve(value.size());
  for (const char c : value) {
    if (ascii::hex_value(c) < 0 && c != '[' && c != ']' && c != ':') {
      return invalid("IPv6 hostname", value);
    }
    result += ascii::to_lower(c);
  }
  return result;
}

Canonical canonicalize_port(std::string_view value) {
  return canonicalize_port_for(value, std::nullopt);
}

Canonical canonicalize_port_for(std::string_view value, std::optional<std::string_view> protocol) {
  if (value.empty()) return std::string();
  // A blank record, so that only a given protocol makes a port the default one.
  url::Url u;
  if (protocol) u.scheme = *protocol;
  if (!url::parse_into(value, u, url::State::port)) return invalid("port", value);
  return u.port ? std::to_string(*u.port) : std::string();
}

Canonical canonicalize_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  // The parser makes every path absolute and resolves a leading "." segment; a "/-" in front
  // of a relative piece keeps both from touching it, and is cut off again afterwards.
  const bool leading_slash = value.front() == '/';
  std::string modified = leading_slash ? "" : "/-";
  modified += value;
  url::Url u = dummy_url();
  u.path.clear();
  if (!url::parse_into(modified, u, url::State::path_start)) return invalid("pathname", value);
  std::string result = u.pathname();
  if (leading_slash) return result;
  // A backslash and ".." can remove the marker itself and leave "/": nothing is left to cut,
  // and the piece cannot be expressed.
  if (result.size() < 2) return invalid("pathname", value);
  return result.substr(2);
}

Canonical canonicalize_opaque_pathname(std::string_view value) {
  if (value.empty()) return std::string();
  url::Url u = dummy_url();
  u.path.clear();
  u.opaque_path = true;
  if (!url::parse_into(value, u, url::State::opaque_path)) return invalid("pathname", value);
  return u.pathname();
}

Canonical canonicalize_search(std::string_view value) {
  return rewrite_part(value, &url::Url::query, url::State::query, "search");
}

Canonical canonicalize_hash(std::string_view value) {
  return rewrite_part(value, &url::Url::fragment, url::State::fragment, "hash");
}

}  // namespace urlpattern

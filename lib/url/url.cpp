/*
 * Provides the special-scheme lookups, the URL serializer, origin computation and the URL API
 * getters over a parsed Url record. Each special-scheme question goes through one scan of
 * SPECIAL_SCHEMES, href assembles the string from the record's fields in serialization order, and
 * origin for a blob URL parses the URL's path again and takes that URL's origin.
 */
#include "lib/url/url.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "lib/url/detail.hpp"

namespace url {

namespace {

// Exact, case-sensitive comparison, so the scheme must already be lower-cased; returns a pointer
// into the static table, or null for any other name.
const SpecialScheme* find_special_scheme(std::string_view scheme) {
  for (const SpecialScheme& special : SPECIAL_SCHEMES) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

}  // namespace

bool is_special_scheme(std::string_view scheme) { return find_special_scheme(scheme) != nullptr; }

std::optional<std::uint16_t> default_port(std::string_view scheme) {
  const SpecialScheme* special = find_special_scheme(scheme);
  return special != nullptr ? special->default_port : std::nullopt;
}

std::string Origin::serialize() const {
  if (opaque) return "null";
  std::string out = scheme + "://" + host;
  if (port) out += ':' + std::to_string(*port);
  return out;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

std::optional<std::uint16_t> Url::default_port() const { return url::default_port(scheme); }

std::string Url::href(bool exclude_fragment) const {
  std::string out;
  // The extra 16 bytes cover the fixed separators and up to five port digits, so appending usually
  // needs no reallocation.
  out.reserve(scheme.size() + username.size() + password.size() + path.size() + 16 +
              (host ? host->size() : 0) + (query ? query->size() : 0) +
              (fragment ? fragment->size() : 0));
  out += scheme;
  out += ':';
  if (host) {
    out += "//";
    // Credentials appear only with a host; a password is written after ':' only when non-empty,
    // and '@' follows when either part is non-empty.
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) {
        out += ':';
        out += password;
      }
      out += '@';
    }
    out += *host;
    if (port) {
      out += ':';
      out += std::to_string(*port);
    }
  } else if (!opaque_path && path.starts_with("//")) {
    // Keeps a path whose first segment is empty from reading as a host when parsed again.
    out += "/.";
  }
  out += path;
  if (query) {
    out += '?';
    out += *query;
  }
  if (!exclude_fragment && fragment) {
    out += '#';
    out += *fragment;
  }
  return out;
}

Origin Url::origin() const {
  if (scheme == "blob") {
    const auto inner = parse(pathname());
    if (inner && (inner->scheme == "http" || inner->scheme == "https")) return inner->origin();
    return Origin{};
  }
  // "file" and non-special schemes fall through to an opaque origin.
  if (is_special() && scheme != "file") {
    return Origin{.opaque = false, .scheme = scheme, .host = host.value_or(""), .port = port};
  }
  return Origin{};
}

std::string Url::protocol() const { return scheme + ':'; }

std::string Url::host_and_port() const {
  if (!host) return "";
  if (!port) return *host;
  return *host + ':' + std::to_string(*port);
}

std::string Url::hostname() const { return host.value_or(""); }

std::string Url::port_string() const { return port ? std::to_string(*port) : ""; }

std::string Url::pathname() const { return path; }

std::string Url::search() const { return query && !query->empty() ? '?' + *query : std::string(); }

std::string Url::hash() const {
  return fragment && !fragment->empty() ? '#' + *fragment : std::string();
}

}  // namespace url

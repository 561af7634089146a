/*
 * Fills a URLPatternInit from its base URL, then overlays the components the init names,
 * canonicalised for a URL or kept as written for a pattern. The base URL, parsed with url::parse,
 * supplies a component only when the init names none of the components before it in the order
 * protocol, hostname, port, pathname, search, hash. The given components are applied in the order
 * protocol, username, password, hostname, then port, pathname, search and hash. The port and
 * pathname steps read the protocol that results, so it must be settled first. The first
 * canonicalisation error ends the call.
 */
#include "lib/urlpattern/init.hpp"

#include <optional>

#include "lib/url/url.hpp"
#include "lib/urlpattern/canonicalize.hpp"
#include "lib/urlpattern/parts.hpp"

namespace urlpattern {
namespace {

std::string base_string(std::string_view value, InitType type) {
  // Base URL pieces are literal text. In a pattern they are escaped so that characters such as ':'
  // or '*' match only themselves.
  return type == InitType::pattern ? escape_pattern_string(value) : std::string(value);
}

bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url || input.size() < 2) return false;
  // Pattern syntax lets an escaped "\/" or a group opening "{/" begin an absolute path. A URL
  // counts only a leading '/'.
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Pattern text is kept as written; a URL's text is canonicalised.
Canonical process(std::string_view value, InitType type,
                  Canonical (*canonicalise)(std::string_view)) {
  if (type == InitType::pattern) return std::string(value);
  return canonicalise(value);
}

}  // namespace

std::expected<UrlPatternInit, std::string> process_init(const UrlPatternInit& init, InitType type) {
  UrlPatternInit result;
  if (type == InitType::url) {
    // A URL has all eight components, each empty until it is filled, and no base URL. A pattern
    // starts with every component absent.
    result = {"", "", "", "", "", "", "", "", std::nullopt};
  }

  // A base URL fills each component that the init does not name, as long as the init names
  // no component that is more specific; username and password come from it only for URLs.
  std::optional<url::Url> base;
  if (init.base_url) {
    auto parsed = url::parse(*init.base_url);
    if (!parsed) return std::unexpected("invalid base URL \"" + *init.base_url + "\"");
    base = std::move(*parsed);
    const bool has_protocol = init.protocol.has_value();
    const bool has_hostname = init.hostname.has_value();
    const bool has_port = init.port.has_value();
    const bool has_pathname = init.pathname.has_value();
    const bool has_search = init.search.has_value();
    if (!has_protocol) result.protocol = base_string(base->scheme, type);
    if (type != InitType::pattern && !has_protocol && !has_hostname && !has_port &&
        !init.username) {
      result.username = base_string(base->username, type);
    }
    if (type != InitType::pattern && !has_protocol && !has_hostname && !has_port &&
        !init.username && !init.password) {
      result.password = base_string(base->password, type);
    }
    if (!has_protocol && !has_hostname) {
      result.hostname = base_string(base->host.value_or(""), type);
    }
    if (!has_protocol && !has_hostname && !has_port) {
      // The number is written as decimal digits. A base URL with no port gives "".
      result.port = base->port ? std::to_string(*base->port) : std::string();
    }
    if (!has_protocol && !has_hostname && !has_port && !has_pathname) {
      result.pathname = base_string(base->pathname(), type);
    }
    if (!has_protocol && !has_hostname && !has_port && !has_pathname && !has_search) {
      result.search = base_string(base->query.value_or(""), type);
    }
    if (!has_protocol && !has_hostname && !has_port && !has_pathname && !has_search && !init.hash) {
      result.hash = base_string(base->fragment.value_or(""), type);
    }
  }

  // Components given by the init replace those from the base URL. A protocol may end in ':',
  // a search start with '?' and a hash with '#', as the URL API writes them.
  struct Given {
    const std::optional<std::string>& value;
    std::optional<std::string>& target;
    Canonical (*canonicalise)(std::string_view);
    char strip_prefix;
  };
  // An absent value keeps whatever the base URL gave. Only one leading prefix character is removed
  // before canonicalising.
  auto apply = [type](const Given& g) -> std::expected<void, std::string> {
    if (!g.value) return {};
    std::string_view value = *g.value;
    if (g.strip_prefix && !value.empty() && value.front() == g.strip_prefix) {
      value.remove_prefix(1);
    }
    auto processed = process(value, type, g.canonicalise);
    if (!processed) return std::unexpected(processed.error());
    g.target = std::move(*processed);
    return {};
  };
  std::optional<std::string> protocol = init.protocol;
  // Only one trailing ':' is dropped, so "https::" keeps one ':'.
  if (protocol && protocol->ends_with(':')) protocol->pop_back();
  for (const Given& g : {Given{protocol, result.protocol, canonicalize_protocol, '\0'},
                         Given{init.username, result.username, canonicalize_username, '\0'},
                         Given{init.password, result.password, canonicalize_password, '\0'},
                         Given{init.hostname, result.hostname, canonicalize_hostname, '\0'}}) {
    if (auto applied = apply(g); !applied) return std::unexpected(applied.error());
  }

  // Read after the protocol loop, so the port and pathname see the given protocol or the one from
  // the base URL.
  const std::string result_protocol = result.protocol.value_or("");
  if (init.port) {
    auto port = type == InitType::pattern
                    ? Canonical(*init.port)
                    : canonicalize_port_for(*init.port, std::string_view(result_protocol));
    if (!port) return std::unexpected(port.error());
    result.port = std::move(*port);
  }

  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative pathname is resolved against the base URL's directory.
    if (base && !base->opaque_path && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = base_string(base->pathname(), type);
      const std::size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    if (type == InitType::url) {
      // A special or empty protocol gets hierarchical path canonicalisation. Any other protocol
      // gets the opaque form.
      auto canonical = url::is_special_scheme(result_protocol) || result_protocol.empty()
                           ? canonicalize_pathname(pathname)
                           : canonicalize_opaque_pathname(pathname);
      if (!canonical) return std::unexpected(canonical.error());
      pathname = std::move(*canonical);
    }
    result.pathname = std::move(pathname);
  }

  for (const Given& g : {Given{init.search, result.search, canonicalize_search, '?'},
                         Given{init.hash, result.hash, canonicalize_hash, '#'}}) {
    if (auto applied = apply(g); !applied) return std::unexpected(applied.error());
  }
  return result;
}

}  // namespace urlpattern

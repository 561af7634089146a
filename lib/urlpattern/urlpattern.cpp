/*
 * Compiles the eight component pattern strings of a URL pattern and matches URLs against them.
 * create normalises its input with process_init, fills in "*" for absent components, and compiles
 * them in URL order, each with its own canonicalize callback and options. The pathname's callback
 * depends on whether the already compiled protocol matches a special scheme, so the protocol must
 * be compiled first. To match, a URL string, a parsed url::Url or an init is turned into eight
 * string views and passed to matches, which stops at the first component that fails and, for exec,
 * fills a UrlPatternResult.
 */
#include "lib/urlpattern/urlpattern.hpp"

#include <array>

#include "lib/url/url.hpp"
#include "lib/urlpattern/canonicalize.hpp"
#include "lib/urlpattern/component.hpp"
#include "lib/urlpattern/init.hpp"
#include "lib/utf/utf.hpp"

namespace urlpattern {

// The components in URL order: protocol, username, password, hostname, port, pathname,
// search, hash.
constexpr std::size_t COMPONENTS = 8;
using Values = std::array<std::string, COMPONENTS>;

// Components are indexed in URL order, the same order used by NAMES, members and result_member.
struct UrlPattern::Compiled {
  std::array<Component, COMPONENTS> components;
};

namespace {

// Used only to name the failing component in compile error messages.
constexpr std::array<const char*, COMPONENTS> NAMES = {
    "protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"};

// Pointers into init in URL order, so that loops can reach each member by index; they are valid
// only while init lives.
std::array<std::optional<std::string>*, COMPONENTS> members(UrlPatternInit& init) {
  return {&init.protocol, &init.username, &init.password, &init.hostname,
          &init.port,     &init.pathname, &init.search,   &init.hash};
}

// Treats the hostname pattern as IPv6 when '[' comes first, or comes right after an opening '{' or
// a backslash, as in "{[" or "\[". A pattern shorter than two bytes, even a lone "[", is not
// treated as IPv6.
bool hostname_is_ipv6(std::string_view pattern) {
  if (pattern.size() < 2) return false;
  return pattern[0] == '[' || ((pattern[0] == '{' || pattern[0] == '\\') && pattern[1] == '[');
}

ComponentResult& result_member(UrlPatternResult& r, std::size_t i) {
  std::array<ComponentResult*, COMPONENTS> all = {
      &r.protocol, &r.username, &r.password, &r.hostname, &r.port, &r.pathname, &r.search, &r.hash};
  return *all[i];
}

}  // namespace

// The special members are defined here, where Compiled is a complete type, because the unique_ptr
// deleter needs it.
UrlPattern::UrlPattern(std::unique_ptr<Compiled> compiled) : compiled_(std::move(compiled)) {}
UrlPattern::UrlPattern(UrlPattern&&) noexcept = default;
UrlPattern& UrlPattern::operator=(UrlPattern&&) noexcept = default;
UrlPattern::~UrlPattern() = default;

// Splits the string into an init, then compiles it with the dictionary overload.
std::expected<UrlPattern, std::string> UrlPattern::create(std::string_view text,
                                                          std::optional<std::string_view> base_url,
                                                          const UrlPatternOptions& options) {
  auto init = parse_constructor_string(text, base_url);
  if (!init) return std::unexpected(init.error());
  return create(*init, options);
}

std::expected<UrlPattern, std::string> UrlPattern::create(const UrlPatternInit& init,
                                                          const UrlPatternOptions& options) {
  auto processed = process_init(init, InitType::pattern);
  if (!processed) return std::unexpected(processed.error());
  Values patterns;
  auto given = members(*processed);
  for (std::size_t i = 0; i < COMPONENTS; ++i) {
    // An absent component becomes the wildcard "*". Ill-formed UTF-8 is replaced before compiling,
    // so the component compiler only sees valid text.
    patterns[i] = utf::to_valid_utf8(given[i]->value_or("*"));
  }
  // The default port of a special scheme is the same as no port.
  if (const auto port = default_port_text(patterns[0]); port && patterns[4] == *port) {
    // If the protocol pattern's default_port_text gives some text equal to the port pattern, the
    // port pattern becomes empty.
    patterns[4].clear();
  }

  // ignore_case only reaches the pathname, search and hash options. Protocol through port are
  // compiled with fixed options.
  Options case_options = DEFAULT_OPTIONS;
  case_options.ignore_case = options.ignore_case;
  Options path_options = PATHNAME_OPTIONS;
  path_options.ignore_case = options.ignore_case;
  const bool ipv6 = hostname_is_ipv6(patterns[3]);

  auto compiled = std::make_unique<Compiled>();
  std::string error;
  // Records a message naming the component and returns false. The short-circuit chains below stop
  // at the first failure, so error holds the first component that fails.
  auto compile_or_note = [&](std::size_t i, EncodingCallback encode, const Options& o) {
    auto component = Component::compile(patterns[i], encode, o);
    if (!component) {
      error = std::string("invalid ") + NAMES[i] + " pattern: " + component.error();
      return false;
    }
    compiled->components[i] = std::move(*component);
    return true;
  };
  // Protocol through port are compiled first because the pathname's callback and options depend on
  // the compiled protocol.
  if (!compile_or_note(0, canonicalize_protocol, DEFAULT_OPTIONS) ||
      !compile_or_note(1, canonicalize_username, DEFAULT_OPTIONS) ||
      !compile_or_note(2, canonicalize_password, DEFAULT_OPTIONS) ||
      !compile_or_note(3, ipv6 ? canonicalize_ipv6_hostname : canonicalize_hostname,
                       HOSTNAME_OPTIONS) ||
      !compile_or_note(4, canonicalize_port, DEFAULT_OPTIONS)) {
    return std::unexpected(error);
  }
  // A protocol matching a special scheme selects hierarchical pathname encoding and
  // PATHNAME_OPTIONS; otherwise the opaque encoding with the case options is used.
  const bool hierarchical = matches_special_scheme(compiled->components[0]);
  if (!compile_or_note(5, hierarchical ? canonicalize_pathname : canonicalize_opaque_pathname,
                       hierarchical ? path_options : case_options) ||
      !compile_or_note(6, canonicalize_search, case_options) ||
      !compile_or_note(7, canonicalize_hash, case_options)) {
    return std::unexpected(error);
  }
  return UrlPattern(std::move(compiled));
}

namespace {

using Views = std::array<std::string_view, COMPONENTS>;

// A URL string parsed relative to an optional base; nullopt if either does not parse.
std::optional<url::Url> parse_url(std::string_view url_text,
                                  std::optional<std::string_view> base_url) {
  // The base is parsed first; a base that does not parse makes the whole result nullopt, even if
  // url_text is absolute.
  std::optional<url::Url> base;
  if (base_url) {
    auto parsed = url::parse(*base_url);
    if (!parsed) return std::nullopt;
    base = std::move(*parsed);
  }
  auto u = url::parse(url_text, base ? &*base : nullptr);
  if (!u) return std::nullopt;
  return std::move(*u);
}

// The component values of a URL record, viewed in place; port_text holds the decimal port.
Views url_views(const url::Url& u, std::string& port_text) {
  const auto text = [](const std::optional<std::string>& s) {
    return s ? std::string_view(*s) : std::string_view();
  };
  if (u.port) port_text = std::to_string(*u.port);
  // The record keeps its path serialized, as the pathname getter gives it.
  return Views{u.scheme,  u.username, u.password,    text(u.host),
               port_text, u.path,     text(u.query), text(u.fragment)};
}

// Processes the input as a URL rather than as a pattern, then takes each member's value in URL
// order.
std::optional<Values> init_values(const UrlPatternInit& input) {
  auto processed = process_init(input, InitType::url);
  if (!processed) return std::nullopt;
  Values values;
  auto given = members(*processed);
  for (std::size_t i = 0; i < COMPONENTS; ++i) values[i] = std::move(given[i]->value());
  return values;
}

// The views point into values, which must outlive them.
Views views_of(const Values& values) {
  Views views;
  for (std::size_t i = 0; i < COMPONENTS; ++i) views[i] = values[i];
  return views;
}

}  // namespace

// One groups vector is reused for every component and is filled only when result is given. Group
// names are paired with groups by index. On a mismatch the result may be partly filled; both exec
// overloads discard it when this returns false.
bool UrlPattern::matches(const Views& values, UrlPatternResult* result) const {
  std::vector<std::optional<std::string>> groups;
  for (std::size_t i = 0; i < COMPONENTS; ++i) {
    const Component& component = compiled_->components[i];
    if (!component.match(values[i], result ? &groups : nullptr)) return false;
    if (!result) continue;
    ComponentResult& out = result_member(*result, i);
    out.input = values[i];
    out.groups.clear();
    const auto& names = component.group_names();
    for (std::size_t g = 0; g < names.size(); ++g) out.groups.emplace_back(names[g], groups[g]);
  }
  return true;
}

// A URL or base that does not parse gives false.
bool UrlPattern::test(std::string_view url_text, std::optional<std::string_view> base_url) const {
  const auto u = parse_url(url_text, base_url);
  return u && test(*u);
}

bool UrlPattern::test(const UrlPatternInit& input) const {
  const auto values = init_values(input);
  return values && matches(views_of(*values), nullptr);
}

// port_text lives for the whole call, so the port view stays valid while matching.
bool UrlPattern::test(const url::Url& url) const {
  std::string port_text;
  return matches(url_views(url, port_text), nullptr);
}

// inputs records the URL text and the base as given, not as parsed.
std::optional<UrlPatternResult> UrlPattern::exec(std::string_view url_text,
                                                 std::optional<std::string_view> base_url) const {
  const auto u = parse_url(url_text, base_url);
  if (!u) return std::nullopt;
  UrlPatternResult result;
  result.inputs.emplace_back(std::string(url_text));
  if (base_url) result.inputs.emplace_back(std::string(*base_url));
  std::string port_text;
  if (!matches(url_views(*u, port_text), &result)) return std::nullopt;
  return result;
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
  const auto values = init_values(input);
  if (!values) return std::nullopt;
  UrlPatternResult result;
  // The init is recorded as given, before process_init changes it.
  result.inputs.emplace_back(input);
  if (!matches(views_of(*values), &result)) return std::nullopt;
  return result;
}

// Each getter returns the stored pattern string of the component at its URL-order index.
const std::string& UrlPattern::protocol() const {
  return compiled_->components[0].pattern_string();
}
const std::string& UrlPattern::username() const {
  return compiled_->components[1].pattern_string();
}
const std::string& UrlPattern::password() const {
  return compiled_->components[2].pattern_string();
}
const std::string& UrlPattern::hostname() const {
  return compiled_->components[3].pattern_string();
}
const std::string& UrlPattern::port() const { return compiled_->components[4].pattern_string(); }
const std::string& UrlPattern::pathname() const {
  return compiled_->components[5].pattern_string();
}
const std::string& UrlPattern::search() const { return compiled_->components[6].pattern_string(); }
const std::string& UrlPattern::hash() const { return compiled_->components[7].pattern_string(); }

// True as soon as any one component reports regexp groups.
bool UrlPattern::has_regexp_groups() const {
  for (const Component& c : compiled_->components) {
    if (c.has_regexp_groups()) return true;
  }
  return false;
}

}  // namespace urlpattern

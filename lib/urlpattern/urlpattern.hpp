#pragma once

// URL patterns: a pattern string per URL component (protocol, username, password, hostname,
// port, pathname, search, hash), each compiled to a regular expression (or, for fixed text and
// plain wildcards, to a comparison), matched against URLs. A compiled pattern may be matched
// from several threads at once.

#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lib/url/url.hpp"

namespace urlpattern {

// The dictionary form of a pattern (or of an input to match). An absent member is nullopt,
// which differs from an empty one: an absent pattern component becomes the wildcard "*".
struct UrlPatternInit {
  std::optional<std::string> protocol{};
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  std::optional<std::string> hostname{};
  std::optional<std::string> port{};
  std::optional<std::string> pathname{};
  std::optional<std::string> search{};
  std::optional<std::string> hash{};
  std::optional<std::string> base_url{};

  bool operator==(const UrlPatternInit&) const = default;
};

struct UrlPatternOptions {
  bool ignore_case = false;
};

// What one component matched: its input and its groups, in pattern order. A group that took no
// part in the match (an optional group left out) has no value.
struct ComponentResult {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;
};

using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternResult {
  // The input as given, then the base URL string when one was given.
  std::vector<UrlPatternInput> inputs;
  ComponentResult protocol;
  ComponentResult username;
  ComponentResult password;
  ComponentResult hostname;
  ComponentResult port;
  ComponentResult pathname;
  ComponentResult search;
  ComponentResult hash;
};

// Splits a pattern written as one URL-like string into its components, without compiling them.
// With a base URL, a relative pattern is completed from it (the base is stored in base_url);
// without one, a pattern that names no protocol is an error.
std::expected<UrlPatternInit, std::string> parse_constructor_string(
    std::string_view text, std::optional<std::string_view> base_url = std::nullopt);

class UrlPattern {
 public:
  // Compiles a pattern written as one string, relative to base_url when given.
  static std::expected<UrlPattern, std::string> create(
      std::string_view text, std::optional<std::string_view> base_url = std::nullopt,
      const UrlPatternOptions& options = {});
  // Compiles a pattern given as a dictionary; absent components match anything.
  static std::expected<UrlPattern, std::string> create(const UrlPatternInit& init,
                                                       const UrlPatternOptions& options = {});

  UrlPattern(UrlPattern&&) noexcept;
  UrlPattern& operator=(UrlPattern&&) noexcept;
  ~UrlPattern();

  // Whether the URL (relative to base_url when given) matches every component. A URL that does
  // not parse, or whose matching exceeds the regular-expression limits, does not match.
  bool test(std::string_view url_text,
            std::optional<std::string_view> base_url = std::nullopt) const;
  bool test(const UrlPatternInit& input) const;
  // Whether a URL that the caller has already parsed matches, without parsing it again.
  bool test(const url::Url& url) const;

  // As test, with the per-component inputs and groups of a match.
  std::optional<UrlPatternResult> exec(
      std::string_view url_text, std::optional<std::string_view> base_url = std::nullopt) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;

  // The normalised pattern string of each component.
  const std::string& protocol() const;
  const std::string& username() const;
  const std::string& password() const;
  const std::string& hostname() const;
  const std::string& port() const;
  const std::string& pathname() const;
  const std::string& search() const;
  const std::string& hash() const;

  // Whether any component uses a custom regular expression group such as "(\\d+)".
  bool has_regexp_groups() const;

 private:
  struct Compiled;
  explicit UrlPattern(std::unique_ptr<Compiled> compiled);
  // Matches component values in URL order; fills result's components when given.
  bool matches(const std::array<std::string_view, 8>& values, UrlPatternResult* result) const;
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace urlpattern

#pragma once

// WHATWG URL: the URL record, the basic URL parser (with base URL, url and state override),
// the serializer, the URL API component getters, origins, host parsing and percent-encoding.
//
// Every function takes arbitrary bytes. Input is read as UTF-8; an invalid sequence counts as
// U+FFFD, as a browser decoding the bytes would. Failure is an error value with a short reason.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace url {

// The special schemes, whose URLs have an authority and a hierarchical path, with their default
// ports ("file" has none).
struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};
inline constexpr SpecialScheme SPECIAL_SCHEMES[] = {
    {"ftp", 21}, {"file", std::nullopt}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
};

// Whether scheme (already lower-cased) is one of SPECIAL_SCHEMES.
bool is_special_scheme(std::string_view scheme);
// The default port of a special scheme; none for "file" and for any other scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// The states of the basic URL parser; a state override starts the parser in one of them.
enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// The percent-encode sets. Each holds the C0 controls and every code point above U+007E;
// fragment, query and special_query add a few characters each, path extends query, and from
// path on each set includes the one before it.
enum class EncodeSet {
  c0_control,
  fragment,
  query,
  special_query,
  path,
  userinfo,
  component,
  form_urlencoded,  // application/x-www-form-urlencoded
};

// An origin: a (scheme, host, port) tuple, or opaque.
struct Origin {
  bool opaque = true;
  std::string scheme;
  std::string host;  // serialized host
  std::optional<std::uint16_t> port;

  // "scheme://host[:port]", or "null" for an opaque origin.
  std::string serialize() const;
};

// The URL record. Fields hold the record's values as the parser leaves them.
struct Url {
  std::string scheme;  // ASCII lower case, without ':'
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialized host (IPv6 in brackets); "" is the empty host
  std::optional<std::uint16_t> port;
  // A path list is kept serialized: each segment preceded by '/', so ["a", "b"] is "/a/b",
  // [""] is "/" and the empty list is "". With opaque_path set, path is the opaque path.
  std::string path;
  bool opaque_path = false;
  std::optional<std::string> query;     // without '?'
  std::optional<std::string> fragment;  // without '#'

  // True when the scheme is one of ftp, file, http, https, ws, wss.
  bool is_special() const;
  // The default port of a special scheme (none for file and for other schemes).
  std::optional<std::uint16_t> default_port() const;

  // The URL serializer.
  std::string href(bool exclude_fragment = false) const;
  Origin origin() const;

  // The getters of the URL API (username and password are the fields themselves).
  std::string protocol() const;       // scheme + ":"
  std::string host_and_port() const;  // the `host` getter: host, then ":port" when port is set
  std::string hostname() const;       // host, or "" when null
  std::string port_string() const;    // the `port` getter: decimal port, or ""
  std::string pathname() const;       // the path serialization
  std::string search() const;         // "?" + query, or "" when the query is null or empty
  std::string hash() const;           // "#" + fragment, or "" when null or empty
};

// The basic URL parser without url and state override: parses input against an optional base.
std::expected<Url, std::string> parse(std::string_view input, const Url* base = nullptr);

// The basic URL parser with url and state override: updates u in place. Where the standard
// returns early without failure, this returns success and u may be left unchanged; on failure u
// keeps what was set before the failing step, as with the URL API setters. The caller does the
// setter's own preparation first (e.g. clear the path before a path_start override, set the
// query to "" before a query override; an absent query or fragment counts as ""). Leading and
// trailing C0 controls and spaces are kept; tabs and newlines are removed.
std::expected<void, std::string> parse_into(std::string_view input, Url& u, State state_override);

// The host parser: the serialized host (domain, IPv4 or bracketed IPv6; an opaque host when
// is_opaque is set, for URLs of non-special schemes).
std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque);

// True when the code point c is in the percent-encode set.
bool in_encode_set(char32_t c, EncodeSet set);

// UTF-8 percent-encode: every code point of input in set becomes the percent-encoded bytes of
// its UTF-8 form; with space_as_plus, U+0020 becomes '+'.
std::string percent_encode(std::string_view input, EncodeSet set, bool space_as_plus = false);

// Percent-decode: each "%XY" with two hex digits becomes the byte 0xXY; other bytes stay.
std::string percent_decode(std::string_view input);

}  // namespace url

/*
 * Parses a URL host and returns its serialised form or an error message. parse_host makes the
 * input valid UTF-8 first, then parse_host_utf8 takes one path. Bracketed text is parsed as IPv6
 * and printed in compressed lower-case hex. An opaque host is checked for forbidden bytes and
 * percent-encoded. Any other host is percent-decoded and turned into an ASCII domain. If that
 * domain's last label is a number, it is parsed again as IPv4 and printed as dotted decimal.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "lib/text/ascii.hpp"
#include "lib/url/detail.hpp"
#include "lib/url/idna.hpp"
#include "lib/url/url.hpp"
#include "lib/utf/utf.hpp"

namespace url {
namespace {

using HostResult = std::expected<std::string, std::string>;

bool is_forbidden_host_byte(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_byte(unsigned char c) {
  // Beyond the host bytes, a domain also rejects C0 controls, "%" and DEL.
  return is_forbidden_host_byte(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// --- IPv4 -------------------------------------------------------------------------------------

// Numbers beyond this are failures wherever they appear; saturating here avoids overflow.
constexpr std::uint64_t NUMBER_CAP = std::uint64_t(1) << 33;

// The IPv4 number parser: decimal, "0x" hexadecimal or leading-zero octal.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned radix = 10;
  // Once the prefix is removed, an empty rest gives 0, so "0x" is zero. A lone "0" stays decimal,
  // and "010" is octal 8.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    const int d = ascii::hex_value(c);
    if (d < 0 || unsigned(d) >= radix) return std::nullopt;
    // Each valid part is below 2^32, so a value held at 2^33 still fails the range checks in
    // parse_ipv4.
    value = std::min(value * radix + unsigned(d), NUMBER_CAP);
  }
  return value;
}

// The last dot-separated part, ignoring one trailing empty part.
std::string_view last_part(std::string_view input) {
  // "1.2.3." gives "3". "." gives an empty part, which is not a number.
  if (input.ends_with('.')) input.remove_suffix(1);
  const std::size_t dot = input.rfind('.');
  return dot == std::string_view::npos ? input : input.substr(dot + 1);
}

// The ends-in-a-number checker.
bool ends_in_number(std::string_view input) {
  // Any all-digit last part counts, even one that will not parse. "example.09" passes here, and
  // parse_ipv4 then rejects "09" as bad octal.
  const std::string_view last = last_part(input);
  if (!last.empty() &&
      std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return parse_ipv4_number(last).has_value();
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

HostResult parse_ipv4(std::string_view input) {
  std::array<std::uint64_t, 4> numbers{};
  std::size_t count = 0;
  // Only one trailing dot is dropped, and not when the input is just ".". "1.2.3.4.." keeps an
  // empty last part and fails.
  if (input.ends_with('.') && input.size() > 1) input.remove_suffix(1);
  std::size_t begin = 0;
  while (true) {
    const std::size_t dot = input.find('.', begin);
    const std::string_view part =
        input.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
    // The count is checked before a fifth part is parsed, so five parts fail before the fifth is
    // read.
    if (count == 4) return std::unexpected("IPv4 address with more than four parts");
    const auto number = parse_ipv4_number(part);
    if (!number) return std::unexpected("IPv4 address with a non-numeric part");
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    begin = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::unexpected("IPv4 address part out of range");
  }
  const std::uint64_t last = numbers[count - 1];
  // The last part fills the 5 - count low bytes that remain. For "127.1", count is 2, so the limit
  // is 2^24; 1 fits, and 127 shifted into the top byte gives 0x7F000001.
  if (last >= (std::uint64_t(1) << (8 * (5 - count)))) {
    return std::unexpected("IPv4 address out of range");
  }
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return serialize_ipv4(static_cast<std::uint32_t>(address));
}

// --- IPv6 -------------------------------------------------------------------------------------

using Ipv6 = std::array<std::uint16_t, 8>;

// piece is the next 16-bit slot to fill, compress is the slot where "::" stood, and at() returns
// -1 past the end.
std::optional<Ipv6> parse_ipv6(std::string_view input) {
  Ipv6 address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) -> int {
    return i < input.size() ? static_cast<unsigned char>(input[i]) : -1;
  };
  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (at(p) != -1) {
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      // A second "::" fails.
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four hex digits are read. A fifth digit is neither "." nor ":", so the check below
    // rejects it.
    while (length < 4 && at(p) != -1 && ascii::hex_value(static_cast<char>(at(p))) >= 0) {
      value = value * 0x10 + unsigned(ascii::hex_value(static_cast<char>(at(p))));
      ++p;
      ++length;
    }
    // On ".", the digits just read are rewound and read again as decimal IPv4. At most six pieces
    // may come before it, leaving room for the two it fills.
    if (at(p) == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0) return std::nullopt;
      p -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (at(p) != -1) {
        std::optional<unsigned> ipv4_piece;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return std::nullopt;
          }
        }
        if (at(p) < '0' || at(p) > '9') return std::nullopt;
        while (at(p) >= '0' && at(p) <= '9') {
          const unsigned number = unsigned(at(p) - '0');
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return std::nullopt;
          } else {
            *ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single trailing ":" fails.
      if (at(p) == -1) return std::nullopt;
    } else if (at(p) != -1) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // The pieces after compress are swapped to the end. For "1::2", pieces [1,2] with compress 1
    // become 1,0,0,0,0,0,0,2.
    std::size_t swaps = piece - *compress;
    for (std::size_t i = 7; i != 0 && swaps > 0; --i, --swaps) {
      std::swap(address[i], address[*compress + swaps - 1]);
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

// Start of the longest run of two or more zero pieces (the first such run on a tie).
std::optional<std::size_t> compressed_piece(const Ipv6& address) {
  std::optional<std::size_t> longest;
  // The search starts at size 1, so a single zero piece is never compressed. The strict comparison
  // keeps the first of two runs of equal length.
  std::size_t longest_size = 1;
  std::size_t i = 0;
  while (i < 8) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > longest_size) {
      longest = i;
      longest_size = end - i;
    }
    i = end;
  }
  return longest;
}

std::string serialize_ipv6(const Ipv6& address) {
  std::string out = "[";
  const auto compress = compressed_piece(address);
  bool ignore0 = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    // The piece before already ended with ":", so one more ":" makes "::". Zero pieces are then
    // skipped, giving "[1::2]" and "[1::]".
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (address[i] >> shift) & 0xF;
      // Leading zero digits are dropped; shift 0 always writes one digit, so a zero piece prints
      // "0".
      if (digit != 0 || started || shift == 0) {
        out += ascii::LOWER_HEX_DIGITS[digit];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// --- Domains ----------------------------------------------------------------------------------

// The domain parser, not strict. An ASCII domain is only lowercased: Unicode ToASCII gives an
// ASCII domain back lowercased or fails, and on failure domain-to-ASCII falls back to the
// lowercased domain, so every ASCII domain comes out lowercased, an invalid "xn--" label included.
HostResult parse_domain(std::string_view domain) {
  std::string result;
  if (is_ascii(domain)) {
    result.assign(domain);
    for (char& c : result) c = ascii::to_lower(c);
  } else {
    auto ascii = idna::to_ascii(domain);
    if (!ascii) return std::unexpected("invalid domain");
    result = std::move(*ascii);
  }
  // Empty input fails here, and so does a domain whose every code point ToASCII drops.
  if (result.empty()) return std::unexpected("empty domain");
  for (char c : result) {
    if (is_forbidden_domain_byte(static_cast<unsigned char>(c))) {
      return std::unexpected("forbidden code point in domain");
    }
  }
  return result;
}

HostResult parse_opaque_host(std::string_view input) {
  // "%" is allowed here, so escapes already in an opaque host stay as they are. Only bytes in the
  // C0-control set are encoded.
  for (char c : input) {
    if (is_forbidden_host_byte(static_cast<unsigned char>(c))) {
      return std::unexpected("forbidden code point in host");
    }
  }
  std::string out;
  out.reserve(input.size());
  detail::append_encoded(out, input, EncodeSet::c0_control);
  return out;
}

}  // namespace

namespace detail {

HostResult parse_host_utf8(std::string_view input, bool is_opaque) {
  // Brackets are checked before is_opaque, so opaque hosts may be IPv6 too. "[" alone and "[]"
  // both fail.
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return std::unexpected("unclosed IPv6 address");
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected("invalid IPv6 address");
    return serialize_ipv6(*address);
  }
  if (is_opaque) return parse_opaque_host(input);
  std::string decoded;
  std::string_view domain = input;
  // Decoding happens only when a "%" is present; otherwise the domain is a view of the input.
  if (input.find('%') != std::string_view::npos) {
    decoded = percent_decode(input);
    domain = decoded;
    // A percent-decoded host that is not UTF-8 would hold U+FFFD, which no domain admits.
    if (!utf::is_valid_utf8(domain))
      return std::unexpected("host is not UTF-8 once percent-decoded");
  }
  auto ascii = parse_domain(domain);
  if (!ascii) return ascii;
  // Only a domain whose last label is numeric is parsed as IPv4; a failure there fails the host.
  if (ends_in_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

}  // namespace detail

std::expected<std::string, std::string> parse_host(std::string_view input, bool is_opaque) {
  if (utf::is_valid_utf8(input)) return detail::parse_host_utf8(input, is_opaque);
  // Input that fails the UTF-8 check goes through utf::to_valid_utf8 first, since parse_host_utf8
  // expects valid UTF-8.
  return detail::parse_host_utf8(utf::to_valid_utf8(input), is_opaque);
}

}  // namespace url

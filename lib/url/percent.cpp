/*
 * Percent-encodes and decodes URL text. A table built at compile time gives each ASCII byte one
 * bit per EncodeSet that holds it, and every byte from 0x80 up counts as in every set, so
 * multi-byte UTF-8 is encoded byte by byte. append_encoded copies runs of plain bytes in bulk and
 * writes each encoded byte as '%' with two uppercase hex digits. percent_encode adds UTF-8 repair
 * and the '+' form of spaces, and percent_decode reverses %XX escapes.
 */
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/text/ascii.hpp"
#include "lib/url/detail.hpp"
#include "lib/utf/utf.hpp"
#include "lib/url/url.hpp"

namespace url {
namespace {

// One bit per set in eight bits, so each EncodeSet value must be below 8.
constexpr std::uint8_t bit(EncodeSet set) { return std::uint8_t(1u << static_cast<unsigned>(set)); }

// For each ASCII byte, the sets that hold it, one bit per EncodeSet.
constexpr std::array<std::uint8_t, 128> make_table() {
  std::array<std::uint8_t, 128> t{};
  auto add = [&t](std::string_view chars, std::uint8_t bits) {
    for (char c : chars) t[static_cast<unsigned char>(c)] |= bits;
  };
  const std::uint8_t all = 0xFF;
  // C0 controls and DEL are in every set.
  for (unsigned c = 0; c < 0x20; ++c) t[c] = all;
  t[0x7F] = all;
  // Each group holds one set and the wider sets built on it, so a byte added with from_path is in
  // path, userinfo, component and form_urlencoded.
  const std::uint8_t from_path = bit(EncodeSet::path) | bit(EncodeSet::userinfo) |
                                 bit(EncodeSet::component) | bit(EncodeSet::form_urlencoded);
  const std::uint8_t from_userinfo =
      bit(EncodeSet::userinfo) | bit(EncodeSet::component) | bit(EncodeSet::form_urlencoded);
  const std::uint8_t query_family =
      bit(EncodeSet::query) | bit(EncodeSet::special_query) | from_path;
  // '#' joins the query sets and path but not fragment, and '\'' joins only special_query and
  // form_urlencoded.
  add(" \"<>", bit(EncodeSet::fragment) | query_family);
  add("`", bit(EncodeSet::fragment) | from_path);
  add("#", query_family);
  add("'", bit(EncodeSet::special_query) | bit(EncodeSet::form_urlencoded));
  add("?^{}", from_path);
  add("/:;=@[\\]|", from_userinfo);
  add("$%&+,", bit(EncodeSet::component) | bit(EncodeSet::form_urlencoded));
  add("!()~", bit(EncodeSet::form_urlencoded));
  return t;
}

constexpr std::array<std::uint8_t, 128> TABLE = make_table();

}  // namespace

namespace detail {

bool in_set(unsigned char byte, EncodeSet set) {
  return byte >= 0x80 || (TABLE[byte] & bit(set)) != 0;
}

void append_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  // Each encoded byte first flushes the pending plain bytes, then writes its escape: "a b" with
  // the fragment set gives "a%20b".
  std::size_t run = 0;  // start of the bytes not yet copied
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (!in_set(b, set)) continue;
    out.append(bytes.substr(run, i - run));
    const char encoded[3] = {'%', ascii::UPPER_HEX_DIGITS[b >> 4], ascii::UPPER_HEX_DIGITS[b & 0xF]};
    out.append(encoded, 3);
    run = i + 1;
  }
  out.append(bytes.substr(run));
}

}  // namespace detail

// The c >= 0x80 test comes first, so TABLE is only indexed below 128.
bool in_encode_set(char32_t c, EncodeSet set) { return c >= 0x80 || (TABLE[c] & bit(set)) != 0; }

std::string percent_encode(std::string_view input, EncodeSet set, bool space_as_plus) {
  std::string valid;
  if (!utf::is_valid_utf8(input)) {
    valid = utf::to_valid_utf8(input);
    input = valid;
  }
  std::string out;
  out.reserve(input.size());
  if (!space_as_plus) {
    detail::append_encoded(out, input, set);
    return out;
  }
  std::size_t begin = 0;
  // Each space becomes '+', and the text between spaces is encoded separately, so a space never
  // reaches the set: "a b" gives "a+b".
  for (std::size_t space = input.find(' '); space != std::string_view::npos;
       space = input.find(' ', begin)) {
    detail::append_encoded(out, input.substr(begin, space - begin), set);
    out += '+';
    begin = space + 1;
  }
  detail::append_encoded(out, input.substr(begin), set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // A '%' needs two following bytes that are both hex digits, otherwise it is copied as is, as
    // in "%4" or "%zz". "%41" gives "A", and the decoded byte is not read again, so "%2541" gives
    // "%41"; the output need not be valid UTF-8.
    if (input[i] == '%' && i + 2 < input.size()) {
      const int hi = ascii::hex_value(input[i + 1]);
      const int lo = ascii::hex_value(input[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += input[i];
  }
  return out;
}

}  // namespace url

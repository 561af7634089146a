#include "lib/url/idna.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "lib/url/idna_tables.hpp"
#include "lib/url/nfc.hpp"
#include "lib/url/punycode.hpp"
#include "lib/utf/utf.hpp"

namespace url::idna {
namespace {

namespace tables = idna_tables;
using tables::BidiClass;
using tables::JoiningType;
using tables::Mark;
using tables::Status;

constexpr char32_t ZWNJ = 0x200C;
constexpr char32_t ZWJ = 0x200D;
constexpr std::string_view ACE_PREFIX = "xn--";

// The index of the range that holds c, in a sorted array of range starts beginning at 0.
template <std::size_t N>
std::size_t range_of(const std::uint32_t (&starts)[N], char32_t c) {
  return static_cast<std::size_t>(std::upper_bound(std::begin(starts), std::end(starts), c) -
                                  std::begin(starts)) -
         1;
}

struct Mapping {
  Status status;
  std::string_view replacement;  // UTF-8, for a mapped code point
};

Mapping mapping_of(char32_t c) {
  const std::uint32_t value = tables::MAPPING_VALUES[range_of(tables::MAPPING_STARTS, c)];
  const std::uint32_t length = (value >> tables::STATUS_BITS) & ((1u << tables::LENGTH_BITS) - 1);
  const std::uint32_t offset = value >> (tables::STATUS_BITS + tables::LENGTH_BITS);
  return {static_cast<Status>(value & ((1u << tables::STATUS_BITS) - 1)),
          std::string_view(tables::REPLACEMENTS + offset, length)};
}

struct Properties {
  BidiClass bidi;
  JoiningType joining;
  Mark mark;
};

Properties properties_of(char32_t c) {
  const unsigned value = tables::PROPERTY_VALUES[range_of(tables::PROPERTY_STARTS, c)];
  return {static_cast<BidiClass>(value & ((1u << tables::BIDI_BITS) - 1)),
          static_cast<JoiningType>((value >> tables::BIDI_BITS) &
                                   ((1u << tables::JOINING_BITS) - 1)),
          static_cast<Mark>(value >> (tables::BIDI_BITS + tables::JOINING_BITS))};
}

// The status of a code point; the generator checks that ASCII is as this says.
Status status_of(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? Status::mapped : Status::valid;
  return mapping_of(c).status;
}

bool is_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool is_ascii(std::u32string_view s) {
  return std::all_of(s.begin(), s.end(), [](char32_t c) { return c < 0x80; });
}

// Calls f(code point, its offset, its length) for each code point of valid UTF-8.
template <class F>
void for_each_code_point(std::string_view text, F f) {
  for (std::size_t i = 0; i < text.size();) {
    const utf::Decoded decoded = utf::decode_utf8(text.substr(i));
    f(decoded.code_point, i, decoded.length);
    i += decoded.length;
  }
}

// Step 1, the mapping. A disallowed code point stays: the validity criteria reject it.
std::string map(std::string_view domain) {
  std::string out;
  out.reserve(domain.size());
  for_each_code_point(domain, [&](char32_t c, std::size_t offset, std::size_t length) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
      return;
    }
    const Mapping mapping = mapping_of(c);
    if (mapping.status == Status::mapped) {
      out.append(mapping.replacement);
    } else if (mapping.status != Status::ignored) {
      out.append(domain.substr(offset, length));
    }
  });
  return out;
}

// Step 2, NFC.
std::string normalize(std::string mapped) {
  if (is_ascii(mapped) || nfc::is_nfc(mapped)) return mapped;
  return nfc::to_nfc(mapped);
}

// RFC 5893 section 2, rules 1 to 6.
bool satisfies_bidi_rule(const std::vector<Properties>& label) {
  const BidiClass first = label.front().bidi;
  const bool rtl = first == BidiClass::R || first == BidiClass::AL;
  if (!rtl && first != BidiClass::L) return false;
  bool has_en = false;
  bool has_an = false;
  for (const Properties& p : label) {
    switch (p.bidi) {
      case BidiClass::R:
      case BidiClass::AL:
        if (!rtl) return false;
        break;
      case BidiClass::AN:
        if (!rtl) return false;
        has_an = true;
        break;
      case BidiClass::L:
        if (rtl) return false;
        break;
      case BidiClass::EN:
        has_en = true;
        break;
      case BidiClass::ES:
      case BidiClass::CS:
      case BidiClass::ET:
      case BidiClass::ON:
      case BidiClass::BN:
      case BidiClass::NSM:
        break;
      case BidiClass::other:
        return false;
    }
  }
  if (has_en && has_an) return false;
  auto last = std::find_if(label.rbegin(), label.rend(),
                           [](const Properties& p) { return p.bidi != BidiClass::NSM; });
  const BidiClass end = last->bidi;
  if (rtl) {
    return end == BidiClass::R || end == BidiClass::AL || end == BidiClass::EN ||
           end == BidiClass::AN;
  }
  return end == BidiClass::L || end == BidiClass::EN;
}

// RFC 5892 appendix A.1 and A.2, for the joiner at index i.
bool satisfies_context_j(const std::u32string& label, const std::vector<Properties>& props,
                         std::size_t i) {
  if (i > 0 && props[i - 1].mark == Mark::virama) return true;
  if (label[i] == ZWJ) return false;
  // (Joining_Type:{L,D})(Joining_Type:T)*ZWNJ(Joining_Type:T)*(Joining_Type:{R,D})
  std::size_t before = i;
  while (before > 0 && props[before - 1].joining == JoiningType::T) --before;
  if (before == 0) return false;
  const JoiningType left = props[before - 1].joining;
  if (left != JoiningType::L && left != JoiningType::D) return false;
  std::size_t after = i + 1;
  while (after < props.size() && props[after].joining == JoiningType::T) ++after;
  if (after == props.size()) return false;
  const JoiningType right = props[after].joining;
  return right == JoiningType::R || right == JoiningType::D;
}

// What the labels tell about the whole domain: the Bidi rule applies only to a Bidi domain
// name, which is known only once every label has been seen.
struct BidiState {
  bool is_bidi_domain = false;
  bool every_label_satisfies_rule = true;
};

// The validity criteria for nontransitional processing, with the Bidi rule's outcome recorded
// in `bidi`; NFC is checked by the caller. No label holds U+002E: labels are split at it and
// Punycode inserts no ASCII. `props` is scratch space.
bool is_valid_label(const std::u32string& label, std::vector<Properties>& props,
                    BidiState& bidi) {
  if (label.empty()) return true;
  if (std::u32string_view(label).starts_with(U"xn--")) return false;
  props.clear();
  for (char32_t c : label) {
    if (status_of(c) != Status::valid) return false;
    props.push_back(properties_of(c));
  }
  if (props.front().mark != Mark::none) return false;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if ((label[i] == ZWNJ || label[i] == ZWJ) && !satisfies_context_j(label, props, i)) {
      return false;
    }
  }
  if (std::any_of(props.begin(), props.end(), [](const Properties& p) {
        return p.bidi == BidiClass::R || p.bidi == BidiClass::AL || p.bidi == BidiClass::AN;
      })) {
    bidi.is_bidi_domain = true;
  }
  if (!satisfies_bidi_rule(props)) bidi.every_label_satisfies_rule = false;
  return true;
}

// Step 4 for one label of the normalised domain, appending its ASCII form to `out`.
bool convert_label(std::string_view label, std::string& out, std::vector<Properties>& props,
                   BidiState& bidi) {
  if (label.starts_with(ACE_PREFIX)) {
    if (!is_ascii(label)) return false;
    auto decoded = punycode::decode(label.substr(ACE_PREFIX.size()));
    // An empty or all-ASCII result is an error too.
    if (!decoded || is_ascii(*decoded)) return false;
    if (!nfc::is_nfc(utf::utf32_to_utf8(*decoded)) || !is_valid_label(*decoded, props, bidi)) {
      return false;
    }
    out.append(label);
    return true;
  }
  const std::u32string code_points = utf::utf8_to_utf32(label);
  if (!is_valid_label(code_points, props, bidi)) return false;
  if (is_ascii(label)) {
    out.append(label);
    return true;
  }
  const auto encoded = punycode::encode(code_points);
  if (!encoded) return false;
  out.append(ACE_PREFIX);
  out.append(*encoded);
  return true;
}

}  // namespace

std::optional<std::string> to_ascii(std::string_view domain) {
  const std::string normalized = normalize(map(domain));
  const std::string_view text = normalized;
  std::string out;
  out.reserve(text.size());
  std::vector<Properties> props;
  BidiState bidi;
  std::size_t begin = 0;
  while (true) {
    const std::size_t dot = text.find('.', begin);
    const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
    if (!convert_label(text.substr(begin, end - begin), out, props, bidi)) {
      return std::nullopt;
    }
    if (dot == std::string_view::npos) break;
    out.push_back('.');
    begin = dot + 1;
  }
  if (bidi.is_bidi_domain && !bidi.every_label_satisfies_rule) return std::nullopt;
  return out;
}

}  // namespace url::idna

/*
 * Converts valid UTF-8 text to Unicode Normalization Form C and tests whether text is already in
 * it, using the packed tables of idna_tables.hpp. to_nfc decodes each code point and appends its
 * full canonical decomposition as Units that carry their combining class. It then sorts each run
 * of non-starters by class and composes back in place, folding each combinable character into the
 * last starter. is_nfc runs the quick check first and falls back to a full to_nfc and a comparison
 * only when the answer is maybe. Hangul syllables skip the tables and use the arithmetic of the
 * constants below.
 */
#include "lib/url/nfc.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

#include "lib/url/idna_tables.hpp"
#include "lib/utf/utf.hpp"

namespace url::nfc {
namespace {

namespace tables = idna_tables;
using tables::QuickCheck;

// Every code point below it is a starter that stays as it is in NFC.
constexpr char32_t FIRST_MARK = 0x300;

// Hangul syllables decompose and compose by rule (Unicode, section 3.12).
constexpr char32_t S_BASE = 0xAC00, L_BASE = 0x1100, V_BASE = 0x1161, T_BASE = 0x11A7;
constexpr char32_t L_COUNT = 19, V_COUNT = 21, T_COUNT = 28;
// N_COUNT = 21 * 28 = 588 syllables for each leading consonant; S_COUNT = 19 * 588 = 11172
// syllables counted from S_BASE.
constexpr char32_t N_COUNT = V_COUNT * T_COUNT, S_COUNT = L_COUNT * N_COUNT;

// The three properties that normalization_of unpacks from one table value.
struct Normalization {
  std::uint8_t combining_class;
  QuickCheck quick_check;
  bool decomposes;
};

// A binary search finds the last range start that is not above c; every code point from that start
// up to the next start shares one packed value. Its low CLASS_BITS bits hold the combining class,
// the next QUICK_CHECK_BITS bits hold the quick-check answer, and any higher bit set means c has a
// canonical decomposition.
Normalization normalization_of(char32_t c) {
  if (c < FIRST_MARK) return {0, QuickCheck::yes, false};
  const auto starts = std::begin(tables::NORMALIZATION_STARTS);
  const auto at = std::upper_bound(starts, std::end(tables::NORMALIZATION_STARTS), c) - starts - 1;
  const unsigned value = tables::NORMALIZATION_VALUES[at];
  return {static_cast<std::uint8_t>(value & ((1u << tables::CLASS_BITS) - 1)),
          static_cast<QuickCheck>((value >> tables::CLASS_BITS) &
                                  ((1u << tables::QUICK_CHECK_BITS) - 1)),
          (value >> (tables::CLASS_BITS + tables::QUICK_CHECK_BITS)) != 0};
}

// A code point with its combining class cached, so ordering and composition don't repeat the table
// search.
struct Unit {
  char32_t code_point;
  std::uint8_t combining_class;
};

void append(std::vector<Unit>& out, char32_t c) {
  out.push_back({c, normalization_of(c).combining_class});
}

// The full canonical decomposition of c, appended.
void decompose(std::vector<Unit>& out, char32_t c) {
  // For 0xAC01, index 1 gives L 0x1100 + 1/588 = 0x1100 and V 0x1161 + 1%588/28 = 0x1161. Because
  // 1%28 = 1 there is also a trailing 0x11A8; index 0 gives no trailing part. All three jamo get
  // class 0 without a lookup.
  if (c >= S_BASE && c < S_BASE + S_COUNT) {
    const char32_t index = c - S_BASE;
    out.push_back({L_BASE + index / N_COUNT, 0});
    out.push_back({V_BASE + index % N_COUNT / T_COUNT, 0});
    if (index % T_COUNT != 0) out.push_back({T_BASE + index % T_COUNT, 0});
    return;
  }
  if (!normalization_of(c).decomposes) {
    append(out, c);
    return;
  }
  // Each entry packs the decomposition's length in its low DECOMPOSITION_LENGTH_BITS bits and its
  // offset into DECOMPOSITION_POOL above them. The pooled code points are appended as they are,
  // not decomposed again, so the pool must hold full decompositions.
  const auto keys = std::begin(tables::DECOMPOSED);
  const auto at = std::lower_bound(keys, std::end(tables::DECOMPOSED), c) - keys;
  const std::uint32_t entry = tables::DECOMPOSITIONS[at];
  const std::uint32_t length = entry & ((1u << tables::DECOMPOSITION_LENGTH_BITS) - 1);
  const char32_t* parts =
      tables::DECOMPOSITION_POOL + (entry >> tables::DECOMPOSITION_LENGTH_BITS);
  for (std::uint32_t i = 0; i < length; ++i) append(out, parts[i]);
}

// The primary composite of the two, or 0.
char32_t compose(char32_t first, char32_t second) {
  if (first >= L_BASE && first < L_BASE + L_COUNT && second >= V_BASE &&
      second < V_BASE + V_COUNT) {
    // 0x1100 with 0x1161 gives 0xAC00 + (0 * 21 + 0) * 28 = 0xAC00.
    return S_BASE + ((first - L_BASE) * V_COUNT + (second - V_BASE)) * T_COUNT;
  }
  // Only an LV syllable (index a multiple of 28) takes a trailing consonant, and second must lie
  // strictly above T_BASE: 0xAC00 with 0x11A8 gives 0xAC01.
  if (first >= S_BASE && first < S_BASE + S_COUNT && (first - S_BASE) % T_COUNT == 0 &&
      second > T_BASE && second < T_BASE + T_COUNT) {
    return first + (second - T_BASE);
  }
  // The pair becomes one 64-bit key, with first shifted above the SECOND_BITS bits of second, and
  // is searched in the sorted COMPOSITION_KEYS. COMPOSITES holds the result at the same index; a
  // pair not found gives 0.
  const std::uint64_t key = std::uint64_t{first} << tables::SECOND_BITS | second;
  const auto keys = std::begin(tables::COMPOSITION_KEYS);
  const auto at = std::lower_bound(keys, std::end(tables::COMPOSITION_KEYS), key);
  return at != std::end(tables::COMPOSITION_KEYS) && *at == key ? tables::COMPOSITES[at - keys]
                                                                 : 0;
}

// Puts each run of non-starters in order of combining class, keeping the order of equals.
void order(std::vector<Unit>& units) {
  const auto by_class = [](const Unit& a, const Unit& b) {
    return a.combining_class < b.combining_class;
  };
  for (auto run = units.begin(); run != units.end();) {
    // This find_if skips starters to the start of a run, and the next one finds the starter or end
    // that closes it. The stable sort keeps equal classes in input order, and a run of one needs
    // no sort.
    run = std::find_if(run, units.end(), [](const Unit& u) { return u.combining_class != 0; });
    const auto end =
        std::find_if(run, units.end(), [](const Unit& u) { return u.combining_class == 0; });
    if (end - run > 1) std::stable_sort(run, end, by_class);
    run = end;
  }
}

// Replaces each character that a starter before it takes up, unblocked, by their composite.
void compose_all(std::vector<Unit>& units) {
  if (units.empty()) return;
  // Kept units are written compactly at kept while reading at i, so the vector shrinks in place;
  // starter indexes the last starter in the compacted part.
  std::size_t starter = 0;
  // Past a first character that is no starter, nothing composes until a starter comes.
  int last_class = units[0].combining_class == 0 ? 0 : 256;
  std::size_t kept = 1;
  for (std::size_t i = 1; i < units.size(); ++i) {
    const Unit unit = units[i];
    const int unit_class = unit.combining_class;
    // A unit reaches the starter unblocked when it follows it directly (last_class 0), which lets
    // two starters such as jamo combine, or when every unit kept since has a lower class.
    // last_class is not updated after a composition, so L, V and T compose in turn: 0x1100 then
    // 0x1161 gives 0xAC00, then 0x11A8 gives 0xAC01.
    if (last_class < unit_class || last_class == 0) {
      if (const char32_t composite = compose(units[starter].code_point, unit.code_point)) {
        // The composite replaces the starter, and its class is looked up again because it may
        // compose further.
        units[starter] = {composite, normalization_of(composite).combining_class};
        continue;
      }
    }
    // A kept starter becomes the new target; a kept non-starter sets last_class, so later marks of
    // equal or lower class are blocked.
    if (unit_class == 0) starter = kept;
    last_class = unit_class;
    units[kept++] = unit;
  }
  units.resize(kept);
}

enum class Check { yes, no, maybe };

// UAX #15's quick check.
Check quick_check(std::string_view text) {
  // The answer is no as soon as a non-starter follows a higher class or a code point is marked no;
  // maybe sticks once seen, so yes needs every code point to be yes.
  Check result = Check::yes;
  std::uint8_t last_class = 0;
  for (std::size_t i = 0; i < text.size();) {
    const utf::Decoded decoded = utf::decode_utf8(text.substr(i));
    i += decoded.length;
    const Normalization n = normalization_of(decoded.code_point);
    if (last_class > n.combining_class && n.combining_class != 0) return Check::no;
    if (n.quick_check == QuickCheck::no) return Check::no;
    if (n.quick_check == QuickCheck::maybe) result = Check::maybe;
    last_class = n.combining_class;
  }
  return result;
}

}  // namespace

std::uint8_t combining_class(char32_t c) { return normalization_of(c).combining_class; }

bool is_nfc(std::string_view text) {
  const Check check = quick_check(text);
  // Only a maybe answer pays for the full normalization and comparison.
  return check == Check::yes || (check == Check::maybe && to_nfc(text) == text);
}

std::string to_nfc(std::string_view text) {
  std::vector<Unit> units;
  // One Unit per input byte is only an estimate for the reservation.
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf::Decoded decoded = utf::decode_utf8(text.substr(i));
    i += decoded.length;
    decompose(units, decoded.code_point);
  }
  order(units);
  compose_all(units);
  std::string out;
  out.reserve(text.size());
  for (const Unit& unit : units) utf::append_utf8(out, unit.code_point);
  return out;
}

}  // namespace url::nfc

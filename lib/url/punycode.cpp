#include "lib/url/punycode.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace url::punycode {
namespace {

constexpr std::uint32_t BASE = 36;
constexpr std::uint32_t T_MIN = 1;
constexpr std::uint32_t T_MAX = 26;
constexpr std::uint32_t SKEW = 38;
constexpr std::uint32_t DAMP = 700;
constexpr std::uint32_t INITIAL_BIAS = 72;
constexpr std::uint32_t INITIAL_N = 0x80;
constexpr char DELIMITER = '-';
// The largest value of a signed 32-bit integer, as ICU's Punycode has it, so that labels near
// the limit convert here as they do in the browsers that use ICU.
constexpr std::uint32_t MAX_INT = std::numeric_limits<std::int32_t>::max();

std::uint32_t adapt(std::uint32_t delta, std::size_t points, bool first_time) {
  delta = first_time ? delta / DAMP : delta / 2;
  delta += static_cast<std::uint32_t>(delta / points);
  std::uint32_t k = 0;
  while (delta > ((BASE - T_MIN) * T_MAX) / 2) {
    delta /= BASE - T_MIN;
    k += BASE;
  }
  return k + (BASE - T_MIN + 1) * delta / (delta + SKEW);
}

std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
  if (k <= bias) return T_MIN;
  if (k >= bias + T_MAX) return T_MAX;
  return k - bias;
}

char encode_digit(std::uint32_t digit) {
  return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26));
}

std::optional<std::uint32_t> decode_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
  if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
  return std::nullopt;
}

bool is_scalar(std::uint32_t n) { return n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF); }

// Counts over the positions 0..size-1, each 0 or 1: prefix sums and the k-th set position,
// both in O(log size).
class PositionCounts {
 public:
  // All positions set to `initial`.
  PositionCounts(std::size_t size, bool initial) : tree_(size + 1, 0) {
    if (!initial) return;
    for (std::size_t i = 1; i <= size; ++i) tree_[i] = static_cast<std::uint32_t>(i & (~i + 1));
  }

  void set(std::size_t position) { update(position, 1); }
  void clear(std::size_t position) { update(position, ~std::uint32_t{0}); }

  // How many positions below `end` are set.
  std::uint32_t below(std::size_t end) const {
    std::uint32_t sum = 0;
    for (; end > 0; end &= end - 1) sum += tree_[end];
    return sum;
  }

  // The position of the set position that has `k` set positions below it.
  std::size_t kth(std::uint32_t k) const {
    std::size_t position = 0;
    std::size_t step = std::bit_floor(tree_.size() - 1);
    for (; step > 0; step >>= 1) {
      if (position + step < tree_.size() && tree_[position + step] <= k) {
        position += step;
        k -= tree_[position];
      }
    }
    return position;
  }

 private:
  // Adds `delta` at `position`, modulo 2^32.
  void update(std::size_t position, std::uint32_t delta) {
    for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
  }

  std::vector<std::uint32_t> tree_;
};

}  // namespace

std::optional<std::string> encode(std::u32string_view label) {
  std::string out;
  PositionCounts handled(label.size(), false);
  std::vector<std::size_t> order;  // the positions of the non-basic code points
  for (std::size_t p = 0; p < label.size(); ++p) {
    if (label[p] < INITIAL_N) {
      out.push_back(static_cast<char>(label[p]));
      handled.set(p);
    } else {
      order.push_back(p);
    }
  }
  const std::size_t basic = out.size();
  if (basic > 0) out.push_back(DELIMITER);
  // The encoder inserts by increasing value and, for one value, by increasing position.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return label[a] < label[b]; });

  std::uint32_t n = INITIAL_N;
  std::uint32_t delta = 0;
  std::uint32_t bias = INITIAL_BIAS;
  std::size_t h = basic;
  std::size_t next = 0;
  while (next < order.size()) {
    const std::uint32_t m = label[order[next]];
    if (m - n > (MAX_INT - delta) / (h + 1)) return std::nullopt;
    delta += static_cast<std::uint32_t>((m - n) * (h + 1));
    n = m;
    // The scan over the label counts every handled code point (all below n) that it passes.
    const std::size_t first = next;
    std::size_t scanned = 0;
    for (; next < order.size() && label[order[next]] == m; ++next) {
      const std::size_t p = order[next];
      const std::uint32_t passed = handled.below(p) - handled.below(scanned);
      if (passed > MAX_INT - delta) return std::nullopt;
      delta += passed;
      std::uint32_t q = delta;
      for (std::uint32_t k = BASE;; k += BASE) {
        const std::uint32_t t = threshold(k, bias);
        if (q < t) break;
        out.push_back(encode_digit(t + (q - t) % (BASE - t)));
        q = (q - t) / (BASE - t);
      }
      out.push_back(encode_digit(q));
      bias = adapt(delta, h + 1, h == basic);
      delta = 0;
      ++h;
      scanned = p + 1;
    }
    const std::uint32_t passed = handled.below(label.size()) - handled.below(scanned);
    if (passed >= MAX_INT - delta) return std::nullopt;
    delta += passed + 1;
    ++n;
    for (std::size_t i = first; i < next; ++i) handled.set(order[i]);
  }
  return out;
}

std::optional<std::u32string> decode(std::string_view input) {
  const std::size_t delimiter = input.rfind(DELIMITER);
  const std::size_t basic = delimiter == std::string_view::npos ? 0 : delimiter;
  for (std::size_t p = 0; p < basic; ++p) {
    if (static_cast<unsigned char>(input[p]) >= INITIAL_N) return std::nullopt;
  }
  // Each insertion: the index it takes in the output as it then is, and its code point.
  struct Insertion {
    std::uint32_t index;
    char32_t code_point;
  };
  std::vector<Insertion> insertions;
  std::uint32_t n = INITIAL_N;
  std::uint32_t i = 0;
  std::uint32_t bias = INITIAL_BIAS;
  std::size_t length = basic;
  for (std::size_t in = basic > 0 ? basic + 1 : 0; in < input.size();) {
    const std::uint32_t old_i = i;
    std::uint32_t w = 1;
    for (std::uint32_t k = BASE;; k += BASE) {
      if (in >= input.size()) return std::nullopt;
      const auto digit = decode_digit(input[in++]);
      if (!digit) return std::nullopt;
      if (*digit > (MAX_INT - i) / w) return std::nullopt;
      i += *digit * w;
      const std::uint32_t t = threshold(k, bias);
      if (*digit < t) break;
      if (w > MAX_INT / (BASE - t)) return std::nullopt;
      w *= BASE - t;
    }
    ++length;
    bias = adapt(i - old_i, length, old_i == 0);
    if (i / length > MAX_INT - n) return std::nullopt;
    n += static_cast<std::uint32_t>(i / length);
    i = static_cast<std::uint32_t>(i % length);
    if (n < INITIAL_N || !is_scalar(n)) return std::nullopt;
    insertions.push_back({i, n});
    ++i;
  }
  // The last insertion keeps its index; going backwards, each earlier one takes the free
  // position that has as many free positions below it as its index says.
  std::u32string out(length, U'\0');
  PositionCounts free(length, true);
  for (auto it = insertions.rbegin(); it != insertions.rend(); ++it) {
    const std::size_t position = free.kth(it->index);
    out[position] = it->code_point;
    free.clear(position);
  }
  // The positions left hold the basic code points in their order (inserted ones are never 0).
  std::size_t next_basic = 0;
  for (char32_t& c : out) {
    if (c == U'\0') c = static_cast<unsigned char>(input[next_basic++]);
  }
  return out;
}

}  // namespace url::punycode

#include "lib/phf/phf.hpp"

#include <algorithm>
#include <optional>
#include <set>

namespace phf {
namespace {

// Average number of keys per bucket: more makes fewer displacements but slower placement.
constexpr std::size_t KEYS_PER_BUCKET = 4;
constexpr int HASH_KEY_ATTEMPTS = 64;

// Places every bucket, largest first, under one hash key; nothing when some bucket finds
// no displacement that puts all its keys on free slots.
std::optional<Layout> place(std::span<const std::string_view> keys, std::uint64_t hash_key) {
  const std::size_t n = keys.size();
  const std::size_t bucket_count = (n + KEYS_PER_BUCKET - 1) / KEYS_PER_BUCKET;
  std::vector<Hashes> hashes(n);
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t i = 0; i < n; ++i) {
    hashes[i] = hash(keys[i], hash_key);
    buckets[hashes[i].bucket % bucket_count].push_back(i);
  }
  std::vector<std::size_t> bucket_order(bucket_count);
  for (std::size_t b = 0; b < bucket_count; ++b) {
    bucket_order[b] = b;
  }
  std::ranges::stable_sort(bucket_order, [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  Layout layout{hash_key, std::vector<Displacement>(bucket_count), std::vector<std::size_t>(n)};
  std::vector<bool> taken(n, false);
  std::vector<std::size_t> slots;
  for (std::size_t b : bucket_order) {
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        slots.clear();
        for (std::size_t key : buckets[b]) {
          const std::size_t s = slot(hashes[key], {d1, d2}, n);
          if (taken[s] || std::ranges::find(slots, s) != slots.end()) {
            break;
          }
          slots.push_back(s);
        }
        if (slots.size() != buckets[b].size()) {
          continue;
        }
        for (std::size_t k = 0; k < slots.size(); ++k) {
          taken[slots[k]] = true;
          layout.order[slots[k]] = buckets[b][k];
        }
        layout.displacements[b] = {d1, d2};
        placed = true;
      }
    }
    if (!placed) {
      return std::nullopt;
    }
  }
  return layout;
}

}  // namespace

std::expected<Layout, std::string> generate(std::span<const std::string_view> keys) {
  if (std::set<std::string_view>(keys.begin(), keys.end()).size() != keys.size()) {
    return std::unexpected("duplicate key in perfect-hash map");
  }
  if (keys.empty()) {
    return Layout{};
  }
  // A fixed sequence of hash keys keeps the generated tables the same from build to build.
  for (int attempt = 0; attempt < HASH_KEY_ATTEMPTS; ++attempt) {
    if (auto layout = place(keys, mix(static_cast<std::uint64_t>(attempt) + 1))) {
      return *std::move(layout);
    }
  }
  return std::unexpected("no perfect-hash layout found for " + std::to_string(keys.size()) +
                         " keys");
}

}  // namespace phf

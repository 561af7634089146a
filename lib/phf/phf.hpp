#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace phf {

// Two numbers that move the keys of one bucket onto free slots.
struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

template <class V>
struct Entry {
  std::string_view key;
  V value;
};

// The three values a key's bytes hash to under one hash key: `bucket` picks the
// displacement, `f1` and `f2` place the key with it.
struct Hashes {
  std::uint32_t bucket;
  std::uint32_t f1;
  std::uint32_t f2;
};

constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

constexpr Hashes hash(std::string_view bytes, std::uint64_t hash_key) {
  std::uint64_t h = mix(hash_key ^ (bytes.size() * 0x9e3779b97f4a7c15ULL));
  for (char c : bytes) {
    h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }
  const std::uint64_t a = mix(h);
  const std::uint64_t b = mix(a ^ hash_key);
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
          static_cast<std::uint32_t>(b)};
}

// The slot that a key with hashes `h` takes under displacement `d` in a table of `n` entries.
constexpr std::size_t slot(const Hashes& h, Displacement d, std::size_t n) {
  return static_cast<std::size_t>((std::uint64_t{h.f1} * d.d1 + h.f2 + d.d2) % n);
}

// A map fixed at build time. Views only, so a generated table is read-only data that
// can be constant-initialised.
template <class V>
struct Map {
  std::uint64_t hash_key = 0;
  std::span<const Displacement> displacements;
  std::span<const Entry<V>> entries;

  constexpr const V* find(std::string_view key) const {
    if (entries.empty()) {
      return nullptr;
    }
    const Hashes h = hash(key, hash_key);
    const Displacement d = displacements[h.bucket % displacements.size()];
    const Entry<V>& candidate = entries[slot(h, d, entries.size())];
    return candidate.key == key ? &candidate.value : nullptr;
  }
};

// What the generator chose for a set of keys: entry slot i holds keys[order[i]].
struct Layout {
  std::uint64_t hash_key = 0;
  std::vector<Displacement> displacements;
  std::vector<std::size_t> order;
};

// Chooses a hash key and displacements under which every key takes its own slot
// (hash and displace). Fails on duplicate keys.
std::expected<Layout, std::string> generate(std::span<const std::string_view> keys);

}  // namespace phf

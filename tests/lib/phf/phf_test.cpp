/*
 * Tests the perfect-hash map. phf::generate turns a key list into a layout holding a hash key,
 * displacements and a slot order of key indexes, and build() lays entries out in that order so
 * that phf::Map can look them up. The checks cover hits for every key, misses for other keys,
 * empty maps, refused duplicates, and a table built at compile time.
 */
#include "lib/phf/phf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A generated layout as the packer turns it into a table: entries in slot order.
struct BuiltMap {
  std::vector<std::string> keys;
  phf::Layout layout;
  std::vector<phf::Entry<int>> entries;

  // Builds a fresh Map view from the stored layout and entries on each call.
  phf::Map<int> map() const { return {layout.hash_key, layout.displacements, entries}; }
};

BuiltMap build(std::vector<std::string> keys) {
  BuiltMap built{std::move(keys), {}, {}};
  const std::vector<std::string_view> views(built.keys.begin(), built.keys.end());
  auto layout = phf::generate(views);
  EXPECT_TRUE(layout.has_value()) << layout.error();
  built.layout = *std::move(layout);
  // order lists key indexes slot by slot, and each entry stores its key's original index as its
  // value, so a lookup of keys[i] must return i.
  for (std::size_t index : built.layout.order) {
    built.entries.push_back({built.keys[index], static_cast<int>(index)});
  }
  return built;
}

std::vector<std::string> numbered_keys(int count) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) {
    keys.push_back("/assets/file-" + std::to_string(i) + ".js");
  }
  return keys;
}

TEST(Phf, EveryKeyFindsItsOwnValue) {
  for (const auto& keys :
       {std::vector<std::string>{"/index.html"},
        std::vector<std::string>{"", "a", "b", "ab", "ba", "/a/b.css"}, numbered_keys(300)}) {
    const BuiltMap built = build(keys);
    ASSERT_EQ(built.entries.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const int* value = built.map().find(keys[i]);
      ASSERT_NE(value, nullptr) << keys[i];
      EXPECT_EQ(*value, static_cast<int>(i)) << keys[i];
    }
  }
}

TEST(Phf, OtherKeysFindNothing) {
  const BuiltMap one = build({"/index.html"});
  // A single key gives exactly one displacement.
  EXPECT_EQ(one.layout.displacements.size(), 1u);
  for (const char* other : {"index.html", "/index.htm", "/INDEX.HTML", "/", ""}) {
    EXPECT_EQ(one.map().find(other), nullptr) << other;
  }
  // A length of 12 includes a trailing NUL; the lookup must compare the full length, so this key
  // misses.
  EXPECT_EQ(one.map().find(std::string_view("/index.html\0", 12)), nullptr);

  const BuiltMap many = build(numbered_keys(300));
  for (int i = 300; i < 600; ++i) {
    EXPECT_EQ(many.map().find("/assets/file-" + std::to_string(i) + ".js"), nullptr);
  }
}

TEST(Phf, EmptyMapFindsNothing) {
  const BuiltMap none = build({});
  EXPECT_TRUE(none.layout.displacements.empty());
  EXPECT_EQ(none.map().find(""), nullptr);
  // A default-constructed Map is empty, and find on it can run at compile time, returning null.
  constexpr phf::Map<int> constant{};
  static_assert(constant.find("/index.html") == nullptr);
}

TEST(Phf, DuplicateKeysAreRefused) {
  const std::vector<std::string_view> keys{"/a", "/b", "/a"};
  EXPECT_FALSE(phf::generate(keys).has_value());
}

TEST(Phf, ConstantTableIsUsableAtCompileTime) {
  // A hand-written one-slot table, checked entirely by static_assert.
  static constexpr phf::Displacement displacements[] = {{0, 0}};
  static constexpr phf::Entry<int> entries[] = {{"/index.html", 7}};
  constexpr phf::Map<int> map{0, displacements, entries};
  static_assert(*map.find("/index.html") == 7);
  static_assert(map.find("/index.htm") == nullptr);
}

}  // namespace

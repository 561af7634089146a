#include "shellkit/assets/embedded_asset_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/assets/embedded_assets.hpp"

namespace {

std::vector<std::uint8_t> start_page() {
  std::ifstream in(KORVANE_PAGE_DIR "/index.html", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string bytes = text.str();
  return {bytes.begin(), bytes.end()};
}

TEST(EmbeddedAssetTable, GetDecodesTheStartPageAfreshEachTime) {
  const shellkit::EmbeddedAssetTable table = korvane::embedded_asset_table();
  const std::vector<std::uint8_t> page = start_page();
  ASSERT_FALSE(page.empty());
  const auto first = table.get("/index.html");
  const auto second = table.get("/index.html");
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*first, page);
  EXPECT_EQ(*second, page);

  // Over a stream in writable memory: once the stream is spoilt, get no longer finds the page,
  // so it decoded the stream again instead of keeping an earlier result.
  const auto stored = table.iterate()[0].second;
  std::vector<std::uint8_t> stream(stored.begin(), stored.end());
  static constexpr phf::Displacement ONE[] = {{0, 0}};
  const phf::Entry<std::span<const std::uint8_t>> entries[] = {{"/index.html", stream}};
  const shellkit::EmbeddedAssetTable writable({0, ONE, entries}, {}, {});
  EXPECT_EQ(writable.get("/index.html"), page);
  std::ranges::fill(stream, std::uint8_t{0xff});
  EXPECT_FALSE(writable.get("/index.html").has_value());
}

TEST(EmbeddedAssetTable, KeysMatchByteForByte) {
  const shellkit::EmbeddedAssetTable table = korvane::embedded_asset_table();
  for (const char* key : {"index.html", "/index.htm", "/INDEX.HTML", "/", "", "/index.html/"}) {
    EXPECT_FALSE(table.get(key).has_value()) << key;
  }
}

TEST(EmbeddedAssetTable, IterateGivesTheStoredStream) {
  const shellkit::EmbeddedAssetTable table = korvane::embedded_asset_table();
  const auto pairs = table.iterate();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, "/index.html");
  const std::span<const std::uint8_t> stored = pairs[0].second;
  EXPECT_EQ(stored.data(), table.asset_map.entries[0].value.data());
  EXPECT_LT(stored.size(), start_page().size());
}

TEST(EmbeddedAssetTable, HoldsNoContentSecurityHashes) {
  const shellkit::EmbeddedAssetTable table = korvane::embedded_asset_table();
  EXPECT_TRUE(table.global_csp_hashes.empty());
  EXPECT_TRUE(table.page_csp_hashes.entries.empty());
  EXPECT_TRUE(table.page_csp_hashes_for("/index.html").empty());
  EXPECT_TRUE(table.page_csp_hashes_for("/other.html").empty());
}

TEST(EmbeddedAssetTable, UndecodableStreamGivesNothing) {
  const auto stored = korvane::embedded_asset_table().iterate()[0].second;
  static constexpr std::uint8_t NOT_BROTLI[] = {0xff, 0xff, 0xff, 0xff};
  static constexpr phf::Displacement ONE[] = {{0, 0}};
  for (const std::span<const std::uint8_t> broken :
       {stored.first(stored.size() / 2), std::span<const std::uint8_t>(NOT_BROTLI),
        std::span<const std::uint8_t>()}) {
    const phf::Entry<std::span<const std::uint8_t>> entries[] = {{"/index.html", broken}};
    const shellkit::EmbeddedAssetTable table({0, ONE, entries}, {}, {});
    EXPECT_FALSE(table.get("/index.html").has_value()) << broken.size();
  }
}

}  // namespace

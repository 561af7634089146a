#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/phf/phf.hpp"
#include "shellkit/assets/asset_provider.hpp"

namespace shellkit {

// Files compiled into the program, each stored as one brotli stream. The table only refers
// to constant data; copying or moving it copies views, never the files.
class EmbeddedAssetTable final : public AssetProvider {
 public:
  // Asset key ("/index.html") to its stored stream.
  phf::Map<std::span<const std::uint8_t>> asset_map;
  // Hashes that belong in the content-security policy of every HTML file.
  std::span<const CspHash> global_csp_hashes;
  // Asset key of an HTML file to the hashes of that page.
  phf::Map<std::span<const CspHash>> page_csp_hashes;

  EmbeddedAssetTable(phf::Map<std::span<const std::uint8_t>> assets,
                     std::span<const CspHash> global_hashes,
                     phf::Map<std::span<const CspHash>> page_hashes)
      : asset_map(assets), global_csp_hashes(global_hashes), page_csp_hashes(page_hashes) {}

  void notify_start(Application& app) override;
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iterate() const override;
  std::vector<CspHash> page_csp_hashes_for(std::string_view key) const override;
};

}  // namespace shellkit

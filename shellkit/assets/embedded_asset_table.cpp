/*
 * Serves files compiled into the program from phf::Map tables. `get` looks up a key's brotli
 * stream and decodes it into a new buffer, and `iterate` hands out the stored streams without
 * decoding them. `page_csp_hashes_for` joins the global hashes with a page's own.
 */
#include "shellkit/assets/embedded_asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace shellkit {
namespace {

// Decodes one whole brotli stream; nothing when it is not a valid stream.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stream) {
  const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) {
    return std::nullopt;
  }
  // The stored length is a good first guess; text usually decodes to a few times more.
  std::vector<std::uint8_t> out(std::max<std::size_t>(stream.size(), 1));
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::size_t written = 0;
  for (;;) {
    std::size_t available_out = out.size() - written;
    std::uint8_t* next_out = out.data() + written;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // The decoder lowers available_out by what it wrote, so the unused room gives the total
    // written so far.
    written = out.size() - available_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trimming drops the unused tail left by the last doubling.
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      default:  // an error, or input that ends before the stream does
        return std::nullopt;
    }
  }
}

}  // namespace

void EmbeddedAssetTable::notify_start(Application&) {}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view key) const {
  const std::span<const std::uint8_t>* stored = asset_map.find(key);
  if (stored == nullptr) {
    return std::nullopt;
  }
  // An unknown key and a stream that does not decode both give nothing.
  return decompress(*stored);
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>>
EmbeddedAssetTable::iterate() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> pairs;
  pairs.reserve(asset_map.entries.size());
  for (const auto& entry : asset_map.entries) {
    pairs.emplace_back(entry.key, entry.value);
  }
  return pairs;
}

std::vector<CspHash> EmbeddedAssetTable::page_csp_hashes_for(std::string_view key) const {
  // Global hashes come first, then the page's own; a page without an entry gets only the global
  // ones.
  std::vector<CspHash> hashes(global_csp_hashes.begin(), global_csp_hashes.end());
  if (const std::span<const CspHash>* page = page_csp_hashes.find(key)) {
    hashes.insert(hashes.end(), page->begin(), page->end());
  }
  return hashes;
}

}  // namespace shellkit

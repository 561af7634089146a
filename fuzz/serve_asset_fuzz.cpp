// The serving steps of the kit's own origin for any request path: every key asked of the
// assets is "/" followed by components without separators, and since "/index.html" is always
// there, every request is served.
//
// Input: the request address after "shellkit://localhost".

#include <map>

#include "fuzz/fuzz_input.hpp"
#include "shellkit/assets/serve_asset.hpp"

namespace {

constexpr std::string_view OWN_ORIGIN = "shellkit://localhost";

// A few fixed files, and every key it was asked for.
class Files final : public shellkit::AssetProvider {
 public:
  mutable std::vector<std::string> asked;

  void notify_start(shellkit::Application&) override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    asked.emplace_back(key);
    static const std::map<std::string, std::string, std::less<>> files{
        {"/index.html", "<p>start</p>"},
        {"/docs.html", "<p>\xff</p>"},
        {"/a/b/index.html", "b"},
        {"/data.bin", "\x80"}};
    const auto found = files.find(key);
    if (found == files.end()) return std::nullopt;
    return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
  }
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iterate() const override {
    return {};
  }
  std::vector<shellkit::CspHash> page_csp_hashes_for(std::string_view) const override { return {}; }
};

bool is_asset_key(std::string_view key) {
  if (!key.starts_with('/')) return false;
  if (key.size() == 1) return true;
  return key.find("//") == std::string_view::npos && key.find('\\') == std::string_view::npos &&
         !key.ends_with('/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string url = std::string(OWN_ORIGIN) + std::string(fuzz::text(data, size));
  const Files files;
  const auto served = shellkit::serve_asset(files, url, OWN_ORIGIN, "http://127.0.0.1:5174");
  for (const std::string& key : files.asked) {
    fuzz::require(is_asset_key(key), "every key asked is an asset key");
  }
  fuzz::require(served.has_value(), "every address of the own origin is served");
  fuzz::require(served->key == files.asked.back(), "the key served is the last one asked");
  return 0;
}

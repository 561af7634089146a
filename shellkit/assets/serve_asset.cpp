#include "shellkit/assets/serve_asset.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "lib/url/url.hpp"
#include "lib/utf/utf.hpp"

namespace shellkit {
namespace {

// The request's path after the own origin, without query, fragment, one trailing "/" and the
// leading "/", percent-decoded; "index.html" when nothing is left.
std::string request_path(std::string_view request_url, std::string_view own_origin) {
  std::string_view path;
  if (request_url.starts_with(own_origin)) {
    path = request_url.substr(own_origin.size());
    path = path.substr(0, path.find_first_of("?#"));
  }
  if (path.ends_with('/')) {
    path.remove_suffix(1);
  }
  std::string decoded = utf::to_valid_utf8(url::percent_decode(path));
  if (decoded.empty()) {
    return "index.html";
  }
  if (decoded.starts_with('/')) {
    decoded.erase(0, 1);
  }
  return decoded;
}

// "/", then the components joined by "/"; "/" and "\" both separate components. A candidate
// without components (the path "//" leaves the empty one) is the key "/".
std::string asset_key(std::string_view candidate) {
  std::string key = "/";
  std::size_t start = 0;
  while (start <= candidate.size()) {
    const std::size_t end = std::min(candidate.find_first_of("/\\", start), candidate.size());
    if (end > start) {
      if (key.size() > 1) key += '/';
      key += candidate.substr(start, end - start);
    }
    start = end + 1;
  }
  return key;
}

}  // namespace

std::expected<ServedAsset, AssetErrorAnswer> serve_asset(const AssetProvider& assets,
                                                         std::string_view request_url,
                                                         std::string_view own_origin,
                                                         std::string_view requesting_origin) {
  const std::string path = request_path(request_url, own_origin);
  const std::array candidates{path, path + ".html", path + "/index.html",
                              std::string("index.html")};
  for (const std::string& candidate : candidates) {
    std::string key = asset_key(candidate);
    std::optional<std::vector<std::uint8_t>> bytes = assets.get(key);
    if (!bytes) {
      continue;
    }
    ServedAsset served{std::move(key),
                       "application/octet-stream",
                       *std::move(bytes),
                       {{"Access-Control-Allow-Origin", std::string(requesting_origin)}}};
    if (served.key.ends_with(".html")) {
      const std::string text = utf::to_valid_utf8(
          std::string_view(reinterpret_cast<const char*>(served.body.data()), served.body.size()));
      // The text is UTF-8 now whatever the stored bytes were; saying so keeps the engine from
      // guessing another encoding for a page without a charset of its own.
      served.mime_type = "text/html; charset=utf-8";
      served.body.assign(text.begin(), text.end());
    }
    return served;
  }
  return std::unexpected(AssetErrorAnswer{500, "asset not found: " + path});
}

}  // namespace shellkit

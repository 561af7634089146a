#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shellkit/assets/asset_provider.hpp"

namespace shellkit {

// A file of the kit's own origin, ready to be sent.
struct ServedAsset {
  std::string key;  // the asset key that was found
  std::string mime_type;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The answer when no file fits the request.
struct AssetErrorAnswer {
  int status;
  std::string text;
};

// Answers a request of the kit's own origin `own_origin` ("shellkit://localhost") from
// `assets`: the request path, then the path + ".html", the path + "/index.html" and at last
// "index.html". HTML is sent as text with `requesting_origin` allowed to read it.
std::expected<ServedAsset, AssetErrorAnswer> serve_asset(const AssetProvider& assets,
                                                         std::string_view request_url,
                                                         std::string_view own_origin,
                                                         std::string_view requesting_origin);

}  // namespace shellkit

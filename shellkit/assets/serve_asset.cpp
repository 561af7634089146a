#include "shellkit/assets/serve_asset.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "lib/url/url.hpp"

namespace shellkit {
namespace {

// UTF-8 with every ill-formed sequence (each maximal invalid subpart) replaced by U+FFFD.
std::string replace_invalid_utf8(std::string_view bytes) {
  constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += bytes[i++];
      continue;
    }
    // Length of the sequence and the range allowed for its second byte.
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    std::size_t end = i + 1;
    while (length != 0 && end < i + length && end < bytes.size()) {
      const auto next = static_cast<unsigned char>(bytes[end]);
      if (next < (end == i + 1 ? low : 0x80) || next > (end == i + 1 ? high : 0xBF)) {
        break;
      }
      ++end;
    }
    if (length != 0 && end == i + length) {
      out.append(bytes.substr(i, length));
    } else {
      out += REPLACEMENT;
    }
    i = end;
  }
  return out;
}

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
  std::string decoded = replace_invalid_utf8(url::percent_decode(path));
  if (decoded.empty()) {
    return "index.html";
  }
  if (decoded.starts_with('/')) {
    decoded.erase(0, 1);
  }
  return decoded;
}

// "/" before every component, "/" and "\" both separating components.
std::string asset_key(std::string_view candidate) {
  std::string key;
  std::size_t start = 0;
  while (start <= candidate.size()) {
    const std::size_t end = std::min(candidate.find_first_of("/\\", start), candidate.size());
    if (end > start) {
      key += '/';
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
      const std::string text = replace_invalid_utf8(
          std::string_view(reinterpret_cast<const char*>(served.body.data()), served.body.size()));
      served.mime_type = "text/html";
      served.body.assign(text.begin(), text.end());
    }
    return served;
  }
  return std::unexpected(AssetErrorAnswer{500, "asset not found: " + path});
}

}  // namespace shellkit

/*
 * Checks how serve_asset turns an address into an asset answer, against three providers: the
 * embedded table, a provider that records each key it is asked for, and a one-entry table whose
 * stored bytes are cut short. Every address of the own origin, and even one of another host, falls
 * back to "/index.html" when nothing closer is found. Each address yields four candidate keys,
 * asked in a fixed order, and the first one found is served with its MIME type. A stored stream
 * that cannot be read gives a 500 answer naming the requested path.
 */
#include "shellkit/assets/serve_asset.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "src/assets/embedded_assets.hpp"

namespace {

// Both origins go into every serve_asset call; REQUESTER comes back as the
// Access-Control-Allow-Origin value, as the first test checks.
constexpr std::string_view OWN_ORIGIN = "shellkit://localhost";
constexpr std::string_view REQUESTER = "http://127.0.0.1:5174";

// Copies byte for byte, so bodies compare as strings and raw bytes such as 0xFF survive.
std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Reads the page straight from the source folder, in binary mode so no line endings change; the
// served start page must equal it exactly.
std::string start_page() {
  std::ifstream in(KORVANE_PAGE_DIR "/index.html", std::ios::binary);
  std::ostringstream page;
  page << in.rdbuf();
  return page.str();
}

// Serves fixed files and remembers every key it was asked for.
class RecordingAssets final : public shellkit::AssetProvider {
 public:
  explicit RecordingAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  // Mutable because get is const; holds every key in call order, misses included.
  mutable std::vector<std::string> asked;

  void notify_start(shellkit::Application&) override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    // Recorded before the lookup, so keys that miss are logged as well.
    asked.emplace_back(key);
    const auto found = files_.find(std::string(key));
    if (found == files_.end()) {
      return std::nullopt;
    }
    return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
  }
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iterate() const override {
    return {};
  }
  std::vector<shellkit::CspHash> page_csp_hashes_for(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string> files_;
};

// The query, the fragment, the percent-encoded "i" and a foreign host all end at the start page,
// with one CORS header.
TEST(ServeAsset, EveryAddressOfTheOwnOriginGetsTheStartPage) {
  const shellkit::EmbeddedAssetTable table = korvane::embedded_asset_table();
  const std::string page = start_page();
  for (const std::string url :
       {"shellkit://localhost/", "shellkit://localhost", "shellkit://localhost/index.html",
        "shellkit://localhost/index", "shellkit://localhost/x/y/", "shellkit://localhost/a?b#c",
        "shellkit://localhost/%69ndex.html", "https://elsewhere.example/index.html"}) {
    const auto served = shellkit::serve_asset(table, url, OWN_ORIGIN, REQUESTER);
    ASSERT_TRUE(served.has_value()) << url;
    EXPECT_EQ(served->key, "/index.html") << url;
    EXPECT_EQ(served->mime_type, "text/html; charset=utf-8") << url;
    EXPECT_EQ(text(served->body), page) << url;
    const std::vector<std::pair<std::string, std::string>> headers{
        {"Access-Control-Allow-Origin", std::string(REQUESTER)}};
    EXPECT_EQ(served->headers, headers) << url;
  }
}

// For a path p the keys are p, p.html, p/index.html, then /index.html. For "//a%5Cb/c.d#x/y" the
// fragment goes, %5C becomes a "/" and the doubled slash collapses, giving "/a/b/c.d". Invalid
// UTF-8 becomes U+FFFD, while "." and ".." stay unresolved.
TEST(ServeAsset, CandidatesInOrder) {
  struct Case {
    std::string url;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"shellkit://localhost/x/y/", {"/x/y", "/x/y.html", "/x/y/index.html", "/index.html"}},
      {"shellkit://localhost/a?b#c", {"/a", "/a.html", "/a/index.html", "/index.html"}},
      {"shellkit://localhost//a%5Cb/c.d#x/y",
       {"/a/b/c.d", "/a/b/c.d.html", "/a/b/c.d/index.html", "/index.html"}},
      {"shellkit://localhost/%E2%80%A6%FF/",
       {"/\u2026\uFFFD", "/\u2026\uFFFD.html", "/\u2026\uFFFD/index.html", "/index.html"}},
      {"shellkit://localhost/%E2%80a%ED%A0%80",
       {"/\uFFFDa\uFFFD\uFFFD\uFFFD", "/\uFFFDa\uFFFD\uFFFD\uFFFD.html",
        "/\uFFFDa\uFFFD\uFFFD\uFFFD/index.html", "/index.html"}},
      {"shellkit://localhost/./../a",
       {"/./../a", "/./../a.html", "/./../a/index.html", "/index.html"}},
      // One trailing "/" goes, then the leading one: nothing is left of the path, which is
      // the key "/".
      {"shellkit://localhost//", {"/", "/.html", "/index.html", "/index.html"}},
      {"shellkit://localhost//?x", {"/", "/.html", "/index.html", "/index.html"}},
  };
  for (const Case& c : cases) {
    // An empty provider misses every key, so all four candidates are recorded.
    const RecordingAssets nothing({});
    (void)shellkit::serve_asset(nothing, c.url, OWN_ORIGIN, REQUESTER);
    EXPECT_EQ(nothing.asked, c.keys) << c.url;
  }
}

// "/docs.html" is found before "/docs/index.html" is tried. The HTML body's stray 0xFF becomes
// U+FFFD (EF BF BD), while the .bin body keeps its raw bytes under application/octet-stream.
TEST(ServeAsset, FirstFoundCandidateIsServed) {
  const RecordingAssets files({{"/docs.html", "<p>\xff</p>"},
                               {"/docs/index.html", "other"},
                               {"/data/a.bin", "\xff\x80"},
                               {"/index.html", "start"}});
  struct Case {
    std::string url;
    std::string key;
    std::string mime_type;
    std::string body;
  };
  const Case cases[] = {
      {"shellkit://localhost/docs", "/docs.html", "text/html; charset=utf-8",
       "<p>\xEF\xBF\xBD</p>"},
      {"shellkit://localhost/data/a.bin", "/data/a.bin", "application/octet-stream", "\xff\x80"},
  };
  for (const Case& c : cases) {
    const auto served = shellkit::serve_asset(files, c.url, OWN_ORIGIN, REQUESTER);
    ASSERT_TRUE(served.has_value()) << c.url;
    EXPECT_EQ(served->key, c.key);
    EXPECT_EQ(served->mime_type, c.mime_type);
    EXPECT_EQ(text(served->body), c.body);
  }
}

// The 500 text names the decoded path without its leading slash, trailing slash or query ("x/y"),
// even though the unreadable entry reached was the fallback "/index.html".
TEST(ServeAsset, BrokenStreamGivesTheNotFoundAnswer) {
  const auto stored = korvane::embedded_asset_table().iterate()[0].second;
  static constexpr phf::Displacement ONE[] = {{0, 0}};
  const phf::Entry<std::span<const std::uint8_t>> entries[] = {
      {"/index.html", stored.first(stored.size() - 1)}};
  const shellkit::EmbeddedAssetTable broken({0, ONE, entries}, {}, {});
  const std::pair<const char*, const char*> cases[] = {
      {"shellkit://localhost/", "asset not found: index.html"},
      {"shellkit://localhost/%69ndex.html", "asset not found: index.html"},
      {"shellkit://localhost/x/y/?q", "asset not found: x/y"},
  };
  for (const auto& [url, message] : cases) {
    const auto served = shellkit::serve_asset(broken, url, OWN_ORIGIN, REQUESTER);
    ASSERT_FALSE(served.has_value()) << url;
    EXPECT_EQ(served.error().status, 500) << url;
    EXPECT_EQ(served.error().text, message) << url;
  }
}

}  // namespace

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shellkit {

class Application;

// One hash source for a content-security policy directive.
struct CspHash {
  enum class Kind { script, style };
  Kind kind;
  std::string value;
};

// Source of the files of the kit's own origin. The operations are in the order of the
// interface's slots; implementations keep no state between calls and may run on any thread.
class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  // Called once when the application starts.
  virtual void notify_start(Application& app) = 0;
  // The file under `key` ("/index.html"), decoded into a buffer the caller owns.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view key) const = 0;
  // Every (key, stored bytes) pair in entry order, bytes exactly as stored.
  virtual std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iterate()
      const = 0;
  // The hashes that belong in the content-security policy of the HTML file `key`.
  virtual std::vector<CspHash> page_csp_hashes_for(std::string_view key) const = 0;
};

}  // namespace shellkit

#pragma once

// Support for the tests that run the kit in a real window.

#include <string_view>

#include "shellkit/assets/asset_provider.hpp"

namespace shellkit::test {

// Gives the test process an X display, a temporary home and a message bus of its own: the
// display in DISPLAY, or a private Xvfb server started on a free display number. The servers it
// starts end with the process.
void ensure_display_and_home();

// Closes every window, which ends the kit's run.
void close_all_windows();

// Serves one page, under "/index.html", to every address of the kit's own origin.
class SinglePageAssets final : public AssetProvider {
 public:
  explicit SinglePageAssets(std::string_view page) : page_(page) {}
  void notify_start(Application&) override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override;
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iterate() const override {
    return {};
  }
  std::vector<CspHash> page_csp_hashes_for(std::string_view) const override { return {}; }

 private:
  std::string_view page_;
};

}  // namespace shellkit::test

/*
 * Builds the shell context shared by the single-instance tests: an empty config and package
 * identity, no icons, an access authority with no grants, and an asset provider that has nothing.
 * The application identifier is set after construction and names the runtime files these tests
 * look for.
 */
#include "tests/shellkit/single_instance/instance_context.hpp"

namespace shellkit::test {

namespace {

// Every lookup comes back empty: no asset, nothing to iterate and no CSP hashes, and the start
// notice does nothing.
class NoAssets final : public AssetProvider {
 public:
  void notify_start(Application&) override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view) const override {
    return std::nullopt;
  }
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> iterate() const override {
    return {};
  }
  std::vector<CspHash> page_csp_hashes_for(std::string_view) const override { return {}; }
};

}  // namespace

ShellContext instance_context() {
  ShellContext context{.config = {},
                       .package_identity = {},
                       .app_icon = std::nullopt,
                       .default_window_icon = std::nullopt,
                       .access_authority = AccessAuthority({}, {}),
                       .asset_provider = std::make_unique<NoAssets>(),
                       .page_scripts = std::nullopt};
  context.config.application_identifier = INSTANCE_TEST_IDENTIFIER;
  return context;
}

}  // namespace shellkit::test

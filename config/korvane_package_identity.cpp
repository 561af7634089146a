/*
 * Builds the package identity from compile-time product constants, parsing the version text with
 * semver; a parse failure returns the parser's message prefixed with "package identity: ".
 */
#include "config/korvane_package_identity.hpp"

#include "lib/semver/semver.hpp"

namespace korvane {

std::expected<shellkit::PackageIdentity, std::string> package_identity() {
  auto version = semver::parse(VERSION_TEXT);
  if (!version) return std::unexpected("package identity: " + version.error());
  return shellkit::PackageIdentity{
      .display_name = std::string(PRODUCT_NAME),
      .version = std::move(*version),
      .authors = KORVANE_COMPANY,
      .description = KORVANE_DESCRIPTION,
      .package_name = "korvane-desktop",
  };
}

}  // namespace korvane

#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "shellkit/context/package_identity.hpp"

namespace korvane {

inline constexpr std::string_view PRODUCT_NAME = "Korvane";
inline constexpr std::string_view VERSION_TEXT = "0.1.1";

// The identity with the version parsed from VERSION_TEXT; an error when it does not parse.
std::expected<shellkit::PackageIdentity, std::string> package_identity();

}  // namespace korvane

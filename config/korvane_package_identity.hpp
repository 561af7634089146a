#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "config/product.h"
#include "shellkit/context/package_identity.hpp"

namespace korvane {

inline constexpr std::string_view PRODUCT_NAME = KORVANE_PRODUCT_NAME;
inline constexpr std::string_view VERSION_TEXT = KORVANE_VERSION;

// The identity with the version parsed from VERSION_TEXT; an error when it does not parse.
std::expected<shellkit::PackageIdentity, std::string> package_identity();

}  // namespace korvane

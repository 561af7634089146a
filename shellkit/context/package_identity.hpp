#pragma once

#include <string>
#include <string_view>

#include "lib/semver/semver.hpp"

namespace shellkit {

// Who the application is. The display name is an owned copy; the other texts refer to
// constant data of the program.
struct PackageIdentity {
  std::string display_name;
  semver::Version version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

}  // namespace shellkit

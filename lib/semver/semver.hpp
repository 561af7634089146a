#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace semver {

// A version in the form of Semantic Versioning 2.0.0: MAJOR.MINOR.PATCH, then optional
// dot-separated pre-release identifiers after "-" and build identifiers after "+".
// Identifiers are kept as the text they were written in.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;
  std::vector<std::string> build;

  friend bool operator==(const Version&, const Version&) = default;
};

// Parses the whole text as a version. The error names the fault and where it is.
std::expected<Version, std::string> parse(std::string_view text);

// The text form: "1.2.3", "1.2.3-rc.1", "1.2.3-rc.1+build.5".
std::string to_string(const Version& version);

}  // namespace semver

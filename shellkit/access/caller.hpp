#pragma once

#include <optional>
#include <string_view>

#include "lib/url/url.hpp"

namespace shellkit {

// The origin from which the kit serves its own pages.
inline constexpr std::string_view LOCAL_ORIGIN = "shellkit://localhost";

// Who made a page call, classified from the request's Origin header.
struct Caller {
  bool local = false;
  // A remote caller's origin, parsed once here for every pattern that tests it; absent when the
  // request carried no origin, "null" or one that does not parse, which matches no pattern.
  std::optional<url::Url> url{};
};

// Local exactly when the header is LOCAL_ORIGIN; every http(s) origin is remote.
Caller classify_caller(std::optional<std::string_view> origin_header);

}  // namespace shellkit

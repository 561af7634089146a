#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shellkit {

// The origin from which the kit serves its own pages.
inline constexpr std::string_view LOCAL_ORIGIN = "shellkit://localhost";

// Who made a page call, classified from the request's Origin header.
struct Caller {
  bool local = false;
  // A remote caller's URL; absent when the request carried no origin or "null", which matches
  // no pattern.
  std::optional<std::string> url{};
};

// Local exactly when the header is LOCAL_ORIGIN; every http(s) origin is remote.
Caller classify_caller(std::optional<std::string_view> origin_header);

}  // namespace shellkit

/*
 * Turns a request's Origin header into a Caller. An absent header, "null" or a header that does
 * not parse gives a remote caller without a URL.
 */
#include "shellkit/access/caller.hpp"

#include <utility>

namespace shellkit {

Caller classify_caller(std::optional<std::string_view> origin_header) {
  if (!origin_header || *origin_header == "null") return Caller{};
  if (*origin_header == LOCAL_ORIGIN) return Caller{.local = true, .url = std::nullopt};
  auto parsed = url::parse(*origin_header);
  if (!parsed) return Caller{};
  return Caller{.local = false, .url = std::move(*parsed)};
}

}  // namespace shellkit

#include "shellkit/access/caller.hpp"

namespace shellkit {

Caller classify_caller(std::optional<std::string_view> origin_header) {
  if (!origin_header || *origin_header == "null") return Caller{};
  if (*origin_header == LOCAL_ORIGIN) return Caller{.local = true, .url = std::nullopt};
  return Caller{.local = false, .url = std::string(*origin_header)};
}

}  // namespace shellkit

#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shellkit/access/access_policy.hpp"

namespace shellkit {

// A URL scope in compiled form: every entry's "url" member as a glob over the address text.
struct UrlScope {
  std::vector<glob::Pattern> allow{};
  std::vector<glob::Pattern> deny{};
};

// Fails when an entry is not a map whose "url" member is a text, or the text does not compile.
std::expected<UrlScope, std::string> resolve_url_scope(const ScopeLists& lists);

// Admits `url` when no deny entry matches it and an allow entry does. The entries name no
// program, so a call that names one (`program`) is refused whatever its address.
// Refusal: "Not allowed to open url <url>".
std::expected<void, std::string> check_url_scope(const UrlScope& scope, std::string_view url,
                                                 std::optional<std::string_view> program);

}  // namespace shellkit

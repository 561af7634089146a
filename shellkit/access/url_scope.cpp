/*
 * Compiles scope lists into glob patterns over URL text, and checks a URL against them with deny
 * entries taking precedence over allow entries.
 */
#include "shellkit/access/url_scope.hpp"

#include <algorithm>
#include <utility>

namespace shellkit {
namespace {

std::expected<std::vector<glob::Pattern>, std::string> compile_entries(
    const std::vector<ScopeEntry>& entries) {
  std::vector<glob::Pattern> patterns;
  patterns.reserve(entries.size());
  for (const ScopeEntry& entry : entries) {
    auto url = entry.find("url");
    // The first entry that lacks a text "url" member, or whose text does not compile, fails the
    // whole list.
    if (!entry.is_object() || url == entry.end() || !url->is_string()) {
      return std::unexpected("URL scope entry without a \"url\" text: " + entry.dump());
    }
    auto pattern = glob::compile(url->get_ref<const std::string&>());
    if (!pattern) return std::unexpected("invalid URL scope entry: " + pattern.error());
    patterns.push_back(std::move(*pattern));
  }
  return patterns;
}

bool any_matches(const std::vector<glob::Pattern>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns, [text](const glob::Pattern& p) { return p.matches(text); });
}

}  // namespace

std::expected<UrlScope, std::string> resolve_url_scope(const ScopeLists& lists) {
  auto allow = compile_entries(lists.allow);
  // Allow entries compile first, so an error among them is the one reported even when a deny entry
  // is also bad.
  if (!allow) return std::unexpected(allow.error());
  auto deny = compile_entries(lists.deny);
  if (!deny) return std::unexpected(deny.error());
  return UrlScope{std::move(*allow), std::move(*deny)};
}

std::expected<void, std::string> check_url_scope(const UrlScope& scope, std::string_view url,
                                                 std::optional<std::string_view> program) {
  // A deny match wins over any allow match, and an empty allow list admits no URL.
  if (!program && !any_matches(scope.deny, url) && any_matches(scope.allow, url)) return {};
  return std::unexpected("Not allowed to open url " + std::string(url));
}

}  // namespace shellkit

// The bridge's reading of a page call in its address form, up to the access decision, with the
// shell's own policy. The key travels percent-encoded in the path and comes back unchanged; a
// refused call gets the policy's text whatever its arguments; the arguments, percent-encoded or
// as raw page text, are what GLib's unescaping and the JSON parser make of the query alone;
// only the host "localhost" takes calls.
//
// Input: the command key, the arguments text and the Origin header (empty: none), separated by
// NUL bytes.

#include <glib.h>

#include <nlohmann/json.hpp>
#include <string>

#include "config/korvane_access_policy.hpp"
#include "config/korvane_permission_catalog.hpp"
#include "fuzz/fuzz_input.hpp"
#include "shellkit/access/access_authority.hpp"
#include "shellkit/kit/call_address.hpp"

namespace {

const shellkit::AccessAuthority& authority() {
  static const shellkit::AccessAuthority built = [] {
    shellkit::PermissionCatalog catalog = korvane::build_permission_catalog();
    auto policy = korvane::build_access_policy(catalog, korvane::remote_origin_patterns());
    fuzz::require(policy.has_value(), "the built-in policy builds");
    return shellkit::AccessAuthority(std::move(catalog), std::move(*policy));
  }();
  return built;
}

// Every byte but the unreserved ones percent-encoded, as the page's bridge script sends them.
std::string encoded(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      out += {'%', HEX[c >> 4], HEX[c & 15]};
    }
  }
  return out;
}


// An independent reading of the arguments: GLib's URI unescaping, then the JSON parser on the
// whole text (which takes a NUL byte for the end of its input, so a text holding one is none).
std::expected<nlohmann::json, std::string> expected_arguments(std::string_view query) {
  if (query.size() > shellkit::MAX_CALL_ARGUMENTS) {
    return std::unexpected(std::string("the call's arguments are too large"));
  }
  if (query.empty()) return nlohmann::json::object();
  GBytes* bytes = g_uri_unescape_bytes(std::string(query).c_str(), -1, nullptr, nullptr);
  std::string text;
  if (bytes != nullptr) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    text.assign(data, size);
    g_bytes_unref(bytes);
  } else {
    text = std::string(query);  // a broken escape: kept as it stands, as the bridge does
  }
  auto parsed = text.find('\0') == std::string::npos ? nlohmann::json::parse(text, nullptr, false)
                                                      : nlohmann::json(nlohmann::json::value_t::discarded);
  if (parsed.is_discarded()) return std::unexpected(std::string("the call's arguments are not JSON"));
  return parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::pieces(fuzz::text(data, size), 3);
  const std::string_view key_text = parts[0];
  const std::string_view args_text = parts.size() > 1 ? parts[1] : "";
  const std::string_view origin = parts.size() > 2 ? parts[2] : "";

  const std::string base = "shellkit-ipc://localhost/" + encoded(key_text);
  const std::string address = base + "?" + encoded(args_text);
  const auto call = shellkit::read_call_address(address);
  fuzz::require(call && call->key == key_text, "the key comes back from its path unchanged");

  const shellkit::Caller caller = shellkit::classify_caller(
      origin.empty() ? std::nullopt : std::optional<std::string_view>(origin));
  const auto route = authority().route(call->key, caller, "main", "main");
  if (!route) {
    fuzz::require(route.error() == "Command " + call->key + " not allowed by ACL",
                  "a refused call gets the policy's text");
  }

  fuzz::require(shellkit::call_arguments(call->query) == expected_arguments(encoded(args_text)),
                "the arguments are those of an independent decoding");

  // The query as a page may write it: up to a "#", read as GLib reads it.
  const std::string raw = base + "?" + std::string(args_text);
  const auto raw_call = shellkit::read_call_address(raw);
  fuzz::require(raw_call.has_value(), "any query is one of a page call's address");
  const std::string_view raw_query = std::string_view(args_text).substr(0, args_text.find('#'));
  fuzz::require(shellkit::call_arguments(raw_call->query) == expected_arguments(raw_query),
                "a raw query reads as an independent decoding reads it");

  // Another authority is no page call's address.
  const std::string elsewhere = "shellkit-ipc://" + std::string(key_text) + "/k";
  fuzz::require(!shellkit::read_call_address(elsewhere) || key_text == "localhost",
                "only the host localhost takes page calls");
  return 0;
}

// The bridge's reading of a page call in its address form, up to the access decision, with the
// shell's own policy. The key travels percent-encoded in the path and comes back unchanged; a
// refused call gets the policy's text whatever its arguments; an admitted call's arguments are
// its JSON text, or one of the two argument errors. An address whose query is raw page text is
// read to a value or one of those errors too.
//
// Input: the command key, the arguments text and the Origin header (empty: none), separated by
// NUL bytes.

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

bool is_value_or_argument_error(const std::expected<nlohmann::json, std::string>& read) {
  return read || read.error() == "the call's arguments are not JSON" ||
         read.error() == "the call's arguments are too large";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::pieces(fuzz::text(data, size), 3);
  const std::string_view key_text = parts[0];
  const std::string_view args_text = parts.size() > 1 ? parts[1] : "";
  const std::string_view origin = parts.size() > 2 ? parts[2] : "";

  const std::string path = "/" + encoded(key_text);
  const std::string key = shellkit::call_key(path);
  fuzz::require(key == key_text, "the key comes back from its path unchanged");

  const shellkit::Caller caller = shellkit::classify_caller(
      origin.empty() ? std::nullopt : std::optional<std::string_view>(origin));
  const auto route = authority().route(key, caller, "main", "main");
  if (!route) {
    fuzz::require(route.error() == "Command " + key + " not allowed by ACL",
                  "a refused call gets the policy's text");
  }

  const std::string address = "shellkit-ipc://localhost" + path + "?" + encoded(args_text);
  const auto args = shellkit::call_arguments(address);
  if (address.size() - address.find('?') - 1 > shellkit::MAX_CALL_ARGUMENTS) {
    fuzz::require(!args && args.error() == "the call's arguments are too large",
                  "arguments over the bound are too large");
  } else if (args_text.empty()) {
    fuzz::require(args && *args == nlohmann::json::object(), "no arguments are the empty object");
  } else {
    const auto parsed = nlohmann::json::parse(args_text, nullptr, false);
    fuzz::require(parsed.is_discarded()
                      ? !args && args.error() == "the call's arguments are not JSON"
                      : args && *args == parsed,
                  "the arguments are their JSON text");
  }

  const std::string raw = "shellkit-ipc://localhost" + path + "?" + std::string(args_text);
  fuzz::require(is_value_or_argument_error(shellkit::call_arguments(raw)),
                "a raw query reads to a value or an argument error");
  return 0;
}

#include "shellkit/kit/call_address.hpp"

#include "lib/url/url.hpp"

namespace shellkit {

std::string call_key(std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  return url::percent_decode(path);
}

std::expected<nlohmann::json, std::string> call_arguments(std::string_view address) {
  // The engine hands over a serialized URL, whose path holds no "?": the first one starts the
  // query, and a "#" after it the fragment.
  std::size_t start = address.find('?');
  if (start == std::string_view::npos) return nlohmann::json::object();
  std::string_view query = address.substr(start + 1);
  query = query.substr(0, query.find('#'));
  if (query.size() > MAX_CALL_ARGUMENTS) {
    return std::unexpected(std::string("the call's arguments are too large"));
  }
  if (query.empty()) return nlohmann::json::object();
  auto args = nlohmann::json::parse(url::percent_decode(query), nullptr, false);
  if (args.is_discarded()) return std::unexpected(std::string("the call's arguments are not JSON"));
  return args;
}

}  // namespace shellkit

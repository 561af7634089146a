#include "shellkit/kit/call_address.hpp"

#include "lib/url/url.hpp"

namespace shellkit {

std::optional<CallAddress> read_call_address(std::string_view address) {
  // The engine hands over a serialized URL: its path holds no "?" or "#", so the first of them
  // ends the part before the query. Only that part goes through the parser, however long the
  // query: the call is decided before its arguments are read.
  const std::size_t head_end = address.find_first_of("?#");
  const std::string_view head = address.substr(0, head_end);
  const auto parsed = url::parse(head);
  if (!parsed || parsed->scheme != detail::BRIDGE_SCHEME || parsed->host != "localhost" ||
      parsed->port || !parsed->username.empty() || !parsed->password.empty() ||
      parsed->opaque_path) {
    return std::nullopt;
  }
  // The key is the path as the page wrote it, before the parser resolves dot segments: its own
  // href must be the text it came from.
  const std::string origin = std::string(detail::BRIDGE_SCHEME) + "://localhost/";
  if (!head.starts_with(origin)) return std::nullopt;
  CallAddress call{url::percent_decode(head.substr(origin.size())), std::nullopt};
  if (head_end != std::string_view::npos && address[head_end] == '?') {
    const std::string_view rest = address.substr(head_end + 1);
    call.query = rest.substr(0, rest.find('#'));
  }
  return call;
}

std::expected<nlohmann::json, std::string> call_arguments(std::optional<std::string_view> query) {
  if (query && query->size() > MAX_CALL_ARGUMENTS) {
    return std::unexpected(std::string("the call's arguments are too large"));
  }
  if (!query || query->empty()) return nlohmann::json::object();
  const std::string text = url::percent_decode(*query);
  // The JSON parser takes a NUL byte for the end of its input.
  auto args = text.find('\0') == std::string::npos ? nlohmann::json::parse(text, nullptr, false)
                                                    : nlohmann::json(nlohmann::json::value_t::discarded);
  if (args.is_discarded()) return std::unexpected(std::string("the call's arguments are not JSON"));
  return args;
}

}  // namespace shellkit

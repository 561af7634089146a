#pragma once

// The address form of a page call. A call is one POST request with no body and no header of
// its own (a CORS-simple request, so no preflight):
//
//   shellkit-ipc://localhost/<percent-encoded command key>?<percent-encoded JSON arguments>
//
// Everything the kit needs travels in the address, which WebKit hands over as text: the kit
// never asks WebKit for a request body, since WebKitGTK crashes when a handler asks for a Blob-
// or FormData-backed one, and any page, frame or worker can send such a body. The key is read
// from the path alone, so that a call is decided before any byte of its arguments is read.

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shellkit/kit/gui.hpp"

namespace shellkit {

// The bound of a call's arguments, which the web process also knows (gui.hpp).
using detail::MAX_CALL_ARGUMENTS;

// The parts of a page call's address: the command key (the path without its leading "/",
// percent-decoded) and the query as it travels (percent-encoded), none when the address has no
// "?" before any "#". A fragment is never read.
struct CallAddress {
  std::string key;
  std::optional<std::string_view> query;  // a view into the address
};

// The address read by the URL parser, when it is a page call's and nothing else: the bridge's
// scheme, the host "localhost" with no port and no userinfo, then a path. Nothing for any other
// address (another host, a port, userinfo, no authority or an empty host).
std::optional<CallAddress> read_call_address(std::string_view address);

// The arguments of a call from its query, percent-decoded and parsed as JSON, the whole decoded
// text one JSON text (a NUL byte or anything after the value makes it none). No query, or an
// empty one, is the empty object. Errors: "the call's arguments are too large", "the call's
// arguments are not JSON".
std::expected<nlohmann::json, std::string> call_arguments(std::optional<std::string_view> query);

}  // namespace shellkit

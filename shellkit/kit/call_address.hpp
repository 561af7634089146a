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
#include <string>
#include <string_view>

namespace shellkit {

// The longest percent-encoded arguments text a call may carry; the decoded JSON text is never
// longer. WebKitGTK passes addresses far longer than this to the handler unchanged.
inline constexpr std::size_t MAX_CALL_ARGUMENTS = 16 * 1024 * 1024;

// The command key: the address path without its leading "/", percent-decoded.
std::string call_key(std::string_view path);

// The arguments of a call from its whole address: the query (up to a fragment, if any),
// percent-decoded and parsed as JSON. No query, or an empty one, is the empty object.
// Errors: "the call's arguments are too large", "the call's arguments are not JSON".
std::expected<nlohmann::json, std::string> call_arguments(std::string_view address);

}  // namespace shellkit

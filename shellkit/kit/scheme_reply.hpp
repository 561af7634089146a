#pragma once

#include <webkit/webkit.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace shellkit::detail {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Answers a request of one of the kit's schemes with a status, headers and a body.
void finish_scheme_request(WebKitURISchemeRequest* request, unsigned status,
                           const std::string& content_type, const HeaderList& headers,
                           std::span<const std::uint8_t> body);

// The request's Origin header, as the engine set it; empty when it has none.
std::string request_origin(WebKitURISchemeRequest* request);

}  // namespace shellkit::detail

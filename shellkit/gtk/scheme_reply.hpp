#pragma once

#include <webkit/webkit.h>

#include <string>

#include "shellkit/kit/gui.hpp"

namespace shellkit::detail {

// Answers a request of one of the kit's schemes.
void finish_scheme_request(WebKitURISchemeRequest* request, const SchemeAnswer& answer);

// The request's Origin header, as the engine set it; empty when it has none.
std::string request_origin(WebKitURISchemeRequest* request);

}  // namespace shellkit::detail

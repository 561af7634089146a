#pragma once

// Completes a URLPatternInit from its base URL and brings its components to the form the
// compiler (for a pattern) or the matcher (for a URL to match) takes.

#include <expected>
#include <string>

#include "lib/urlpattern/urlpattern.hpp"

namespace urlpattern {

// A pattern keeps its text as written (base URL pieces escaped as pattern text) and leaves
// absent components absent; a URL to match is canonicalised and has every component, empty
// when not given.
enum class InitType { pattern, url };

std::expected<UrlPatternInit, std::string> process_init(const UrlPatternInit& init, InitType type);

}  // namespace urlpattern

#pragma once

#include <string>

namespace shellkit::platform {

// The system's message for an errno value followed by " (os error <code>)".
std::string os_error_text(int code);

}  // namespace shellkit::platform

#pragma once

#include <string>

namespace shellkit::platform {

// The system's message for a Windows error code, in the user's language and without its
// closing line end, followed by " (os error <code>)".
std::string os_error_text(unsigned long code);

}  // namespace shellkit::platform

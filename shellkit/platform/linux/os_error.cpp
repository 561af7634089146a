#include "shellkit/platform/linux/os_error.hpp"

#include <cstring>

namespace shellkit::platform {

std::string os_error_text(int code) {
  char buffer[256];
  // The GNU form of strerror_r, which returns the message (not always in the buffer).
  const char* message = strerror_r(code, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace shellkit::platform

#pragma once

#include <cstdint>

namespace shellkit {

// A size in logical pixels (device pixels divided by the display's scale).
struct LogicalSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

}  // namespace shellkit

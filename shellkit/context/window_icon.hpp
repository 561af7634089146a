#pragma once

#include <cstdint>
#include <span>

namespace shellkit {

// An icon as RGBA pixels, four bytes a pixel, rows top to bottom. The pixels are borrowed
// constant data.
struct WindowIcon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

}  // namespace shellkit

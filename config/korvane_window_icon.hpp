#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvane {

inline constexpr std::uint32_t WINDOW_ICON_WIDTH = 32;
inline constexpr std::uint32_t WINDOW_ICON_HEIGHT = 32;
inline constexpr std::size_t WINDOW_ICON_RGBA_SIZE = 4 * WINDOW_ICON_WIDTH * WINDOW_ICON_HEIGHT;

// The default window icon: the first image of the application icon, as rows of red, green,
// blue and alpha bytes, top row first. Read-only data; refer to it, do not copy it.
extern const std::array<std::uint8_t, WINDOW_ICON_RGBA_SIZE> WINDOW_ICON_RGBA;

}  // namespace korvane

/*
 * Checks the embedded window icon: the RGBA byte array must start with a known pixel and be fully
 * opaque, and it must equal, byte for byte, what libpng decodes from the 32x32 PNG in the source
 * tree, with matching width and height constants.
 */
#include "config/korvane_window_icon.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <vector>

namespace {

// On a libpng failure it records a non-fatal failure and returns an empty vector, leaving width
// and height at the caller's zeros, so later comparisons fail instead of crashing.
std::vector<std::uint8_t> decode_png(const char* path, png_uint_32& width, png_uint_32& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  // Asking for RGBA makes libpng convert the file to four bytes per pixel, the layout of
  // WINDOW_ICON_RGBA.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  width = image.width;
  height = image.height;
  return rgba;
}

TEST(WindowIcon, IsTheOpaqueBlue32PixelImage) {
  const auto& pixels = korvane::WINDOW_ICON_RGBA;
  EXPECT_EQ((std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 4)),
            (std::vector<std::uint8_t>{7, 93, 255, 255}));
  for (std::size_t alpha = 3; alpha < pixels.size(); alpha += 4) {
    ASSERT_EQ(pixels[alpha], 255) << "pixel " << alpha / 4;
  }
}

TEST(WindowIcon, EqualsTheDecoded32PixelPng) {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  const std::vector<std::uint8_t> png =
      decode_png(KORVANE_SOURCE_DIR "/icons/32x32.png", width, height);
  EXPECT_EQ(width, 32u);
  EXPECT_EQ(height, 32u);
  EXPECT_EQ(width, korvane::WINDOW_ICON_WIDTH);
  EXPECT_EQ(height, korvane::WINDOW_ICON_HEIGHT);
  EXPECT_TRUE(std::ranges::equal(png, korvane::WINDOW_ICON_RGBA));
}

}  // namespace

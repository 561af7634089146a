#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace ico {

// One image of an .ico file. A bitmap image is decoded to RGBA rows, top row first; an image
// stored as PNG keeps its PNG bytes.
struct Image {
  std::uint32_t size = 0;  // width and height
  bool png = false;
  std::vector<std::uint8_t> bytes;
};

// Every image of an .ico file, in the order of its directory. Bitmaps must be square and of 32
// bits per pixel, uncompressed.
std::expected<std::vector<Image>, std::string> read_images(const std::vector<std::uint8_t>& file);

// The bytes of the file at `path`, or an error text naming it.
std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& path);

}  // namespace ico

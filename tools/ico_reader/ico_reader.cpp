/*
 * Parses an .ico file held in memory into its images. read_images validates the six-byte directory
 * and walks its 16-byte entries, bounds-checking each image's data. PNG data is copied unchanged;
 * any other image goes to decode_bitmap, which turns a 32-bit bottom-up BGRA bitmap into top-down
 * RGBA rows. The first bad image ends the whole read with an error text. read_file supplies the
 * bytes.
 */
#include "tools/ico_reader/ico_reader.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace ico {

namespace {

constexpr std::size_t DIRECTORY = 6;
constexpr std::size_t ENTRY = 16;
constexpr std::size_t BITMAP_HEADER = 40;
constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Builds a little-endian value from the highest byte down; for example, bytes 0x10 0x00 with width
// 2 give 16. Nothing is bounds-checked here, so callers must first make sure at + width fits in
// bytes.
std::uint32_t read_le(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) {
    value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  }
  return value;
}

// A 32-bit bitmap stores its rows bottom-up, each pixel as blue, green, red, alpha; its height
// counts the colour rows and the mask rows together.
std::expected<std::vector<std::uint8_t>, std::string> decode_bitmap(
    const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t length,
    std::uint32_t size) {
  // Checks the header size, width equal to size, height equal to twice size (colour plus mask
  // rows), 32 bits per pixel at offset 14, and zero compression at offset 16.
  if (length < BITMAP_HEADER || read_le(file, offset, 4) != BITMAP_HEADER ||
      read_le(file, offset + 4, 4) != size || read_le(file, offset + 8, 4) != 2 * size ||
      read_le(file, offset + 14, 2) != 32 || read_le(file, offset + 16, 4) != 0) {
    return std::unexpected("an image is not a square bitmap of 32 bits per pixel");
  }
  // Only the colour rows must be present; the mask that follows is never read. A 16-pixel image
  // needs 40 + 1024 bytes.
  if (length < BITMAP_HEADER + std::size_t{size} * size * 4) {
    return std::unexpected("an image is cut short");
  }
  std::vector<std::uint8_t> rgba;
  rgba.reserve(std::size_t{size} * size * 4);
  for (std::uint32_t row = 0; row < size; ++row) {
    // Output row 0 comes from the last stored row; at size 16 it starts 40 + 15 * 64 bytes past
    // offset.
    const std::size_t start = offset + BITMAP_HEADER + std::size_t{size - 1 - row} * size * 4;
    for (std::size_t p = start; p < start + std::size_t{size} * 4; p += 4) {
      // Reorders the stored blue, green, red and alpha bytes into RGBA.
      rgba.insert(rgba.end(), {file[p + 2], file[p + 1], file[p], file[p + 3]});
    }
  }
  return rgba;
}

}  // namespace

std::expected<std::vector<Image>, std::string> read_images(const std::vector<std::uint8_t>& file) {
  // The reserved field must be 0 and the type 1.
  if (file.size() < DIRECTORY || read_le(file, 0, 2) != 0 || read_le(file, 2, 2) != 1) {
    return std::unexpected("not an icon file");
  }
  const std::size_t count = read_le(file, 4, 2);
  // The count is at most 65535, so count * ENTRY cannot overflow.
  if (count == 0 || file.size() < DIRECTORY + count * ENTRY) {
    return std::unexpected("the icon directory is empty or cut short");
  }
  std::vector<Image> images;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = DIRECTORY + i * ENTRY;
    // A side of 0 in the directory stands for 256 pixels.
    const std::uint32_t size = file[entry] == 0 ? 256 : file[entry];
    const std::size_t length = read_le(file, entry + 8, 4);
    const std::size_t offset = read_le(file, entry + 12, 4);
    // Written as two comparisons so that offset + length is never computed and cannot wrap.
    if (offset > file.size() || length > file.size() - offset) {
      return std::unexpected("an image lies outside the file");
    }
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto end = begin + static_cast<std::ptrdiff_t>(length);
    // PNG data is recognised by its leading signature, whatever the directory entry says.
    if (length >= PNG_SIGNATURE.size() &&
        std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), begin)) {
      images.push_back({size, true, std::vector<std::uint8_t>(begin, end)});
      continue;
    }
    auto rgba = decode_bitmap(file, offset, length, size);
    if (!rgba) return std::unexpected(rgba.error());
    images.push_back({size, false, *std::move(rgba)});
  }
  return images;
}

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("cannot read " + path);
  // An empty file gives an empty vector, which read_images then rejects as too short.
  return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

}  // namespace ico

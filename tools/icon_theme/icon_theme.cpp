// Writes each image of an .ico file as a PNG file named after its size, for the icon theme:
// bitmaps are encoded, images already stored as PNG are copied.
//
//   icon_theme <icon.ico> <output folder>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/ico_reader/ico_reader.hpp"

namespace {

// PNG images are written byte for byte, and bitmaps are encoded from their RGBA rows with libpng's
// simplified API.
std::expected<void, std::string> write_png(const ico::Image& image, const std::string& path) {
  if (image.png) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.bytes.data()),
              static_cast<std::streamsize>(image.bytes.size()));
    if (!out.flush()) return std::unexpected("cannot write " + path);
    return {};
  }
  // The simplified API expects a zeroed png_image before the version and format are set.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.size;
  png.height = image.size;
  png.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means rows packed at width * 4 bytes, which matches decode_bitmap's output.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.bytes.data(), 0, nullptr)) {
    return std::unexpected(path + ": " + png.message);
  }
  return {};
}

// Files are named like 32x32.png, so a second image of the same size overwrites the first. Writing
// stops at the first failed image.
std::expected<void, std::string> write_images(const std::string& icon,
                                              const std::filesystem::path& folder) {
  auto file = ico::read_file(icon);
  if (!file) return std::unexpected(file.error());
  auto images = ico::read_images(*file);
  if (!images) return std::unexpected(icon + ": " + images.error());
  std::filesystem::create_directories(folder);
  for (const ico::Image& image : *images) {
    const std::string side = std::to_string(image.size);
    if (auto written = write_png(image, folder / (side + "x" + side + ".png")); !written) {
      return written;
    }
  }
  return {};
}

}  // namespace

// Exits with 2 on wrong usage, 1 on any read or write failure, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: icon_theme <icon.ico> <output folder>\n";
    return 2;
  }
  if (auto written = write_images(argv[1], argv[2]); !written) {
    std::cerr << "icon_theme: " << written.error() << '\n';
    return 1;
  }
  return 0;
}

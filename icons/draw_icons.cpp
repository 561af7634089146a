// Draws the application icon and writes every icon file that packaging lists:
// 32x32.png, 128x128.png, 128x128@2x.png, icon.icns and icon.ico.
//
// The picture: a blue square, the white outline of a speech bubble whose tail points down
// at the lower left, and inside it three cyan lines and a cyan arrow pointing right. Each
// size is drawn anew from the same shapes, with 8x8 samples per pixel for soft edges.
//
//   draw_icons <output folder>

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Point {
  double x;
  double y;
};

struct Rgb {
  double r;
  double g;
  double b;
};

constexpr Rgb BLUE{7, 93, 255};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb CYAN{0, 230, 255};

// Shapes in the unit square, y growing downwards, in 32nds so that the 32-pixel image,
// the one a window shows, has its strokes on whole pixels.
constexpr double U = 1.0 / 32;
constexpr double BUBBLE_LEFT = 5 * U;
constexpr double BUBBLE_RIGHT = 27 * U;
constexpr double BUBBLE_TOP = 5 * U;
constexpr double BUBBLE_BOTTOM = 22 * U;
constexpr double BUBBLE_RADIUS = 4 * U;
constexpr double OUTLINE_WIDTH = 2 * U;
constexpr double LINE_WIDTH = 2 * U;
constexpr int SAMPLES = 8;  // per pixel and axis

double distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Even-odd rule.
bool inside_polygon(Point p, const std::vector<Point>& polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i];
    const Point b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

// A quarter circle around `centre`, turning from angle `from` (radians, y downwards) by a
// quarter turn against the clock of the screen, in 32 steps.
void append_arc(std::vector<Point>& path, Point centre, double from) {
  constexpr int STEPS = 32;
  for (int i = 0; i <= STEPS; ++i) {
    const double angle = from - std::numbers::pi / 2 * i / STEPS;
    path.push_back(
        {centre.x + BUBBLE_RADIUS * std::cos(angle), centre.y + BUBBLE_RADIUS * std::sin(angle)});
  }
}

// The bubble's closed outline: a rounded rectangle, clockwise from the right foot of the
// tail, with the tail in its bottom edge.
std::vector<Point> bubble_outline() {
  constexpr double R = BUBBLE_RADIUS;
  constexpr double PI = std::numbers::pi;
  std::vector<Point> path{{14 * U, BUBBLE_BOTTOM}};
  append_arc(path, {BUBBLE_RIGHT - R, BUBBLE_BOTTOM - R}, PI / 2);
  append_arc(path, {BUBBLE_RIGHT - R, BUBBLE_TOP + R}, 0);
  append_arc(path, {BUBBLE_LEFT + R, BUBBLE_TOP + R}, -PI / 2);
  append_arc(path, {BUBBLE_LEFT + R, BUBBLE_BOTTOM - R}, -PI);
  path.push_back({9 * U, BUBBLE_BOTTOM});
  path.push_back({6 * U, 28 * U});  // tip of the tail
  return path;
}

double distance_to_outline(Point p, const std::vector<Point>& outline) {
  double distance = INFINITY;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    distance =
        std::min(distance, distance_to_segment(p, outline[i], outline[(i + 1) % outline.size()]));
  }
  return distance;
}

bool on_cyan(Point p) {
  constexpr std::array<double, 3> LINE_ROWS{10 * U, 14 * U, 18 * U};
  for (double y : LINE_ROWS) {
    if (distance_to_segment(p, {9 * U, y}, {16 * U, y}) <= LINE_WIDTH / 2) {
      return true;
    }
  }
  const double arrow_y = LINE_ROWS[1];
  if (distance_to_segment(p, {19 * U, arrow_y}, {22 * U, arrow_y}) <= LINE_WIDTH / 2) {
    return true;
  }
  static const std::vector<Point> head{
      {21 * U, arrow_y - 3 * U}, {25 * U, arrow_y}, {21 * U, arrow_y + 3 * U}};
  return inside_polygon(p, head);
}

struct Image {
  int size;
  std::vector<std::uint8_t> rgba;
};

std::uint8_t channel(double blue, double white, double cyan, double cover_white,
                     double cover_cyan) {
  const double value = blue + (white - blue) * cover_white;
  return static_cast<std::uint8_t>(std::lround(value + (cyan - value) * cover_cyan));
}

Image draw(int size) {
  static const std::vector<Point> outline = bubble_outline();
  Image image{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Samples can touch the outline only when the pixel's centre lies near it.
      const Point centre{(px + 0.5) / size, (py + 0.5) / size};
      const bool near_outline =
          distance_to_outline(centre, outline) <= OUTLINE_WIDTH / 2 + 0.75 / size;
      int white = 0;
      int cyan = 0;
      for (int sy = 0; sy < SAMPLES; ++sy) {
        for (int sx = 0; sx < SAMPLES; ++sx) {
          const Point p{(px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size};
          if (on_cyan(p)) {
            ++cyan;
          } else if (near_outline && distance_to_outline(p, outline) <= OUTLINE_WIDTH / 2) {
            ++white;
          }
        }
      }
      const double cover_white = double(white) / (SAMPLES * SAMPLES);
      const double cover_cyan = double(cyan) / (SAMPLES * SAMPLES);
      std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      pixel[0] = channel(BLUE.r, WHITE.r, CYAN.r, cover_white, cover_cyan);
      pixel[1] = channel(BLUE.g, WHITE.g, CYAN.g, cover_white, cover_cyan);
      pixel[2] = channel(BLUE.b, WHITE.b, CYAN.b, cover_white, cover_cyan);
      pixel[3] = 255;
    }
  }
  return image;
}

std::expected<std::vector<std::uint8_t>, std::string> encode_png(const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.size);
  png.height = static_cast<png_uint_32>(image.size);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  if (!png_image_write_to_memory(&png, nullptr, &length, 0, image.rgba.data(), 0, nullptr)) {
    return std::unexpected(std::string("png: ") + png.message);
  }
  std::vector<std::uint8_t> bytes(length);
  if (!png_image_write_to_memory(&png, bytes.data(), &length, 0, image.rgba.data(), 0, nullptr)) {
    return std::unexpected(std::string("png: ") + png.message);
  }
  bytes.resize(length);
  return bytes;
}

void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

// An icon image as a 32-bit device-independent bitmap: header, BGRA rows bottom-up, then
// an all-clear AND mask (every pixel is opaque).
std::vector<std::uint8_t> encode_dib(const Image& image) {
  const auto size = static_cast<std::uint32_t>(image.size);
  const std::uint32_t mask_row = (size + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  put_le(out, 40, 4);        // header size
  put_le(out, size, 4);      // width
  put_le(out, 2 * size, 4);  // height of colour and mask together
  put_le(out, 1, 2);         // planes
  put_le(out, 32, 2);        // bits per pixel
  put_le(out, 0, 4);         // uncompressed
  put_le(out, size * size * 4 + mask_row * size, 4);
  put_le(out, 0, 16);  // resolution, palette: none
  for (std::uint32_t row = size; row-- > 0;) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const std::uint8_t* p = &image.rgba[(row * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  out.resize(out.size() + mask_row * size, 0);
  return out;
}

// Images of 256 pixels are stored as PNG, the smaller ones as bitmaps.
std::expected<std::vector<std::uint8_t>, std::string> encode_ico(const std::vector<Image>& images) {
  std::vector<std::uint8_t> out;
  put_le(out, 0, 2);
  put_le(out, 1, 2);  // icon
  put_le(out, static_cast<std::uint32_t>(images.size()), 2);
  std::vector<std::uint8_t> data;
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const Image& image : images) {
    std::vector<std::uint8_t> entry;
    if (image.size >= 256) {
      auto png = encode_png(image);
      if (!png) {
        return png;
      }
      entry = *std::move(png);
    } else {
      entry = encode_dib(image);
    }
    const auto side = static_cast<std::uint8_t>(image.size >= 256 ? 0 : image.size);
    out.insert(out.end(), {side, side, 0, 0});  // width, height, palette size, reserved
    put_le(out, 1, 2);                          // planes
    put_le(out, 32, 2);                         // bits per pixel
    put_le(out, static_cast<std::uint32_t>(entry.size()), 4);
    put_le(out, offset, 4);
    offset += static_cast<std::uint32_t>(entry.size());
    data.insert(data.end(), entry.begin(), entry.end());
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

struct IcnsEntry {
  const char* type;
  int size;
};

// PNG entries for the standard and the double-density sizes.
std::expected<std::vector<std::uint8_t>, std::string> encode_icns(
    const std::vector<Image>& images) {
  constexpr std::array<IcnsEntry, 10> ENTRIES{{{"icp4", 16},
                                               {"icp5", 32},
                                               {"icp6", 64},
                                               {"ic07", 128},
                                               {"ic08", 256},
                                               {"ic09", 512},
                                               {"ic11", 32},
                                               {"ic12", 64},
                                               {"ic13", 256},
                                               {"ic14", 512}}};
  std::vector<std::uint8_t> body;
  for (const IcnsEntry& entry : ENTRIES) {
    const auto image = std::ranges::find(images, entry.size, &Image::size);
    auto png = encode_png(*image);
    if (!png) {
      return png;
    }
    body.insert(body.end(), entry.type, entry.type + 4);
    put_be32(body, static_cast<std::uint32_t>(8 + png->size()));
    body.insert(body.end(), png->begin(), png->end());
  }
  std::vector<std::uint8_t> out{'i', 'c', 'n', 's'};
  put_be32(out, static_cast<std::uint32_t>(8 + body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                            const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    return std::unexpected("cannot write " + path.string());
  }
  return {};
}

std::expected<void, std::string> write_icons(const std::filesystem::path& folder) {
  std::vector<Image> images;
  for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    images.push_back(draw(size));
  }
  const auto image = [&](int size) { return *std::ranges::find(images, size, &Image::size); };

  const std::pair<const char*, int> pngs[] = {
      {"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}};
  for (const auto& [name, size] : pngs) {
    auto png = encode_png(image(size));
    if (!png) {
      return std::unexpected(png.error());
    }
    if (auto written = write_file(folder / name, *png); !written) {
      return written;
    }
  }
  auto icns = encode_icns(images);
  if (!icns) {
    return std::unexpected(icns.error());
  }
  if (auto written = write_file(folder / "icon.icns", *icns); !written) {
    return written;
  }
  // The first image is the one a window shows by default.
  std::vector<Image> ico_images;
  for (int size : {32, 16, 24, 48, 64, 256}) {
    ico_images.push_back(image(size));
  }
  auto ico = encode_ico(ico_images);
  if (!ico) {
    return std::unexpected(ico.error());
  }
  return write_file(folder / "icon.ico", *ico);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: draw_icons <output folder>\n";
    return 2;
  }
  if (auto written = write_icons(argv[1]); !written) {
    std::cerr << "draw_icons: " << written.error() << '\n';
    return 1;
  }
  return 0;
}

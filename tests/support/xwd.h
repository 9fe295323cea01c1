// Reader for X window dumps (the format xwd writes): the pixels of one
// window exactly as the server holds them, plus the channel masks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct XwdImage {
  int width = 0, height = 0;
  int depth = 0;           // bits that carry colour
  int bits_per_pixel = 0;  // storage per pixel: 8, 16, 24 or 32
  uint32_t red_mask = 0, green_mask = 0, blue_mask = 0;
  std::vector<uint32_t> pixels;  // row by row, raw values

  uint32_t pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
  // Channel values of a true-colour pixel, each widened to 8 bits.
  uint8_t red(int x, int y) const { return channel(pixel(x, y), red_mask); }
  uint8_t green(int x, int y) const { return channel(pixel(x, y), green_mask); }
  uint8_t blue(int x, int y) const { return channel(pixel(x, y), blue_mask); }
  static uint8_t channel(uint32_t value, uint32_t mask);
};

// nullopt (with the reason in `error`) for anything but a well-formed
// Z-format dump whose sizes agree with its length.
std::optional<XwdImage> parse_xwd(std::string_view data, std::string* error = nullptr);

}  // namespace testsupport

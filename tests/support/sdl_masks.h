// Channel masks that make SDL create a surface of each depth (8 = palette).
// Header only: the test harness and the benchmark program both use it.
#pragma once

#include <cstdint>

namespace testsupport {

struct SdlMasks {
  uint32_t r, g, b;
};

constexpr SdlMasks sdl_masks_for(int depth) {
  switch (depth) {
    case 8: return {0, 0, 0};
    case 15: return {0x7C00, 0x03E0, 0x001F};
    case 16: return {0xF800, 0x07E0, 0x001F};
    default: return {0xFF0000, 0x00FF00, 0x0000FF};
  }
}

// Bits SDL stores per pixel: depth 15 is kept in 16.
constexpr int storage_bits(int depth) { return depth == 15 ? 16 : depth; }

}  // namespace testsupport

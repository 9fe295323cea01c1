// What the library's own files share: per-depth pixel traits and row access.
// Algorithms are written once over a traits type; each depth's named routine
// is a thin entry of it.
#pragma once

#include <cstdint>
#include <cstring>

#include "gravlin/gravlin.h"

namespace gravlin::detail {

// A pixel of N bytes, stored little-endian (24-bit: blue, green, red).
template <int N>
struct Px {
  static constexpr int BYTES = N;
  static void store(uint8_t* p, uint32_t colour) { std::memcpy(p, &colour, N); }
  static uint32_t load(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, N);
    return v;
  }
};
using Px8 = Px<1>;
using Px16 = Px<2>;
using Px24 = Px<3>;
using Px32 = Px<4>;

// Address of pixel (x, y) of the current drawing target.
template <class P>
inline uint8_t* pixel_at(int32_t x, int32_t y) {
  return VRBUFF_ADDR[y] + static_cast<ptrdiff_t>(x) * P::BYTES;
}

// Largest x and y of the current drawing target: the screen's, or the
// off-screen buffer's while drawing is redirected into it (buffer.cpp).
int32_t target_maxx();
int32_t target_maxy();

}  // namespace gravlin::detail

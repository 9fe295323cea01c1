// What the library's own files share: per-depth pixel traits and row access.
// Algorithms are written once over a traits type; each depth's named routine
// is a thin entry of it.
#pragma once

#include <cstddef>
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

// Store widths of the run fills: the plain routines store 32-bit words, the
// wide forms (the MMX-named routines) 128-bit vectors.
using Word32 = uint32_t;
using Wide = uint8_t __attribute__((vector_size(16)));

// Fills n pixels from p with the colour's low P::BYTES bytes, a word of W at a
// time, then pixel by pixel for the rest; writes no byte outside the run.
// A 3-byte pixel repeats only every three words, so its pattern spans three.
template <class P, class W>
inline void fill_run(uint8_t* p, int32_t n, uint32_t colour) {
  if (n <= 0) return;
  constexpr size_t B = P::BYTES, S = sizeof(W);
  constexpr size_t K = B == 3 ? 3 : 1;
  W words[K];
  uint8_t pattern[K * S];
  for (size_t i = 0; i < K * S; ++i) pattern[i] = static_cast<uint8_t>(colour >> 8 * (i % B));
  std::memcpy(words, pattern, sizeof pattern);
  uint8_t* const end = p + static_cast<size_t>(n) * B;
  for (; static_cast<size_t>(end - p) >= K * S; p += K * S)
    for (size_t k = 0; k < K; ++k) std::memcpy(p + k * S, &words[k], S);
  for (; p < end; p += B) P::store(p, colour);
}

// Largest x and y of the current drawing target: the screen's, or the
// off-screen buffer's while drawing is redirected into it (buffer.cpp).
int32_t target_maxx();
int32_t target_maxy();

}  // namespace gravlin::detail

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

// Fills runs of pixels with the colour's low P::BYTES bytes, a word of W at a
// time, then the rest in 32-bit words and single pixels; writes no byte
// outside the run. Built once per call, so a bar builds its pattern once.
// A 3-byte pixel repeats only every three words, so its pattern spans three.
template <class P, class W>
struct RunFill {
  static constexpr size_t B = P::BYTES, S = sizeof(W), K = B == 3 ? 3 : 1, PERIOD = K * S;

  explicit RunFill(uint32_t c) : colour(c) {
    uint8_t pattern[PERIOD];
    for (size_t i = 0; i < PERIOD; ++i) pattern[i] = static_cast<uint8_t>(c >> 8 * (i % B));
    std::memcpy(words, pattern, PERIOD);
    std::memcpy(&word32, pattern, 4);
  }

  void operator()(uint8_t* p, int32_t n) const {
    if (n <= 0) return;
    const size_t bytes = static_cast<size_t>(n) * B;
    const size_t periods = bytes / PERIOD;
#pragma GCC unroll 4
    for (size_t i = 0; i < periods; ++i, p += PERIOD)
      for (size_t k = 0; k < K; ++k) std::memcpy(p + k * S, &words[k], S);
    size_t rest = bytes - periods * PERIOD;
    if constexpr (K == 1 && S > 4)  // a 1-, 2- or 4-byte pattern repeats within 32 bits
      for (; rest >= 4; rest -= 4, p += 4) std::memcpy(p, &word32, 4);
    for (; rest > 0; rest -= B, p += B) P::store(p, colour);
  }

  W words[K];
  uint32_t word32;
  uint32_t colour;
};

template <class P, class W>
inline void fill_run(uint8_t* p, int32_t n, uint32_t colour) {
  const RunFill<P, W> fill(colour);
  fill(p, n);
}

}  // namespace gravlin::detail

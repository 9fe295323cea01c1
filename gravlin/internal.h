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
    if constexpr (N == 3) {  // in registers: bytes copied into a word on the stack stall the load that reads it
      uint16_t low;
      std::memcpy(&low, p, 2);
      return low | uint32_t{p[2]} << 16;
    } else {
      uint32_t v = 0;
      std::memcpy(&v, p, N);
      return v;
    }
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
// wide forms (the MMX-named routines) 128-bit vectors, or 256-bit ones where
// the processor has them (see wide_fill_target).
using Word32 = uint32_t;
using Wide = uint8_t __attribute__((vector_size(16)));
using Wide256 = uint8_t __attribute__((vector_size(32)));

// Fills runs of pixels with the colour's low P::BYTES bytes, a word of W at a
// time, then the rest in 16-byte, 32-bit and single-pixel stores; writes no
// byte outside the run. Built once per call, so a bar builds its pattern once.
// A 3-byte pixel repeats only every three words, so its pattern spans three.
// Always inlined, so that it takes the instruction set of its caller.
template <class P, class W>
struct RunFill {
  static constexpr size_t B = P::BYTES, S = sizeof(W), K = B == 3 ? 3 : 1, PERIOD = K * S;

  [[gnu::always_inline]] explicit RunFill(uint32_t c) : colour(c) {
    uint8_t pattern[PERIOD < 16 ? 16 : PERIOD];
    for (size_t i = 0; i < sizeof pattern; ++i) pattern[i] = static_cast<uint8_t>(c >> 8 * (i % B));
    std::memcpy(words, pattern, PERIOD);
    std::memcpy(&half, pattern, sizeof half);
    std::memcpy(&word32, pattern, 4);
  }

  [[gnu::always_inline]] void operator()(uint8_t* p, int32_t n) const {
    if (n <= 0) return;
    if constexpr (B == 1)  // long runs of one repeated byte are what memset stores fastest
      if (n >= 512) {
        std::memset(p, static_cast<int>(colour & 0xFF), static_cast<size_t>(n));
        return;
      }
    const size_t bytes = static_cast<size_t>(n) * B;
    const size_t periods = bytes / PERIOD;
    // The pattern in locals: a byte store may alias this object, and would
    // otherwise make every store reload it.
    W w[K];
    for (size_t k = 0; k < K; ++k) w[k] = words[k];
    const Wide h = half;
    const uint32_t w32 = word32, c = colour;
#pragma GCC unroll 4
    for (size_t i = 0; i < periods; ++i, p += PERIOD)
      for (size_t k = 0; k < K; ++k) std::memcpy(p + k * S, &w[k], S);
    size_t rest = bytes - periods * PERIOD;
    if constexpr (K == 1 && S > 16)  // 1-, 2- and 4-byte patterns repeat within 16 bytes
      if (rest >= 16) {
        std::memcpy(p, &h, 16);
        p += 16;
        rest -= 16;
      }
    if constexpr (K == 1 && S > 4)
      for (; rest >= 4; rest -= 4, p += 4) std::memcpy(p, &w32, 4);
    for (; rest > 0; rest -= B, p += B) P::store(p, c);
  }

  W words[K];
  Wide half;
  uint32_t word32;
  uint32_t colour;
};

template <class P, class W>
[[gnu::always_inline]] inline void fill_run(uint8_t* p, int32_t n, uint32_t colour) {
  const RunFill<P, W> fill(colour);
  fill(p, n);
}

// Which store width the wide forms use on this processor; tests set
// NARROWVECTORS to run the 128-bit forms where wider ones exist.
enum class TWIDEFILL { VECTOR128, VECTOR256 };
inline bool NARROWVECTORS = false;
inline TWIDEFILL wide_fill_target() {
#if defined(__x86_64__) || defined(__i386__)
  static const TWIDEFILL target = __builtin_cpu_supports("avx2") ? TWIDEFILL::VECTOR256 : TWIDEFILL::VECTOR128;
  return NARROWVECTORS ? TWIDEFILL::VECTOR128 : target;
#else
  return TWIDEFILL::VECTOR128;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
#define GRAVLIN_WIDE256 __attribute__((target("avx2")))
#else
#define GRAVLIN_WIDE256
#endif

// A run in the widest stores the processor has: the wide forms' fill.
template <class P>
GRAVLIN_WIDE256 void fill_run_wide256(uint8_t* p, int32_t n, uint32_t colour) {
  fill_run<P, Wide256>(p, n, colour);
}
template <class P>
inline void fill_run_wide(uint8_t* p, int32_t n, uint32_t colour) {
  if (wide_fill_target() == TWIDEFILL::VECTOR256)
    fill_run_wide256<P>(p, n, colour);
  else
    fill_run<P, Wide>(p, n, colour);
}

// Rows drawn so far from the spans kept for blocks drawn again and again
// with a transparent colour (images.cpp), this thread; tests read it.
uint64_t transparent_span_rows();

// Largest x and y of the current drawing target: the screen's, or the
// off-screen buffer's while drawing is redirected into it (buffer.cpp).
int32_t target_maxx();
int32_t target_maxy();

}  // namespace gravlin::detail

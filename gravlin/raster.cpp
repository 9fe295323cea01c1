// Clip window and stack, pixels, runs and bars at every depth.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "gravlin/internal.h"

namespace gravlin {

int32_t MINX, MINY, MAXX, MAXY;
TCLIPRECT CLIPSTACK[CLIPSTACKCAPACITY];
int16_t CLIPSTACKPOS;

// --------------------------------------------------------------- clip stack

namespace {

// Windows saved beyond the fixed stack: nesting deeper than its capacity
// grows here rather than writing past it, so every SETCLIPWINDOW keeps its
// pairing with UNSETCLIPWINDOW.
std::vector<TCLIPRECT> deeper_windows;

// Saved window number i, counted from 0 (the oldest).
TCLIPRECT& saved_window(int32_t i) {
  if (i < CLIPSTACKCAPACITY) return CLIPSTACK[i];
  const size_t k = static_cast<size_t>(i - CLIPSTACKCAPACITY);
  if (deeper_windows.size() <= k) deeper_windows.resize(k + 1);
  return deeper_windows[k];
}

}  // namespace

// Always saves the current window, so the matching UNSETCLIPWINDOW restores
// it; a rectangle that misses the window (or is reversed) leaves an empty
// window, in which every clipped routine draws nothing.
void SETCLIPWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CLIPSTACKPOS == std::numeric_limits<int16_t>::max()) return;  // no deeper count exists
  saved_window(CLIPSTACKPOS) = {MINX, MINY, MAXX, MAXY};
  ++CLIPSTACKPOS;
  MINX = std::max(x1, MINX);
  MINY = std::max(y1, MINY);
  MAXX = std::min(x2, MAXX);
  MAXY = std::min(y2, MAXY);
}

void UNSETCLIPWINDOW() {
  if (CLIPSTACKPOS < 1) return;
  --CLIPSTACKPOS;
  const TCLIPRECT w = saved_window(CLIPSTACKPOS);
  MINX = w.MINX;
  MINY = w.MINY;
  MAXX = w.MAXX;
  MAXY = w.MAXY;
}

// --------------------------------------------------------------- primitives

namespace {

using detail::pixel_at;
using detail::Word32;

// Store-width choice of the wide forms: the widest vectors the processor has.
struct Widest {};

template <class P, class W>
void fill_one_run(uint8_t* p, int32_t n, uint32_t colour) {
  if constexpr (std::is_same_v<W, Widest>)
    detail::fill_run_wide<P>(p, n, colour);
  else
    detail::fill_run<P, W>(p, n, colour);
}

inline bool in_clip_window(int32_t x, int32_t y) { return y >= MINY && y <= MAXY && x >= MINX && x <= MAXX; }

// The current drawing target: the screen, or the off-screen buffer while
// drawing is redirected into it.
inline bool in_target(int32_t x, int32_t y) {
  return y >= 0 && y <= detail::target_maxy() && x >= 0 && x <= detail::target_maxx();
}

template <class P>
void put_pixel(int32_t x, int32_t y, uint32_t colour) {
  P::store(pixel_at<P>(x, y), colour);
}

template <class P>
void put_pixel_clip(int32_t x, int32_t y, uint32_t colour) {
  if (in_clip_window(x, y)) put_pixel<P>(x, y, colour);
}

// Outside the clip window the stored pixel is still read where the point
// lies in the target; elsewhere there is nothing to read, and the answer is 0.
template <class P>
uint32_t get_pixel(int32_t x, int32_t y) {
  if (!in_clip_window(x, y) && !in_target(x, y)) return 0;
  return P::load(pixel_at<P>(x, y));
}

template <class P, class W>
void hline(int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
  fill_one_run<P, W>(pixel_at<P>(x1, y), x2 - x1 + 1, colour);
}

template <class P, class W>
void hline_clip(int32_t x1, int32_t x2, int32_t y, uint32_t colour) {
  if (y < MINY || y > MAXY) return;
  x1 = std::max(x1, MINX);
  x2 = std::min(x2, MAXX);
  if (x1 > x2) return;
  hline<P, W>(x1, x2, y, colour);
}

template <class P>
void vline(int32_t x, int32_t y1, int32_t y2, uint32_t colour) {
  const ptrdiff_t offset = static_cast<ptrdiff_t>(x) * P::BYTES;
  for (int32_t y = y1; y <= y2; ++y) P::store(VRBUFF_ADDR[y] + offset, colour);
}

template <class P>
void vline_clip(int32_t x, int32_t y1, int32_t y2, uint32_t colour) {
  if (x < MINX || x > MAXX) return;
  y1 = std::max(y1, MINY);
  y2 = std::min(y2, MAXY);
  if (y1 > y2) return;
  vline<P>(x, y1, y2, colour);
}

// True when each of the rows y1 + 1 .. y2 starts right where the one above
// ends after rowbytes bytes: a bar as wide as the rows is one run.
inline bool rows_follow_on(uint8_t* const* rows, int32_t y1, int32_t y2, int32_t rowbytes) {
  if (y2 <= y1 || rowbytes < 512) return false;  // short runs gain nothing
  for (int32_t y = y1; y < y2; ++y)
    if (rows[y + 1] != rows[y] + rowbytes) return false;
  return true;
}

template <class P, class W>
[[gnu::always_inline]] inline void bar_rows(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  const detail::RunFill<P, W> fill(colour);
  const int32_t n = x2 - x1 + 1;
  const ptrdiff_t offset = static_cast<ptrdiff_t>(x1) * P::BYTES;
  uint8_t* const* const rows = VRBUFF_ADDR;  // the stores cannot move the row table
  if constexpr (P::BYTES == 1) {
    const int64_t all = int64_t{n} * (int64_t{y2} - y1 + 1);
    if (all <= INT32_MAX && rows_follow_on(rows, y1, y2, n))
      return fill(rows[y1] + offset, static_cast<int32_t>(all));  // one run over all the rows
  }
  // Every row has the same length: a pattern that repeats within a word is
  // stored a word at a time and the row ended by one more word, overlapping
  // the one before (the overlap starts on a pixel, so the pattern matches).
  if constexpr (detail::RunFill<P, W>::K == 1) {
    constexpr size_t S = sizeof(W);
    const size_t bytes = static_cast<size_t>(n) * P::BYTES;
    if (bytes >= S) {
      const W word = fill.words[0];
      const size_t last = bytes - S;
      for (int32_t y = y1; y <= y2; ++y) {
        uint8_t* const p = rows[y] + offset;
        for (size_t i = 0; i < last; i += S) std::memcpy(p + i, &word, S);
        std::memcpy(p + last, &word, S);
      }
      return;
    }
  }
  for (int32_t y = y1; y <= y2; ++y) fill(rows[y] + offset, n);
}

template <class P>
GRAVLIN_WIDE256 void bar_rows_wide256(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  bar_rows<P, detail::Wide256>(x1, y1, x2, y2, colour);
}

template <class P, class W>
void bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if constexpr (!std::is_same_v<W, Widest>)
    bar_rows<P, W>(x1, y1, x2, y2, colour);
  else if (detail::wide_fill_target() == detail::TWIDEFILL::VECTOR256)
    bar_rows_wide256<P>(x1, y1, x2, y2, colour);
  else
    bar_rows<P, detail::Wide>(x1, y1, x2, y2, colour);
}

template <class P, class W>
void bar_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  y1 = std::max(y1, MINY);
  y2 = std::min(y2, MAXY);
  x1 = std::max(x1, MINX);
  x2 = std::min(x2, MAXX);
  if (y1 > y2 || x1 > x2) return;
  bar<P, W>(x1, y1, x2, y2, colour);
}

}  // namespace

// The named routines of each depth; depth 15 uses the 16-bit ones.
#define GRAVLIN_PRIMITIVE_ENTRIES(D, P)                                                                          \
  void PUTPIXEL##D(int32_t x, int32_t y, uint32_t c) { put_pixel<P>(x, y, c); }                                 \
  void PUTPIXEL##D##CLIP(int32_t x, int32_t y, uint32_t c) { put_pixel_clip<P>(x, y, c); }                      \
  uint32_t GETPIXEL##D(int32_t x, int32_t y) { return get_pixel<P>(x, y); }                                     \
  void DRAWHLINE##D(int32_t x1, int32_t x2, int32_t y, uint32_t c) { hline<P, Word32>(x1, x2, y, c); }          \
  void DRAWHLINE##D##CLIP(int32_t x1, int32_t x2, int32_t y, uint32_t c) { hline_clip<P, Word32>(x1, x2, y, c); } \
  void DRAWVLINE##D(int32_t x, int32_t y1, int32_t y2, uint32_t c) { vline<P>(x, y1, y2, c); }                  \
  void DRAWVLINE##D##CLIP(int32_t x, int32_t y1, int32_t y2, uint32_t c) { vline_clip<P>(x, y1, y2, c); }       \
  void DRAWBAR##D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {                                 \
    bar<P, Word32>(x1, y1, x2, y2, c);                                                                          \
  }                                                                                                             \
  void DRAWBAR##D##CLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {                           \
    bar_clip<P, Word32>(x1, y1, x2, y2, c);                                                                     \
  }                                                                                                             \
  void DRAWBAR##D##MMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {                            \
    bar<P, Widest>(x1, y1, x2, y2, c);                                                                          \
  }                                                                                                             \
  void DRAWBAR##D##CLIPMMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {                        \
    bar_clip<P, Widest>(x1, y1, x2, y2, c);                                                                      \
  }
GRAVLIN_PRIMITIVE_ENTRIES(8, detail::Px8)
GRAVLIN_PRIMITIVE_ENTRIES(16, detail::Px16)
GRAVLIN_PRIMITIVE_ENTRIES(24, detail::Px24)
GRAVLIN_PRIMITIVE_ENTRIES(32, detail::Px32)
#undef GRAVLIN_PRIMITIVE_ENTRIES

void DRAWHLINE16MMX(int32_t x1, int32_t x2, int32_t y, uint32_t c) { hline<detail::Px16, Widest>(x1, x2, y, c); }
void DRAWHLINE16CLIPMMX(int32_t x1, int32_t x2, int32_t y, uint32_t c) {
  hline_clip<detail::Px16, Widest>(x1, x2, y, c);
}

}  // namespace gravlin

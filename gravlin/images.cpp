// Image blocks: whole blocks, rows and columns copied between memory and the
// drawing target, plain, clipped, with a transparent colour and XORed.
// Every routine is written once over a pixel trait; the per-depth names
// below are thin entries. The MMX-named forms share the plain bodies: the
// row copies already go through memcpy, which moves the widest words the
// processor has, so both forms give the same bytes at the same speed.
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "gravlin/internal.h"

namespace gravlin {

namespace {

using detail::pixel_at;

struct BlockHeader {
  int32_t w, h;
};

BlockHeader header_of(const void* block) {
  BlockHeader b;
  std::memcpy(&b.w, block, 4);
  std::memcpy(&b.h, static_cast<const uint8_t*>(block) + 4, 4);
  return b;
}

void set_header(void* block, int32_t w, int32_t h) {
  std::memcpy(block, &w, 4);
  std::memcpy(static_cast<uint8_t*>(block) + 4, &h, 4);
}

const uint8_t* pixels_of(const void* block) { return static_cast<const uint8_t*>(block) + IMAGEHEADER; }
uint8_t* pixels_of(void* block) { return static_cast<uint8_t*>(block) + IMAGEHEADER; }

// The low bytes of a packed colour that a pixel of P holds.
template <class P>
constexpr uint32_t colour_mask() {
  return P::BYTES == 4 ? 0xFFFFFFFFu : (1u << (8 * P::BYTES)) - 1;
}

// A block's visible part: w x h pixels whose first source pixel is src
// (rows src_pitch bytes apart) and whose first target pixel is (x, y).
struct Placement {
  int32_t x, y, w, h;
  const uint8_t* src;
  ptrdiff_t src_pitch;
};

// Cuts a block at (x, y) to the clip window; false when nothing is visible.
// Sizes are widened so that huge blocks near the edge cannot overflow.
template <class P>
bool clip_block(int32_t x, int32_t y, const void* block, Placement& out) {
  const BlockHeader b = header_of(block);
  if (b.w <= 0 || b.h <= 0) return false;
  const int64_t right = int64_t{x} + b.w - 1, bottom = int64_t{y} + b.h - 1;
  if (y > MAXY || bottom < MINY || x > MAXX || right < MINX) return false;
  const int64_t skip_rows = y < MINY ? int64_t{MINY} - y : 0;
  const int64_t skip_cols = x < MINX ? int64_t{MINX} - x : 0;
  const int64_t x1 = x + skip_cols, y1 = y + skip_rows;
  const int64_t x2 = right > MAXX ? MAXX : right, y2 = bottom > MAXY ? MAXY : bottom;
  if (x1 > x2 || y1 > y2) return false;  // an empty clip window shows nothing
  out.src_pitch = static_cast<ptrdiff_t>(b.w) * P::BYTES;
  out.src = pixels_of(block) + skip_rows * out.src_pitch + skip_cols * P::BYTES;
  out.x = static_cast<int32_t>(x1);
  out.y = static_cast<int32_t>(y1);
  out.w = static_cast<int32_t>(x2 - x1 + 1);
  out.h = static_cast<int32_t>(y2 - y1 + 1);
  return true;
}

// The whole block at (x, y), unclipped.
template <class P>
bool whole_block(int32_t x, int32_t y, const void* block, Placement& out) {
  const BlockHeader b = header_of(block);
  if (b.w <= 0 || b.h <= 0) return false;
  out = {x, y, b.w, b.h, pixels_of(block), static_cast<ptrdiff_t>(b.w) * P::BYTES};
  return true;
}

// Row operations: each writes n pixels of src over dst.
template <class P>
struct Copy {
  static void row(uint8_t* dst, const uint8_t* src, int32_t n, uint32_t) {
    std::memcpy(dst, src, static_cast<size_t>(n) * P::BYTES);
  }
};

// Pixels of 1, 2 or 4 bytes are selected without a branch, so the loop runs
// on vector registers: transparent places get their own value back.
template <class P>
struct SkipTransparent {
  [[gnu::always_inline]] static void row(uint8_t* dst, const uint8_t* src, int32_t n, uint32_t transparent) {
    if constexpr (P::BYTES == 3) {
      for (int32_t i = 0; i < n; ++i, dst += 3, src += 3) {
        const uint32_t v = P::load(src);
        if (v != transparent) P::store(dst, v);
      }
    } else {
      using Word = std::conditional_t<P::BYTES == 1, uint8_t, std::conditional_t<P::BYTES == 2, uint16_t, uint32_t>>;
      const Word t = static_cast<Word>(transparent);
      for (int32_t i = 0; i < n; ++i) {
        Word v, d;
        std::memcpy(&v, src + i * sizeof(Word), sizeof(Word));
        std::memcpy(&d, dst + i * sizeof(Word), sizeof(Word));
        v = v == t ? d : v;
        std::memcpy(dst + i * sizeof(Word), &v, sizeof(Word));
      }
    }
  }
};

// A transparent pixel XORs nothing in: dst ^ 0 leaves it, without a branch.
template <class P>
struct XorOpaque {
  static void row(uint8_t* dst, const uint8_t* src, int32_t n, uint32_t transparent) {
    for (int32_t i = 0; i < n; ++i, dst += P::BYTES, src += P::BYTES) {
      const uint32_t v = P::load(src);
      P::store(dst, P::load(dst) ^ (v == transparent ? 0 : v));
    }
  }
};

template <class P, template <class> class Op>
[[gnu::always_inline]] inline void draw_rows(const Placement& p, uint32_t transparent) {
  const uint8_t* src = p.src;
  for (int32_t r = 0; r < p.h; ++r, src += p.src_pitch) Op<P>::row(pixel_at<P>(p.x, p.y + r), src, p.w, transparent);
}

// The same rows in the widest vectors the processor has.
template <class P, template <class> class Op>
GRAVLIN_WIDE256 void draw_rows_wide256(const Placement& p, uint32_t transparent) {
  draw_rows<P, Op>(p, transparent);
}

template <class P, template <class> class Op>
void draw(const Placement& p, uint32_t transparent) {
  transparent &= colour_mask<P>();
  if constexpr (std::is_same_v<Op<P>, SkipTransparent<P>> && P::BYTES != 3)
    if (detail::wide_fill_target() == detail::TWIDEFILL::VECTOR256) return draw_rows_wide256<P, Op>(p, transparent);
  draw_rows<P, Op>(p, transparent);
}

// Plain copies of a contiguous run of rows (a full-width block on a surface
// without row padding) are one move.
template <class P>
void draw_copy(const Placement& p) {
  const ptrdiff_t rowbytes = static_cast<ptrdiff_t>(p.w) * P::BYTES;
  if (p.h > 1 && rowbytes == p.src_pitch && rowbytes == BYTESPERSCANLINE &&
      pixel_at<P>(p.x, p.y + p.h - 1) == pixel_at<P>(p.x, p.y) + (p.h - 1) * rowbytes) {
    std::memcpy(pixel_at<P>(p.x, p.y), p.src, static_cast<size_t>(rowbytes) * static_cast<size_t>(p.h));
    return;
  }
  draw<P, Copy>(p, 0);
}

template <class P>
void put_image(int32_t x, int32_t y, const void* block) {
  Placement p;
  if (whole_block<P>(x, y, block, p)) draw_copy<P>(p);
}

template <class P>
void put_image_clip(int32_t x, int32_t y, const void* block) {
  Placement p;
  if (clip_block<P>(x, y, block, p)) draw_copy<P>(p);
}

template <class P>
void put_transp(int32_t x, int32_t y, const void* block, uint32_t transparent) {
  Placement p;
  if (whole_block<P>(x, y, block, p)) draw<P, SkipTransparent>(p, transparent);
}

template <class P>
void put_transp_clip(int32_t x, int32_t y, const void* block, uint32_t transparent) {
  Placement p;
  if (clip_block<P>(x, y, block, p)) draw<P, SkipTransparent>(p, transparent);
}

template <class P>
void put_transp_clip_xor(int32_t x, int32_t y, const void* block, uint32_t transparent) {
  Placement p;
  if (clip_block<P>(x, y, block, p)) draw<P, XorOpaque>(p, transparent);
}

template <class P>
void get_image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* block) {
  const int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  set_header(block, w, h);
  if (w <= 0 || h <= 0) return;
  const size_t rowbytes = static_cast<size_t>(w) * P::BYTES;
  uint8_t* dst = pixels_of(block);
  if (h > 1 && static_cast<ptrdiff_t>(rowbytes) == BYTESPERSCANLINE &&
      pixel_at<P>(x1, y2) == pixel_at<P>(x1, y1) + (h - 1) * static_cast<ptrdiff_t>(rowbytes)) {
    std::memcpy(dst, pixel_at<P>(x1, y1), rowbytes * static_cast<size_t>(h));
    return;
  }
  for (int32_t y = y1; y <= y2; ++y, dst += rowbytes) std::memcpy(dst, pixel_at<P>(x1, y), rowbytes);
}

// Mask byte 0 leaves the pixel, 1 stores colour1, anything else colour2.
template <class P>
void put_selection(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* mask, uint32_t colour1,
                   uint32_t colour2) {
  const int32_t w = x2 - x1 + 1;
  if (w <= 0) return;
  const uint8_t* m = static_cast<const uint8_t*>(mask);
  for (int32_t y = y1; y <= y2; ++y) {
    uint8_t* dst = pixel_at<P>(x1, y);
    for (int32_t i = 0; i < w; ++i, ++m, dst += P::BYTES)
      if (*m != 0) P::store(dst, *m == 1 ? colour1 : colour2);
  }
}

int32_t line_count(const void* line) { return header_of(line).w; }

template <class P>
void put_hline(int32_t x, int32_t y, const void* line) {
  const int32_t n = line_count(line);
  if (n > 0) std::memcpy(pixel_at<P>(x, y), pixels_of(line), static_cast<size_t>(n) * P::BYTES);
}

template <class P>
void get_hline(int32_t x1, int32_t x2, int32_t y, void* line) {
  const int32_t n = x2 - x1 + 1;
  std::memcpy(line, &n, 4);
  if (n > 0) std::memcpy(pixels_of(line), pixel_at<P>(x1, y), static_cast<size_t>(n) * P::BYTES);
}

template <class P>
void put_vline(int32_t x, int32_t y, const void* line) {
  const int32_t n = line_count(line);
  const uint8_t* src = pixels_of(line);
  for (int32_t i = 0; i < n; ++i, src += P::BYTES) std::memcpy(pixel_at<P>(x, y + i), src, P::BYTES);
}

template <class P>
void get_vline(int32_t x, int32_t y1, int32_t y2, void* line) {
  const int32_t n = y2 - y1 + 1;
  std::memcpy(line, &n, 4);
  uint8_t* dst = pixels_of(line);
  for (int32_t i = 0; i < n; ++i, dst += P::BYTES) std::memcpy(dst, pixel_at<P>(x, y1 + i), P::BYTES);
}

}  // namespace

int32_t IMAGESIZE(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t w = std::llabs(int64_t{x2} - x1) + 1, h = std::llabs(int64_t{y2} - y1) + 1;
  return static_cast<int32_t>(w * h * BYTESPERPIXEL + IMAGEHEADER);
}

int32_t IMAGEXSIZE(const void* block) { return block ? header_of(block).w : 0; }
int32_t IMAGEYSIZE(const void* block) { return block ? header_of(block).h : 0; }

// Reads only inside the current drawing target: the screen, or the
// off-screen buffer while that is active, so a large rectangle cannot read
// past the buffer's heap block.
void GETIMAGECLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* block) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int32_t maxx = detail::target_maxx(), maxy = detail::target_maxy();
  if (x1 > maxx || y1 > maxy || x2 < 0 || y2 < 0) {
    set_header(block, 0, 0);
    return;
  }
  GETIMAGE(x1 < 0 ? 0 : x1, y1 < 0 ? 0 : y1, x2 > maxx ? maxx : x2, y2 > maxy ? maxy : y2, block);
}

#define GRAVLIN_IMAGE_ENTRIES(D, P)                                                                          \
  void GETIMAGE##D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* b) { get_image<P>(x1, y1, x2, y2, b); } \
  void GETIMAGE##D##MMX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, void* b) {                            \
    get_image<P>(x1, y1, x2, y2, b);                                                                         \
  }                                                                                                          \
  void PUTIMAGE##D(int32_t x, int32_t y, const void* b) { put_image<P>(x, y, b); }                           \
  void PUTIMAGE##D##MMX(int32_t x, int32_t y, const void* b) { put_image<P>(x, y, b); }                      \
  void PUTIMAGE##D##CLIP(int32_t x, int32_t y, const void* b) { put_image_clip<P>(x, y, b); }                \
  void PUTIMAGE##D##CLIPMMX(int32_t x, int32_t y, const void* b) { put_image_clip<P>(x, y, b); }             \
  void PUTIMAGETRANSP##D(int32_t x, int32_t y, const void* b, uint32_t t) { put_transp<P>(x, y, b, t); }     \
  void PUTIMAGETRANSP##D##CLIP(int32_t x, int32_t y, const void* b, uint32_t t) {                            \
    put_transp_clip<P>(x, y, b, t);                                                                          \
  }                                                                                                          \
  void PUTIMAGETRANSP##D##CLIPXOR(int32_t x, int32_t y, const void* b, uint32_t t) {                         \
    put_transp_clip_xor<P>(x, y, b, t);                                                                      \
  }                                                                                                          \
  void PUTSELECTION##D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* m, uint32_t c1,           \
                       uint32_t c2) {                                                                        \
    put_selection<P>(x1, y1, x2, y2, m, c1, c2);                                                             \
  }                                                                                                          \
  void PUTHLINE##D(int32_t x, int32_t y, const void* l) { put_hline<P>(x, y, l); }                           \
  void PUTHLINE##D##MMX(int32_t x, int32_t y, const void* l) { put_hline<P>(x, y, l); }                      \
  void GETHLINE##D(int32_t x1, int32_t x2, int32_t y, void* l) { get_hline<P>(x1, x2, y, l); }               \
  void GETHLINE##D##MMX(int32_t x1, int32_t x2, int32_t y, void* l) { get_hline<P>(x1, x2, y, l); }          \
  void PUTVLINE##D(int32_t x, int32_t y, const void* l) { put_vline<P>(x, y, l); }                           \
  void GETVLINE##D(int32_t x, int32_t y1, int32_t y2, void* l) { get_vline<P>(x, y1, y2, l); }

GRAVLIN_IMAGE_ENTRIES(8, detail::Px8)
GRAVLIN_IMAGE_ENTRIES(16, detail::Px16)
GRAVLIN_IMAGE_ENTRIES(24, detail::Px24)
GRAVLIN_IMAGE_ENTRIES(32, detail::Px32)
#undef GRAVLIN_IMAGE_ENTRIES

}  // namespace gravlin

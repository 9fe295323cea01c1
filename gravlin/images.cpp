// Image blocks: whole blocks, rows and columns copied between memory and the
// drawing target, plain, clipped, with a transparent colour and XORed.
// Every routine is written once over a pixel trait; the per-depth names
// below are thin entries. The MMX-named forms share the plain bodies: the
// row copies already go through memcpy, which moves the widest words the
// processor has, so both forms give the same bytes at the same speed.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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
  int32_t row0 = 0, col0 = 0;  // the block's first visible row and column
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
  out.row0 = static_cast<int32_t>(skip_rows);
  out.col0 = static_cast<int32_t>(skip_cols);
  return true;
}

// The whole block at (x, y), unclipped.
template <class P>
bool whole_block(int32_t x, int32_t y, const void* block, Placement& out) {
  const BlockHeader b = header_of(block);
  if (b.w <= 0 || b.h <= 0) return false;
  out = {x, y, b.w, b.h, pixels_of(block), static_cast<ptrdiff_t>(b.w) * P::BYTES, 0, 0};
  return true;
}

// Row operations: each writes n pixels of src over dst.
template <class P>
struct Copy {
  static void row(uint8_t* dst, const uint8_t* src, int32_t n, uint32_t) {
    std::memcpy(dst, src, static_cast<size_t>(n) * P::BYTES);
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
void draw(const Placement& p, uint32_t transparent) {
  transparent &= colour_mask<P>();
  const uint8_t* src = p.src;
  for (int32_t r = 0; r < p.h; ++r, src += p.src_pitch) Op<P>::row(pixel_at<P>(p.x, p.y + r), src, p.w, transparent);
}

// Blocks drawn with a transparent colour. Every row is drawn in vector
// windows that select, without a branch, the block's pixel or the screen's:
// a row that is not a whole number of windows ends with one overlapping the
// window before (selecting twice gives the same pixel), a shorter row takes
// narrower windows, the last few bytes single pixels.
//
// Blocks drawn again and again (icons, skins) are kept from their second
// draw on as spans per row, alternately to select and to skip, starting
// with one to select (maybe empty): the long transparent runs are skipped,
// so the screen under them is neither read nor written. The spans only
// guess the block's pixels: before a span is skipped its pixels are checked
// to be all of the transparent colour, so a block rewritten in place, or
// freed and another put at its address, draws exactly as the plain loop
// draws it. From a row whose check fails the plain loop draws the rest (it
// selects the same pixels again over what was drawn) and the spans are made
// again on the next draw.
struct SpanForm {
  enum class State : uint8_t { SEEN, READY, PLAIN };
  const void* block = nullptr;
  int32_t w = 0, h = 0;
  uint32_t transparent = 0;
  int bytes = 0;
  State state = State::SEEN;
  uint8_t failures = 0;
  std::vector<uint32_t> row_start;  // h + 1 places in spans
  std::vector<uint32_t> spans;      // lengths in pixels
};

// Transparent runs worth skipping: shorter ones cost more in span changes
// than the selecting windows they save.
constexpr size_t MINSKIPBYTES = 256;
// A form must skip at least one pixel in this many, and hold at most this
// many spans; else the block is left to the plain loop.
constexpr size_t MINSKIPSHARE = 8;
constexpr size_t MAXSPANS = size_t{1} << 20;
// A block whose spans failed this often is left to the plain loop.
constexpr uint8_t MAXFAILURES = 3;

thread_local uint64_t span_rows = 0;

// Direct-mapped by address; per thread, as drawing is.
SpanForm& span_form_slot(const void* block) {
  static thread_local std::array<SpanForm, 128> slots;
  const uint64_t a = reinterpret_cast<uintptr_t>(block);
  return slots[(a * 0x9E3779B97F4A7C15u) >> 57];
}

template <class P>
bool make_spans(SpanForm& f, const uint8_t* pixels, uint32_t transparent) {
  const size_t w = static_cast<size_t>(f.w), h = static_cast<size_t>(f.h);
  const size_t minskip = (MINSKIPBYTES + P::BYTES - 1) / P::BYTES;
  if (w < minskip) return false;  // no run could be skipped (most icons)
  size_t skipped = 0;
  f.spans.clear();
  f.row_start.resize(h + 1);
  for (size_t r = 0; r < h; ++r) {
    f.row_start[r] = static_cast<uint32_t>(f.spans.size());
    const uint8_t* row = pixels + r * w * P::BYTES;
    size_t selected = 0;  // pixels since the last skipped run
    for (size_t k = 0; k < w;) {
      if (P::load(row + k * P::BYTES) != transparent) {
        ++k, ++selected;
        continue;
      }
      size_t e = k;
      while (e < w && P::load(row + e * P::BYTES) == transparent) ++e;
      if (e - k >= minskip) {
        if (f.spans.size() + 2 > MAXSPANS) return false;
        f.spans.push_back(static_cast<uint32_t>(selected));
        f.spans.push_back(static_cast<uint32_t>(e - k));
        skipped += e - k;
        selected = 0;
      } else {
        selected += e - k;
      }
      k = e;
    }
    if (selected) f.spans.push_back(static_cast<uint32_t>(selected));
  }
  f.row_start[h] = static_cast<uint32_t>(f.spans.size());
  return skipped * MINSKIPSHARE >= w * h;
}

template <class W, size_t K>
struct VecOf {
  typedef W type __attribute__((vector_size(K)));
};

// Whether any bit of a 16- or 32-byte vector is set.
template <class V>
[[gnu::always_inline]] inline bool any_set16(const V& v) {
  static_assert(sizeof(V) == 16);
#if defined(__x86_64__) || defined(__i386__)
  __m128i m;
  std::memcpy(&m, &v, 16);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128())) != 0xFFFF;
#else
  uint64_t u[2];
  std::memcpy(u, &v, 16);
  return (u[0] | u[1]) != 0;
#endif
}
template <class V>
[[gnu::always_inline]] inline bool any_set(const V& v) {
  if constexpr (sizeof(V) == 16) {
    return any_set16(v);
  } else {
    static_assert(sizeof(V) == 32);
    detail::Wide lo, hi;
    std::memcpy(&lo, &v, 16);
    std::memcpy(&hi, reinterpret_cast<const uint8_t*>(&v) + 16, 16);
    lo |= hi;
    return any_set16(lo);
  }
}

// One depth's transparent drawing in windows of K bytes, the widest vector
// in use.
template <class P, size_t K>
struct Transparent {
  static constexpr size_t B = P::BYTES;
  using Word = std::conditional_t<B == 1, uint8_t, std::conditional_t<B == 2, uint16_t, uint32_t>>;

  // n bytes of src over dst, except where src is the transparent colour.
  template <size_t S = K>
  [[gnu::always_inline]] static void select(uint8_t* dst, const uint8_t* src, size_t n, uint32_t t) {
    if constexpr (B == 3) {
      for (size_t i = 0; i < n; i += 3) {
        const uint32_t v = P::load(src + i);
        if (v != t) P::store(dst + i, v);
      }
    } else if constexpr (S < 8) {
      for (size_t i = 0; i < n; i += B) {
        Word v, d;
        std::memcpy(&v, src + i, B);
        std::memcpy(&d, dst + i, B);
        v = v == static_cast<Word>(t) ? d : v;
        std::memcpy(dst + i, &v, B);
      }
    } else {
      if (n < S) return select<S / 2>(dst, src, n, t);
      using V = typename VecOf<Word, S>::type;
      const V tv = V{} + static_cast<Word>(t);
      size_t i = 0;
      for (; i + 2 * S <= n; i += 2 * S) {
        select_window(dst + i, src + i, tv);
        select_window(dst + i + S, src + i + S, tv);
      }
      if (i + S <= n) {
        select_window(dst + i, src + i, tv);
        i += S;
      }
      if (i < n) select_window(dst + n - S, src + n - S, tv);  // overlaps the window before
    }
  }

  template <class V>
  [[gnu::always_inline]] static void select_window(uint8_t* dst, const uint8_t* src, const V& tv) {
    V v, d;
    std::memcpy(&v, src, sizeof(V));
    std::memcpy(&d, dst, sizeof(V));
    v = v == tv ? d : v;
    std::memcpy(dst, &v, sizeof(V));
  }

  // Whether some pixel of the n bytes at p is not the transparent colour.
  template <size_t S = K>
  [[gnu::always_inline]] static bool any_opaque(const uint8_t* p, size_t n, uint32_t t) {
    if constexpr (B == 3) {
      for (size_t i = 0; i < n; i += 3)
        if (P::load(p + i) != t) return true;
      return false;
    } else {
      if constexpr (S > 16)
        if (n < S) return any_opaque<16>(p, n, t);
      if (n < S) {
        for (size_t i = 0; i < n; i += B) {
          Word v;
          std::memcpy(&v, p + i, B);
          if (v != static_cast<Word>(t)) return true;
        }
        return false;
      }
      using V = typename VecOf<Word, S>::type;
      const V tv = V{} + static_cast<Word>(t);
      V differ{}, v;
      size_t i = 0;
#pragma GCC unroll 2
      for (; i + S <= n; i += S) {
        std::memcpy(&v, p + i, S);
        differ |= v ^ tv;
      }
      if (i < n) {
        std::memcpy(&v, p + n - S, S);
        differ |= v ^ tv;
      }
      return any_set(differ);
    }
  }

  [[gnu::always_inline]] static void draw_plain(const Placement& p, uint32_t t) {
    const uint8_t* src = p.src;
    const size_t n = static_cast<size_t>(p.w) * B;
    const ptrdiff_t pitch = p.src_pitch;
    const int32_t x = p.x, y = p.y, h = p.h;
    for (int32_t r = 0; r < h; ++r, src += pitch) select(pixel_at<P>(x, y + r), src, n, t);
  }

  // Draws the placement's rows by the form; returns the first row whose
  // check failed (drawn up to that span), or p.h when all were drawn.
  [[gnu::always_inline]] static int32_t draw_spans(const Placement& p, const SpanForm& f, uint32_t t) {
    const int32_t c0 = p.col0, c1 = p.col0 + p.w, x = p.x, y = p.y, h = p.h;
    const ptrdiff_t pitch = p.src_pitch;
    const ptrdiff_t left = ptrdiff_t{c0} * static_cast<ptrdiff_t>(B);
    const uint8_t* row = p.src - left;  // the block's rows, from their first pixel
    const uint32_t* spans = f.spans.data();
    const uint32_t* starts = f.row_start.data() + p.row0;
    for (int32_t r = 0; r < h; ++r, row += pitch) {
      uint8_t* dst = pixel_at<P>(x, y + r) - left;
      const uint32_t* span = spans + starts[r];
      int32_t end = static_cast<int32_t>(*span);
      bool skip = false;
      while (end <= c0) {  // spans left of the clip window
        end += static_cast<int32_t>(*++span);
        skip = !skip;
      }
      for (int32_t pos = c0;;) {
        const int32_t stop = end < c1 ? end : c1;
        const size_t at = static_cast<size_t>(pos) * B, n = static_cast<size_t>(stop - pos) * B;
        if (!skip)
          select(dst + at, row + at, n, t);
        else if (any_opaque(row + at, n, t))
          return r;
        if (stop == c1) break;
        pos = stop;
        end += static_cast<int32_t>(*++span);
        skip = !skip;
      }
    }
    return h;
  }
};

template <class P>
void draw_plain(const Placement& p, uint32_t t) {
  Transparent<P, 16>::draw_plain(p, t);
}
template <class P>
GRAVLIN_WIDE256 void draw_plain_wide256(const Placement& p, uint32_t t) {
  Transparent<P, 32>::draw_plain(p, t);
}
template <class P>
int32_t draw_spans(const Placement& p, const SpanForm& f, uint32_t t) {
  return Transparent<P, 16>::draw_spans(p, f, t);
}
template <class P>
GRAVLIN_WIDE256 int32_t draw_spans_wide256(const Placement& p, const SpanForm& f, uint32_t t) {
  return Transparent<P, 32>::draw_spans(p, f, t);
}

template <class P>
bool wide() {
  return P::BYTES != 3 && detail::wide_fill_target() == detail::TWIDEFILL::VECTOR256;
}

template <class P>
void draw_transparent(const Placement& p, const void* block, uint32_t transparent) {
  transparent &= colour_mask<P>();
  const BlockHeader b = header_of(block);
  SpanForm& f = span_form_slot(block);
  if (f.block != block || f.w != b.w || f.h != b.h || f.transparent != transparent || f.bytes != P::BYTES) {
    f.block = block;  // first seen: drawn plainly, its spans made on the next draw
    f.w = b.w;
    f.h = b.h;
    f.transparent = transparent;
    f.bytes = P::BYTES;
    f.state = SpanForm::State::SEEN;
    f.failures = 0;
    f.spans = {};
    f.row_start = {};
  } else if (f.state == SpanForm::State::SEEN) {
    f.state = make_spans<P>(f, pixels_of(block), transparent) ? SpanForm::State::READY : SpanForm::State::PLAIN;
  }
  int32_t done = 0;
  if (f.state == SpanForm::State::READY) {
    done = wide<P>() ? draw_spans_wide256<P>(p, f, transparent) : draw_spans<P>(p, f, transparent);
    span_rows += static_cast<uint64_t>(done);
    if (done == p.h) return;
    f.state = ++f.failures < MAXFAILURES ? SpanForm::State::SEEN : SpanForm::State::PLAIN;
  }
  if (f.state == SpanForm::State::PLAIN) {
    f.spans = {};
    f.row_start = {};
  }
  Placement rest = p;
  rest.y += done;
  rest.h -= done;
  rest.src += done * p.src_pitch;
  if (wide<P>())
    draw_plain_wide256<P>(rest, transparent);
  else
    draw_plain<P>(rest, transparent);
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
  if (whole_block<P>(x, y, block, p)) draw_transparent<P>(p, block, transparent);
}

template <class P>
void put_transp_clip(int32_t x, int32_t y, const void* block, uint32_t transparent) {
  Placement p;
  if (clip_block<P>(x, y, block, p)) draw_transparent<P>(p, block, transparent);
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

uint64_t detail::transparent_span_rows() { return span_rows; }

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

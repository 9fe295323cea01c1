// Text output from the font table: glyph images blended into the drawing
// target, in-band control bytes, measuring, wrapping and truncation. Strings
// are UTF-8 (a byte that starts no valid sequence is its Latin-1 character);
// codes 32..255 come from the font table, higher ones from the font's further
// glyphs, and a code the font lacks draws its U+FFFD glyph.
#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "desktop/desktop.h"
#include "desktop/internal.h"
#include "desktop/text/glyphmap.h"

namespace desktop {

bool SHOWSHORTCUTS = true;

namespace {

using gravlin::DRAWBARCLIP;
using gravlin::DRAWHLINECLIP;

constexpr int32_t REFERENCEROW = 9;   // glyph rows count from y + 9
constexpr int32_t UNDERLINEROW = 10;  // shortcut underline, below the baseline
constexpr int32_t SWATCHWIDTH = 12, SWATCHHEIGHT = 10, SWATCHADVANCE = 17;
constexpr int32_t SHADOWDARKEN = 32;
constexpr int32_t VERTICALREFERENCE = 10;  // vertical text's reference column is x - 10

// Coordinates are worked out in 64 bits and handed to the primitives within
// this range, so no sum of a coordinate and a metric can overflow.
constexpr int64_t FAR = int64_t{1} << 30;
int32_t near32(int64_t v) { return static_cast<int32_t>(std::clamp(v, -FAR, FAR)); }

struct Box {
  int64_t x1, y1, x2, y2;  // inclusive
};

// The pixels that exist: the off-screen buffer's while it has taken over the
// drawing target, else the surface's.
Box target_box() {
  if (gravlin::VIRTUALADDRESS != gravlin::VIRTUAL)
    return {0, 0, int64_t{gravlin::BUFFERXSIZE} - 1, int64_t{gravlin::BUFFERYSIZE} - 1};
  return {0, 0, gravlin::GETMAXX, gravlin::GETMAXY};
}

Box clip_box() {
  const Box t = target_box();
  return {std::max<int64_t>(t.x1, gravlin::MINX), std::max<int64_t>(t.y1, gravlin::MINY),
          std::min<int64_t>(t.x2, gravlin::MAXX), std::min<int64_t>(t.y2, gravlin::MAXY)};
}

const TFONTREC* font_of(int32_t index) { return index >= 0 && index < FONTCOUNT ? &FONT[index] : nullptr; }

// What stands for a character the font lacks: its U+FFFD glyph, else (a font
// of codes 32..255 only) its question mark.
const TGLYPHREC& replacement_glyph(const TFONTREC& font, int32_t index) {
  if (const TGLYPHREC* g = detail::EXTRAGLYPHS[index].find(os::UTF8REPLACEMENT)) return *g;
  return font.GLYPHS['?' - FIRSTGLYPHCODE];
}

// The glyph of code (32 or above, or a control byte taken as data) in font
// `index`, which is a valid index with record `font`.
inline const TGLYPHREC& glyph_of(const TFONTREC& font, int32_t index, uint32_t code) {
  if (code - FIRSTGLYPHCODE < static_cast<uint32_t>(GLYPHCOUNT)) return font.GLYPHS[code - FIRSTGLYPHCODE];
  if (code > 0xFF)
    if (const TGLYPHREC* g = detail::EXTRAGLYPHS[index].find(code)) return *g;
  return replacement_glyph(font, index);
}

// The decoder's list of combining blocks, asked in an order that lets Latin,
// Greek and Cyrillic letters (below U+0300, U+0370..U+0482, U+048A..U+1AAF)
// through after one to three comparisons.
constexpr bool combining(uint32_t code) {
  if (code < 0x0300) return false;
  if (code <= 0x036F) return true;
  if (code < 0x0483) return false;
  if (code <= 0x0489) return true;
  return code >= 0x1AB0 && os::UTF8ISCOMBINING(code);
}

// The character at s[i], 0 <= i < n: ASCII and two-byte sequences (Latin,
// Greek, Cyrillic) decoded here, as the decoder would, the rest by it.
inline os::TUTF8CHAR char_at(const char* s, int32_t n, int32_t i) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  if (b0 >= 0xC2 && b0 < 0xE0 && i + 1 < n) {
    const auto b1 = static_cast<uint8_t>(s[i + 1]);
    if ((b1 & 0xC0) == 0x80) return {static_cast<uint32_t>(b0 & 0x1F) << 6 | (b1 & 0x3Fu), 2};
  }
  return os::UTF8DECODE(s, n, i);
}

// Results of the toolkit's own blend, remembered by background and coverage
// for the ink in use, so edge pixels over a background seen before cost one
// lookup. An application's blend is called for every edge pixel.
struct BlendMemo {
  uint32_t generation, background, coverage, result;
};
constexpr uint32_t BLENDMEMOSIZE = 1024;  // a power of two
BlendMemo memo[BLENDMEMOSIZE];
uint32_t memo_generation;

inline uint32_t memo_slot(uint32_t background, uint8_t v) {
  return ((background * 2654435761u) >> 16 ^ v * 40503u) & (BLENDMEMOSIZE - 1);
}

struct Ink {
  uint32_t colour;
  uint8_t r, g, b;
  TCOMPUTEALPHA blend;
  uint32_t generation;  // 0: nothing remembered
  // The toolkit's blend between the depth's own packer and unpacker at 15,
  // 16 or 32 bits (the bits, 0 for none): see blend_glyph32 and blend_glyph16.
  int32_t worked_out;
  int64_t row_end = 0;  // first column past the drawing target's rows
#if defined(__SSE2__)
  __m128i channels = _mm_set_epi16(0, r, g, b, 0, r, g, b);  // two pixels' channels, 16 bits each
#endif
};

// What the remembered blends depend on besides background and coverage.
struct MemoKey {
  uint32_t colour;
  uint8_t r, g, b;
  gravlin::TPACKRGB pack;
  gravlin::TUNPACKRGB unpack;
  bool operator==(const MemoKey&) const = default;
};
MemoKey memo_key;

Ink ink_from(uint32_t colour, uint8_t r, uint8_t g, uint8_t b) {
  const TCOMPUTEALPHA blend = COMPUTEALPHA_PROC ? COMPUTEALPHA_PROC : DEFAULTCOMPUTEALPHA;
  if (blend != DEFAULTCOMPUTEALPHA) return {colour, r, g, b, blend, 0, 0};
  const MemoKey key{colour, r, g, b, gravlin::PACKRGB, gravlin::UNPACKRGB};
  if (key != memo_key || memo_generation == 0) {
    memo_key = key;
    if (++memo_generation == 0) {  // wrapped: forget everything
      for (BlendMemo& m : memo) m.generation = 0;
      memo_generation = 1;
    }
  }
  // A colour with bits above the channels is stored as given: only the byte
  // by byte way keeps them.
  int32_t worked_out = 0;
  if (gravlin::PACKRGB == gravlin::PACKRGB32 && gravlin::UNPACKRGB == gravlin::UNPACKRGB32 &&
      colour == gravlin::PACKRGB32(r, g, b))
    worked_out = 32;
  // The 15- and 16-bit packers round through the library's own tables,
  // which the rows below work out the same way.
  const bool own_tables = gravlin::BITS5ADDR == gravlin::BITS5 && gravlin::BITS6ADDR == gravlin::BITS6;
  if (own_tables && gravlin::PACKRGB == gravlin::PACKRGB16 && gravlin::UNPACKRGB == gravlin::UNPACKRGB16 &&
      colour <= 0xFFFF)
    worked_out = 16;
  if (own_tables && gravlin::PACKRGB == gravlin::PACKRGB15 && gravlin::UNPACKRGB == gravlin::UNPACKRGB15 &&
      colour <= 0xFFFF)
    worked_out = 15;
  return {colour, r, g, b, blend, memo_generation, worked_out};
}

Ink ink_of(uint32_t colour) {
  uint8_t r, g, b;
  gravlin::UNPACKRGB(colour, r, g, b);
  return ink_from(colour, r, g, b);
}

// The packed pixel for coverage v (1..254) of the ink over background.
uint32_t blend_missed(uint32_t background, uint8_t v, const Ink& ink) {
  uint8_t br, bg, bb, r, g, b;
  gravlin::UNPACKRGB(background, br, bg, bb);
  ink.blend(br, bg, bb, ink.r, ink.g, ink.b, static_cast<uint8_t>(255 - v), r, g, b);
  const uint32_t result = gravlin::PACKRGB(r, g, b);
  if (ink.generation) memo[memo_slot(background, v)] = {ink.generation, background, v, result};
  return result;
}

inline uint32_t blend_pixel(uint32_t background, uint8_t v, const Ink& ink) {
  const BlendMemo& m = memo[memo_slot(background, v)];
  if (ink.generation && m.generation == ink.generation && m.background == background && m.coverage == v)
    return m.result;
  return blend_missed(background, v, ink);
}

// A pixel of N bytes as the surface stores it (little-endian; 24-bit: b, g, r).
template <int N>
struct Pixel {
  static void store(uint8_t* p, uint32_t colour) { std::memcpy(p, &colour, N); }
  static uint32_t load(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, N);
    return v;
  }
};

// One glyph pixel of coverage v (1..255) at p: full coverage is one store,
// partial coverage blends with what is there.
template <int N>
inline void plot(uint8_t* p, uint8_t v, const Ink& ink) {
  Pixel<N>::store(p, v == 255 ? ink.colour : blend_pixel(Pixel<N>::load(p), v, ink));
}

void note_dither_position(int64_t x, int64_t y) {
  gravlin::DITHERX = static_cast<int32_t>(x);
  gravlin::DITHERY = static_cast<int32_t>(y);
}

// Columns c0..c1 - 1 and rows r0..r1 - 1 of a width x height image with its
// top-left pixel at (left, top) lie inside box; false when none does.
struct Visible {
  int64_t c0, c1, r0, r1;
};
inline bool visible_part(int64_t left, int64_t top, int64_t width, int64_t height, const Box& box, Visible& v) {
  v = {std::max<int64_t>(0, box.x1 - left), std::min<int64_t>(width, box.x2 - left + 1),
       std::max<int64_t>(0, box.y1 - top), std::min<int64_t>(height, box.y2 - top + 1)};
  return v.c0 < v.c1 && v.r0 < v.r1;
}

#if defined(__SSE2__)
// Eight coverage bytes of a row from i (of groups, whole groups of eight
// over the part's count bytes): the last group's bytes past the part are 0,
// and a group reaching past the glyph data (not readable) is read byte by
// byte.
inline uint64_t coverage_group(const uint8_t* coverage, int64_t i, int64_t count, int64_t groups, uint64_t last_mask,
                               bool readable) {
  uint64_t eight = 0;
  if (readable) {
    std::memcpy(&eight, coverage + i, 8);
    if (i + 8 == groups) eight &= last_mask;
  } else {
    for (int64_t k = std::min<int64_t>(8, count - i) - 1; k >= 0; --k) eight = eight << 8 | coverage[i + k];
  }
  return eight;
}
#endif

// The toolkit's blend between the 32-bit unpacker and packer, worked out
// eight pixels at a time: each channel becomes background + (ink -
// background) * m / 256 rounded down, which for m = coverage is what the
// blend gives at transparency 255 - coverage; m = 256 for coverage 255 gives
// the ink itself, as a full pixel stores it. The top byte goes to 0 as the
// packer leaves it (m = 256 towards 0), and stays for coverage 0 (m = 0), so
// pixels without coverage are written back as they were. The products are
// taken as (d * 128) * (m * 2) / 65536, exact in 16-bit lanes.
//
// Draws the visible part v of the glyph when each of its rows can be taken
// in whole groups of eight: a last group reaching past the part needs as
// many pixels of the target's row after it (they get no coverage: their
// coverage bytes, read from the glyph data where it goes on, are masked off).
// False when it cannot; nothing is drawn then.
bool blend_glyph32(const TFONTREC& f, const TGLYPHREC& g, int64_t left, int64_t top, const Visible& v,
                   const Ink& ink) {
#if defined(__SSE2__)
  const int64_t count = v.c1 - v.c0, pad = (8 - count % 8) % 8;
  if (pad > ink.row_end - (left + v.c1)) return false;
  const int64_t groups = count + pad;
  const uint64_t last_mask = ~uint64_t{0} >> 8 * pad;
  const uint8_t* const data_end = f.GLYPHDATA + f.GLYPHDATASIZE;
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255), all = _mm_set1_epi16(512);  // 256, doubled
  const uint8_t* coverage = f.GLYPHDATA + g.DATAOFFSET + v.r0 * g.WIDTH + v.c0;
  for (int64_t r = v.r0; r < v.r1; ++r, coverage += g.WIDTH) {
    uint8_t* row = gravlin::VRBUFF_ADDR[top + r] + (left + v.c0) * 4;
    const bool readable = coverage + groups <= data_end;
    for (int64_t i = 0; i < groups; i += 8, row += 32) {
      const uint64_t eight = coverage_group(coverage, i, count, groups, last_mask, readable);
      if (eight == 0) continue;
      const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(eight)), zero);
      const __m128i colour = _mm_slli_epi16(_mm_sub_epi16(c, _mm_cmpeq_epi16(c, full)), 1);  // 255 -> 256
      const __m128i top_byte = _mm_andnot_si128(_mm_cmpeq_epi16(c, zero), all);
      const __m128i twice = _mm_unpacklo_epi16(colour, colour), with_top = _mm_unpacklo_epi16(colour, top_byte);
      const __m128i twice_hi = _mm_unpackhi_epi16(colour, colour),
                    with_top_hi = _mm_unpackhi_epi16(colour, top_byte);
      const __m128i m[4] = {_mm_unpacklo_epi32(twice, with_top), _mm_unpackhi_epi32(twice, with_top),
                            _mm_unpacklo_epi32(twice_hi, with_top_hi), _mm_unpackhi_epi32(twice_hi, with_top_hi)};
      for (int half = 0; half < 2; ++half) {
        __m128i* at = reinterpret_cast<__m128i*>(row + 16 * half);
        const __m128i background = _mm_loadu_si128(at);
        const __m128i lo = _mm_unpacklo_epi8(background, zero), hi = _mm_unpackhi_epi8(background, zero);
        const __m128i rlo =
            _mm_add_epi16(lo, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(ink.channels, lo), 7), m[2 * half]));
        const __m128i rhi =
            _mm_add_epi16(hi, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(ink.channels, hi), 7), m[2 * half + 1]));
        _mm_storeu_si128(at, _mm_packus_epi16(rlo, rhi));
      }
    }
  }
  return true;
#else
  (void)f, (void)g, (void)left, (void)top, (void)v, (void)ink;
  return false;
#endif
}

// The same at 15 and 16 bits, eight pixels to a register: each pixel's
// channels unpacked as the unpacker does (the field at the top of the byte),
// blended as above, and packed as the packer does, (c * top + 127) / 255 for
// a field of `top` levels, the division by 255 being (x + 1) * 257 / 65536,
// exact below 65535; pixels without coverage keep every bit they had, and
// full coverage stores the ink's own pixel (unpacking and packing again would
// not give it back at these depths).
template <int BITS>
bool blend_glyph16(const TFONTREC& f, const TGLYPHREC& g, int64_t left, int64_t top, const Visible& v,
                   const Ink& ink) {
#if defined(__SSE2__)
  constexpr int RED = BITS == 16 ? 11 : 10, GREENBITS = BITS == 16 ? 6 : 5;
  const int64_t count = v.c1 - v.c0, pad = (8 - count % 8) % 8;
  if (pad > ink.row_end - (left + v.c1)) return false;
  const int64_t groups = count + pad;
  const uint64_t last_mask = ~uint64_t{0} >> 8 * pad;
  const uint8_t* const data_end = f.GLYPHDATA + f.GLYPHDATASIZE;
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), high5 = _mm_set1_epi16(0xF8),
                high6 = _mm_set1_epi16(GREENBITS == 6 ? 0xFC : 0xF8), half = _mm_set1_epi16(127),
                one = _mm_set1_epi16(1), by257 = _mm_set1_epi16(257);
  const __m128i ink_r = _mm_set1_epi16(ink.r), ink_g = _mm_set1_epi16(ink.g), ink_b = _mm_set1_epi16(ink.b);
  const __m128i solid = _mm_set1_epi16(static_cast<int16_t>(ink.colour));
  auto blend = [](__m128i c, __m128i to, __m128i m) {
    return _mm_add_epi16(c, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(to, c), 7), m));
  };
  auto levels = [&](__m128i c, int top_level) {  // (c * top + 127) / 255
    const __m128i x = _mm_add_epi16(_mm_mullo_epi16(c, _mm_set1_epi16(static_cast<int16_t>(top_level))), half);
    return _mm_mulhi_epu16(_mm_add_epi16(x, one), by257);
  };
  const uint8_t* coverage = f.GLYPHDATA + g.DATAOFFSET + v.r0 * g.WIDTH + v.c0;
  for (int64_t r = v.r0; r < v.r1; ++r, coverage += g.WIDTH) {
    uint8_t* row = gravlin::VRBUFF_ADDR[top + r] + (left + v.c0) * 2;
    const bool readable = coverage + groups <= data_end;
    for (int64_t i = 0; i < groups; i += 8, row += 16) {
      const uint64_t eight = coverage_group(coverage, i, count, groups, last_mask, readable);
      if (eight == 0) continue;
      const __m128i c = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(eight)), zero);
      const __m128i m = _mm_slli_epi16(_mm_sub_epi16(c, _mm_cmpeq_epi16(c, full)), 1);  // 255 -> 256, doubled
      __m128i* at = reinterpret_cast<__m128i*>(row);
      const __m128i p = _mm_loadu_si128(at);
      const __m128i red = _mm_and_si128(_mm_srli_epi16(p, RED - 3), high5);
      const __m128i green = _mm_and_si128(_mm_srli_epi16(p, 5 - (8 - GREENBITS)), high6);
      const __m128i blue = _mm_and_si128(_mm_slli_epi16(p, 3), high5);
      const __m128i out = _mm_or_si128(
          _mm_or_si128(_mm_slli_epi16(levels(blend(red, ink_r, m), 31), RED),
                       _mm_slli_epi16(levels(blend(green, ink_g, m), GREENBITS == 6 ? 63 : 31), 5)),
          levels(blend(blue, ink_b, m), 31));
      const __m128i keep = _mm_cmpeq_epi16(c, zero), ink_pixel = _mm_cmpeq_epi16(c, full);
      const __m128i blended = _mm_or_si128(_mm_and_si128(ink_pixel, solid), _mm_andnot_si128(ink_pixel, out));
      _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keep, p), _mm_andnot_si128(keep, blended)));
    }
  }
  return true;
#else
  (void)f, (void)g, (void)left, (void)top, (void)v, (void)ink;
  return false;
#endif
}

// The part of a glyph image inside box, its top-left pixel at (left, top);
// box lies inside the drawing target, so the loops trust their positions.
template <int N>
void draw_glyph(const TFONTREC& f, const TGLYPHREC& g, int64_t left, int64_t top, const Box& box, const Ink& ink) {
  Visible v;
  if (!visible_part(left, top, g.WIDTH, g.HEIGHT, box, v)) return;
  bool done = false;
  if constexpr (N == 4) done = ink.worked_out == 32 && blend_glyph32(f, g, left, top, v, ink);
  if constexpr (N == 2) {
    if (ink.worked_out == 16) done = blend_glyph16<16>(f, g, left, top, v, ink);
    else if (ink.worked_out == 15) done = blend_glyph16<15>(f, g, left, top, v, ink);
  }
  if (!done)
    for (int64_t r = v.r0; r < v.r1; ++r) {
      const uint8_t* source = f.GLYPHDATA + g.DATAOFFSET + r * g.WIDTH;
      uint8_t* row = gravlin::VRBUFF_ADDR[top + r] + (left + v.c0) * N;
      for (int64_t c = v.c0; c < v.c1; ++c, row += N)
        if (const uint8_t value = source[c]) plot<N>(row, value, ink);
    }
  note_dither_position(left + v.c1 - 1, top + v.r1 - 1);
}

// The same image turned a quarter clockwise: pixel (c, r) goes to column
// right - r and row top + c.
template <int N>
void draw_glyph_turned(const TFONTREC& f, const TGLYPHREC& g, int64_t right, int64_t top, const Box& box,
                       const Ink& ink) {
  const int64_t r0 = std::max<int64_t>(0, right - box.x2), r1 = std::min<int64_t>(g.HEIGHT, right - box.x1 + 1);
  const int64_t c0 = std::max<int64_t>(0, box.y1 - top), c1 = std::min<int64_t>(g.WIDTH, box.y2 - top + 1);
  if (c0 >= c1 || r0 >= r1) return;
  for (int64_t r = r0; r < r1; ++r) {
    const uint8_t* source = f.GLYPHDATA + g.DATAOFFSET + r * g.WIDTH;
    const int64_t column = (right - r) * N;
    for (int64_t c = c0; c < c1; ++c)
      if (const uint8_t v = source[c]) plot<N>(gravlin::VRBUFF_ADDR[top + c] + column, v, ink);
  }
  note_dither_position(right - r1 + 1, top + c1 - 1);
}

using TGLYPHDRAW = void (*)(const TFONTREC&, const TGLYPHREC&, int64_t, int64_t, const Box&, const Ink&);

// The glyph routines of the current depth.
struct GlyphRoutines {
  TGLYPHDRAW upright, turned;
};
GlyphRoutines glyph_routines() {
  switch (gravlin::BYTESPERPIXEL) {
    case 1: return {draw_glyph<1>, draw_glyph_turned<1>};
    case 2: return {draw_glyph<2>, draw_glyph_turned<2>};
    case 3: return {draw_glyph<3>, draw_glyph_turned<3>};
    default: return {draw_glyph<4>, draw_glyph_turned<4>};
  }
}

// One item of a string: a character or a control byte with its operands.
struct Item {
  enum Kind { GLYPH, COLOUR, FONT, SHORTCUT, TAB, SWATCH, NOTHING } kind;
  int32_t value;  // code point, font number or tab offset
  uint8_t r, g, b;
};

// The item at s[i]; i moves past it. Operands are bytes, never characters,
// and never reach past the string's length: a colour or swatch with fewer
// than three bytes after it takes the rest of the string, a tab with no
// offset byte is ignored. Literal text reads every byte below 32 as a
// character of its own (drawn as the replacement glyph).
Item next_item(const SHORTSTRING& s, int32_t& i, bool literal) {
  const int32_t n = s.size();
  const uint8_t b = s.byte(i);
  if (b >= 0x80) {
    const os::TUTF8CHAR c = char_at(s.data(), n, i);
    i += c.SIZE;
    return {Item::GLYPH, static_cast<int32_t>(c.CODE), 0, 0, 0};
  }
  ++i;
  if (b >= FIRSTGLYPHCODE || literal) return {Item::GLYPH, b, 0, 0, 0};
  switch (b) {
    case TEXT_COLOUR:
    case TEXT_SWATCH: {
      if (n - i < 3) {
        i = n;
        return {Item::NOTHING, 0, 0, 0, 0};
      }
      const Item item{b == TEXT_COLOUR ? Item::COLOUR : Item::SWATCH, 0, s.byte(i), s.byte(i + 1), s.byte(i + 2)};
      i += 3;
      return item;
    }
    case TEXT_FONT3: return {Item::FONT, 3, 0, 0, 0};
    case TEXT_SHORTCUT: return {Item::SHORTCUT, 0, 0, 0, 0};
    case TEXT_FONT0: return {Item::FONT, 0, 0, 0, 0};
    case TEXT_FONT1: return {Item::FONT, 1, 0, 0, 0};
    case TEXT_FONT2: return {Item::FONT, 2, 0, 0, 0};
    case TEXT_TAB: {
      if (i >= n) return {Item::NOTHING, 0, 0, 0, 0};
      int32_t offset = s.byte(i++);
      // n, 9, m: offsets beyond 255.
      if (i + 1 < n && s.byte(i) == TEXT_TAB) {
        offset += s.byte(i + 1);
        i += 2;
      }
      return {Item::TAB, offset, 0, 0, 0};
    }
    default: return {Item::NOTHING, 0, 0, 0, 0};
  }
}

// Draws s from (x, y) with the glyph routine given; glyph pixels land only
// inside box.
void print_with(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, const Box& box, bool literal,
                TGLYPHDRAW draw) {
  Ink ink = ink_of(colour);
  ink.row_end = target_box().x2 + 1;
  int32_t index = ACTIVEFONT;
  const TFONTREC* font = font_of(index);
  int64_t pen = x;
  const int64_t top = int64_t{y} + REFERENCEROW;
  bool underline = false;  // no glyph drawn yet: nothing to underline
  int64_t ul1 = 0, ul2 = 0;
  int64_t base_centre = 0;  // middle of the last glyph's ink, where a combining mark goes
  bool base = false;
  for (int32_t i = 0; i < s.size();) {
    const Item item = next_item(s, i, literal);
    switch (item.kind) {
      case Item::GLYPH: {
        if (!font) break;
        const auto code = static_cast<uint32_t>(item.value);
        const TGLYPHREC& g = glyph_of(*font, index, code);
        if (combining(code)) {  // takes no room of its own
          const int64_t left = base ? base_centre - g.WIDTH / 2 : pen + g.XOFFSET;
          if (g.WIDTH > 0 && g.HEIGHT > 0) draw(*font, g, left, top + g.YOFFSET, box, ink);
          break;
        }
        if (g.WIDTH > 0 && g.HEIGHT > 0) draw(*font, g, pen + g.XOFFSET, top + g.YOFFSET, box, ink);
        base = true;
        base_centre = g.WIDTH > 0 ? pen + g.XOFFSET + g.WIDTH / 2 : pen + g.ADVANCE / 2;
        underline = true;
        ul1 = pen + 1;
        ul2 = pen + g.ADVANCE - 2;
        pen += g.ADVANCE;
        break;
      }
      case Item::COLOUR: {
        const int64_t row_end = ink.row_end;
        ink = ink_from(gravlin::PACKRGB(item.r, item.g, item.b), item.r, item.g, item.b);
        ink.row_end = row_end;
        break;
      }
      case Item::FONT:
        ACTIVEFONT = index = item.value;
        font = &FONT[item.value];
        break;
      case Item::SHORTCUT:
        if (SHOWSHORTCUTS && underline && ul1 <= ul2)
          DRAWHLINECLIP(near32(ul1), near32(ul2), near32(int64_t{y} + UNDERLINEROW), ink.colour);
        break;
      case Item::TAB: pen = int64_t{x} + item.value; break;
      case Item::SWATCH: {
        const int32_t px = near32(pen), py = near32(y);
        gravlin::RECTANGLECLIP(px - 1, py - 1, px + SWATCHWIDTH, py + SWATCHHEIGHT, 0);
        DRAWBARCLIP(px, py, px + SWATCHWIDTH - 1, py + SWATCHHEIGHT - 1, gravlin::PACKRGB(item.r, item.g, item.b));
        pen += SWATCHADVANCE;
        break;
      }
      case Item::NOTHING: break;
    }
  }
}

void print(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, const Box& box, bool literal) {
  print_with(x, y, s, colour, box, literal, glyph_routines().upright);
}

int32_t saturated(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int32_t measure(const SHORTSTRING& s, bool literal);

void print_clipped(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, bool literal) {
  if (y > gravlin::MAXY || int64_t{y} + TEXTLINEPITCH < gravlin::MINY) return;
  print(x, y, s, colour, clip_box(), literal);
}

void print_shadowed(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, bool literal) {
  uint8_t r, g, b;
  gravlin::UNPACKRGB(colour, r, g, b);
  auto darker = [](uint8_t c) { return static_cast<uint8_t>(c < SHADOWDARKEN ? 0 : c - SHADOWDARKEN); };
  print_clipped(saturated(int64_t{x} + 1), saturated(int64_t{y} + 1), s,
                gravlin::PACKRGB(darker(r), darker(g), darker(b)), literal);
  print_clipped(x, y, s, colour, literal);
}

}  // namespace

void XFPRINT(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour) {
  print(x, y, s, colour, target_box(), false);
}
void XFPRINT(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT) {
  print(x, y, s, colour, target_box(), true);
}

void XFPRINTCLIP(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour) {
  print_clipped(x, y, s, colour, false);
}
void XFPRINTCLIP(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT) {
  print_clipped(x, y, s, colour, true);
}

void XFPRINTR(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour) {
  print_clipped(saturated(int64_t{x} - measure(s, false)), y, s, colour, false);
}
void XFPRINTR(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT) {
  print_clipped(saturated(int64_t{x} - measure(s, true)), y, s, colour, true);
}

void XFPRINTCENTER(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour) {
  print(saturated(int64_t{x} - measure(s, false) / 2), y, s, colour, target_box(), false);
}
void XFPRINTCENTER(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT) {
  print(saturated(int64_t{x} - measure(s, true) / 2), y, s, colour, target_box(), true);
}

void XFPRINTSHADOW(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour) {
  print_shadowed(x, y, s, colour, false);
}
void XFPRINTSHADOW(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour, TLITERALTEXT) {
  print_shadowed(x, y, s, colour, true);
}

SHORTSTRING LITERALMARKUP(const SHORTSTRING& s) {
  SHORTSTRING out;
  for (int32_t i = 0; i < s.size(); ++i) {
    if (s.byte(i) >= FIRSTGLYPHCODE) out += s[i];
    else out += "\xEF\xBF\xBD";
  }
  return out;
}

namespace {

// LITERALMARKUP, but an underline mark right after a character stays: the
// access letter an item's owner marked.
SHORTSTRING literal_keeping_marks(std::string_view s) {
  SHORTSTRING out;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<uint8_t>(s[i]);
    const bool mark = b == TEXT_SHORTCUT && i > 0 && static_cast<uint8_t>(s[i - 1]) >= FIRSTGLYPHCODE;
    if (b >= FIRSTGLYPHCODE || mark) out += s[i];
    else out += "\xEF\xBF\xBD";
  }
  return out;
}

}  // namespace

SHORTSTRING TABBEDMARKUP(const SHORTSTRING& s, int32_t stop) {
  const int32_t font = ACTIVEFONT;
  SHORTSTRING out;
  int32_t x = 0;  // the pen, from the start
  const std::string_view v = s.view();
  for (size_t start = 0; start <= v.size();) {
    const size_t tab = std::min(v.find('\t', start), v.size());
    const SHORTSTRING part = literal_keeping_marks(v.substr(start, tab - start));
    ACTIVEFONT = font;
    x += measure(part, false);
    out += part;
    if (tab == v.size()) break;
    const int32_t next = stop > 0 ? (x / stop + 1) * stop : x;
    // A tab's offset is one byte, or n, 9, m beyond 255.
    out += static_cast<char>(TEXT_TAB);
    out += static_cast<char>(std::min(next, 255));
    if (next > 255) {
      out += static_cast<char>(TEXT_TAB);
      out += static_cast<char>(std::min(next - 255, 255));
    }
    x = next;
    start = tab + 1;
  }
  ACTIVEFONT = font;
  return out;
}

bool HASGLYPH(uint32_t code, int32_t font) {
  const TFONTREC* f = font_of(font);
  if (!f || code < static_cast<uint32_t>(FIRSTGLYPHCODE)) return false;
  if (code <= 0xFF) return true;
  return detail::EXTRAGLYPHS[font].find(code) != nullptr;
}

void XFPRINTVERTICAL(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour) {
  const int32_t index = ACTIVEFONT;
  const TFONTREC* font = font_of(index);
  if (!font) return;
  const Ink ink = ink_of(colour);
  const TGLYPHDRAW draw = glyph_routines().turned;
  const Box box = target_box();
  const int64_t reference = int64_t{x} - VERTICALREFERENCE;
  int64_t pen = y;
  for (int32_t i = 0; i < s.size();) {
    const os::TUTF8CHAR c = char_at(s.data(), s.size(), i);
    i += c.SIZE;
    if (c.CODE < static_cast<uint32_t>(FIRSTGLYPHCODE)) continue;
    const TGLYPHREC& g = glyph_of(*font, index, c.CODE);
    if (g.WIDTH > 0 && g.HEIGHT > 0) draw(*font, g, reference - g.YOFFSET, pen + g.XOFFSET, box, ink);
    if (!combining(c.CODE)) pen += g.ADVANCE;
  }
}

namespace {

// Letters of the Latin, Greek and Cyrillic alphabets take one lookup each;
// everything else goes through the items.
int32_t measure(const SHORTSTRING& s, bool literal) {
  int32_t index = ACTIVEFONT;
  const TFONTREC* font = font_of(index);
  const int32_t* advances = font ? detail::EXTRAGLYPHS[index].advances() : nullptr;
  const char* p = s.data();
  const int32_t n = s.size();
  int32_t w = 0;
  for (int32_t i = 0; i < n;) {
    // Both kinds are worked out and one is picked, so text that mixes them
    // (words and spaces) does not stall on the choice. The string ends in a
    // NUL, so the byte after the last is there to read.
    const auto b0 = static_cast<uint8_t>(p[i]), b1 = static_cast<uint8_t>(p[i + 1]);
    const bool ascii = b0 - uint32_t{FIRSTGLYPHCODE} < 0x80u - FIRSTGLYPHCODE;
    // Lead bytes from C4 on start codes from U+0100.
    const bool pair = advances && b0 - 0xC4u < 0xE0u - 0xC4u && (b1 & 0xC0) == 0x80;
    if (font && (ascii || pair)) {
      const uint32_t code = (static_cast<uint32_t>(b0 & 0x1F) << 6 | (b1 & 0x3Fu)) - detail::GlyphMap::ADVANCEFIRST;
      w += pair ? advances[code] : font->GLYPHS[b0 - FIRSTGLYPHCODE].ADVANCE;
      i += pair ? 2 : 1;
      continue;
    }
    const Item item = next_item(s, i, literal);
    switch (item.kind) {
      case Item::GLYPH: {
        if (!font) break;
        const auto code = static_cast<uint32_t>(item.value);
        if (!combining(code)) w += glyph_of(*font, index, code).ADVANCE;
        break;
      }
      case Item::FONT:
        ACTIVEFONT = index = item.value;
        font = &FONT[item.value];
        advances = detail::EXTRAGLYPHS[index].advances();
        break;
      case Item::TAB: w = item.value; break;
      default: break;
    }
  }
  return w;
}

}  // namespace

int32_t XFGETTEXTLENGTH(const SHORTSTRING& s) { return measure(s, false); }
int32_t XFGETTEXTLENGTH(const SHORTSTRING& s, TLITERALTEXT) { return measure(s, true); }

namespace {

int32_t last_space(const SHORTSTRING& s) {
  for (int32_t i = s.size() - 1; i >= 0; --i)
    if (s[i] == ' ') return i;
  return -1;
}

// Where the piece of s starting at i ends: one character with the combining
// marks on it, or one control byte with its operands, so that no break falls
// inside a character, a sequence or a mark's base.
int32_t piece_end(const SHORTSTRING& s, int32_t i, bool literal) {
  next_item(s, i, literal);
  for (int32_t j = i; j < s.size(); i = j) {
    const Item item = next_item(s, j, literal);
    if (item.kind != Item::GLYPH || !combining(static_cast<uint32_t>(item.value))) break;
  }
  return i;
}

// Splits s into at most TEXTAREALINES lines no wider than width: at the last
// space of a line, or inside a word that has none; a line that cannot take
// even one glyph holds it anyway. Returns the number of lines.
int32_t wrap(const SHORTSTRING& s, int64_t width, SHORTSTRING (&lines)[TEXTAREALINES], bool literal) {
  int32_t current = 0;
  lines[0] = SHORTSTRING();
  for (int32_t i = 0; i < s.size();) {
    const int32_t end = piece_end(s, i, literal);
    const std::string_view piece = s.view().substr(static_cast<size_t>(i), static_cast<size_t>(end - i));
    SHORTSTRING& line = lines[current];
    const SHORTSTRING longer = line + piece;
    if (measure(longer, literal) <= width || line.empty()) {
      line = longer;
      i = end;
      continue;
    }
    // With no space to split at, the word is broken here; a space that does
    // not fit is itself the break.
    SHORTSTRING next = piece == " " ? SHORTSTRING() : SHORTSTRING(piece);
    const int32_t space = last_space(line);
    if (space >= 0) {
      // The piece is tried again after the moved word, which it may not fit beside.
      next = SHORTSTRING(line.view().substr(static_cast<size_t>(space) + 1));
      line.resize(space);
    }
    if (current + 1 == TEXTAREALINES) break;  // the rest of the text is cut
    lines[++current] = next;
    if (space < 0) i = end;
  }
  return current + 1;
}

void print_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& s, uint32_t colour,
                bool literal) {
  ACTIVEFONT = 0;
  SHORTSTRING lines[TEXTAREALINES];
  const int32_t count = wrap(s, int64_t{x2} - x1 + 1, lines, literal);
  gravlin::SETCLIPWINDOW(x1, y1, x2, y2);  // always paired: a box off the window clips everything
  for (int32_t k = 0; k < count; ++k)
    print_clipped(x1, saturated(int64_t{y1} + int64_t{TEXTLINEPITCH} * k), lines[k], colour, literal);
  gravlin::UNSETCLIPWINDOW();
}

// Characters are taken off whole: at least the last three bytes' worth, then
// one by one before the "...".
SHORTSTRING cut_text(const SHORTSTRING& s, int32_t width, bool literal) {
  if (width <= 0) return SHORTSTRING();
  if (measure(s, literal) <= width || s.size() < 3) return s;
  std::string_view kept = s.view().substr(0, static_cast<size_t>(os::UTF8FLOOR(s.view(), s.size() - 3)));
  SHORTSTRING cut = SHORTSTRING(kept) + "...";
  while (!kept.empty() && measure(cut, literal) > width) {
    kept = kept.substr(0, static_cast<size_t>(os::UTF8PREVIOUS(kept, static_cast<int32_t>(kept.size()))));
    cut = SHORTSTRING(kept) + "...";
  }
  return cut;
}

}  // namespace

void XFPRINTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& s, uint32_t colour) {
  print_area(x1, y1, x2, y2, s, colour, false);
}
void XFPRINTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& s, uint32_t colour,
                 TLITERALTEXT) {
  print_area(x1, y1, x2, y2, s, colour, true);
}

// ------------------------------------------------------ remembered text

namespace {

// Where the glyphs of a string go, collected instead of drawn.
std::vector<detail::TextMemo::Placement>* placements = nullptr;

void place_glyph(const TFONTREC&, const TGLYPHREC& g, int64_t left, int64_t top, const Box&, const Ink&) {
  placements->push_back({left, top, g.WIDTH, g.HEIGHT});
}

// Copies the rows y1..y2 of columns x1..x2 between the drawing target and a
// block whose rows start at column bx1 and are bw pixels wide, row by1 first.
void copy_rows(std::vector<uint8_t>& block, int64_t bx1, int64_t by1, int64_t bw, const Box& part, bool to_target) {
  const int64_t bytes = gravlin::BYTESPERPIXEL, n = (part.x2 - part.x1 + 1) * bytes;
  for (int64_t y = part.y1; y <= part.y2; ++y) {
    uint8_t* screen = gravlin::VRBUFF_ADDR[y] + part.x1 * bytes;
    uint8_t* kept = block.data() + ((y - by1) * bw + (part.x1 - bx1)) * bytes;
    if (to_target) std::memcpy(screen, kept, static_cast<size_t>(n));
    else std::memcpy(kept, screen, static_cast<size_t>(n));
  }
}

bool rows_equal(const std::vector<uint8_t>& block, int64_t bx1, int64_t by1, int64_t bw, const Box& part) {
  const int64_t bytes = gravlin::BYTESPERPIXEL, n = (part.x2 - part.x1 + 1) * bytes;
  for (int64_t y = part.y1; y <= part.y2; ++y)
    if (std::memcmp(gravlin::VRBUFF_ADDR[y] + part.x1 * bytes,
                    block.data() + ((y - by1) * bw + (part.x1 - bx1)) * bytes, static_cast<size_t>(n)) != 0)
      return false;
  return true;
}

}  // namespace

bool detail::TextMemo::same_key(const SHORTSTRING& s, uint32_t colour) const {
  const TFONTREC* f = font_of(ACTIVEFONT);
  return font_ == ACTIVEFONT && fonts_ == FONTGENERATION && glyphdata_ == (f ? f->GLYPHDATA : nullptr) &&
         colour_ == colour && blend_ == blend_proc() && pack_ == gravlin::PACKRGB && unpack_ == gravlin::UNPACKRGB &&
         bytes_ == gravlin::BYTESPERPIXEL && text_ == s;
}

void detail::TextMemo::set_key(const SHORTSTRING& s, uint32_t colour) {
  const TFONTREC* f = font_of(ACTIVEFONT);
  text_ = s;
  colour_ = colour;
  font_ = ACTIVEFONT;
  fonts_ = FONTGENERATION;
  glyphdata_ = f ? f->GLYPHDATA : nullptr;
  blend_ = blend_proc();
  pack_ = gravlin::PACKRGB;
  unpack_ = gravlin::UNPACKRGB;
  bytes_ = gravlin::BYTESPERPIXEL;
  pictured_ = false;
  glyphs_.clear();
  placements = &glyphs_;
  const int32_t font = ACTIVEFONT;
  print_with(0, 0, s, colour, {-FAR, -FAR, FAR, FAR}, true, place_glyph);
  ACTIVEFONT = font;
  placements = nullptr;
  x1_ = y1_ = FAR, x2_ = y2_ = -FAR;
  for (const Placement& g : glyphs_) {
    x1_ = std::min(x1_, g.left), y1_ = std::min(y1_, g.top);
    x2_ = std::max(x2_, g.left + g.width - 1), y2_ = std::max(y2_, g.top + g.height - 1);
  }
}

void detail::TextMemo::print(int32_t x, int32_t y, const SHORTSTRING& s, uint32_t colour) {
  if (y > gravlin::MAXY || int64_t{y} + TEXTLINEPITCH < gravlin::MINY) return;
  if (!same_key(s, colour)) set_key(s, colour);
  if (glyphs_.empty()) return;
  const Box clip = clip_box();
  const Box ink{x1_ + x, y1_ + y, x2_ + x, y2_ + y};
  const Box part{std::max(ink.x1, clip.x1), std::max(ink.y1, clip.y1), std::min(ink.x2, clip.x2),
                 std::min(ink.y2, clip.y2)};
  if (part.x1 > part.x2 || part.y1 > part.y2) return;  // nothing of it shows
  const int64_t w = ink.x2 - ink.x1 + 1;
  if (pictured_ && rows_equal(before_, ink.x1, ink.y1, w, part)) {
    copy_rows(after_, ink.x1, ink.y1, w, part, true);
    // The dither position the last glyph drawn would have left.
    for (auto g = glyphs_.rbegin(); g != glyphs_.rend(); ++g) {
      Visible v;
      if (visible_part(g->left + x, g->top + y, g->width, g->height, clip, v)) {
        note_dither_position(g->left + x + v.c1 - 1, g->top + y + v.r1 - 1);
        break;
      }
    }
    return;
  }
  const bool whole = part.x1 == ink.x1 && part.y1 == ink.y1 && part.x2 == ink.x2 && part.y2 == ink.y2;
  if (!whole) return desktop::print(x, y, s, colour, clip, true);  // a part is drawn, and nothing remembered
  const size_t bytes = static_cast<size_t>(w * (ink.y2 - ink.y1 + 1) * gravlin::BYTESPERPIXEL);
  before_.resize(bytes);
  after_.resize(bytes);
  copy_rows(before_, ink.x1, ink.y1, w, ink, false);
  desktop::print(x, y, s, colour, clip, true);
  copy_rows(after_, ink.x1, ink.y1, w, ink, false);
  pictured_ = true;
}

SHORTSTRING CUTTEXT(const SHORTSTRING& s, int32_t width) { return cut_text(s, width, false); }
SHORTSTRING CUTTEXT(const SHORTSTRING& s, int32_t width, TLITERALTEXT) { return cut_text(s, width, true); }

}  // namespace desktop

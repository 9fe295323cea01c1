// Packed colours at every depth: the 5- and 6-bit scaling tables, the ordered
// dither matrices, the per-mode dither tables, and the packers and unpackers
// for single colours and runs.
#include <cstring>

#include "gravlin/internal.h"

namespace gravlin {

namespace {
constexpr uint8_t scaled(int i, int top) { return static_cast<uint8_t>((i * top + 127) / 255); }
}  // namespace

uint8_t BITS5[256];
uint8_t BITS6[256];
uint8_t* BITS5ADDR;
uint8_t* BITS6ADDR;
int32_t DITHERX, DITHERY;
uint16_t* DITHERR;
uint16_t* DITHERG;
uint16_t* DITHERB;
uint16_t* DITHERADDRR;
uint16_t* DITHERADDRG;
uint16_t* DITHERADDRB;

// 16 x 16 threshold matrices, row = DITHERY mod 16, column = DITHERX mod 16.
// Each holds every value 0..255 once.
constexpr uint8_t DITHERPATTERNR[256] = {
     23, 233, 121, 159,  89, 149,  46,  82, 157, 122,  24, 150,  52, 226,  61, 143,  // row 0
    170,  49, 205,  32, 215,  20, 248, 169,  37, 232,  98, 245, 128,  33, 182, 102,  // row 1
    200, 131,  93, 176, 109, 183, 132,  14, 197,  66, 190,   5, 209,  79, 238,  13,  // row 2
     69, 250,   7,  71, 229,  53,  96, 237, 116, 145,  87, 165,  44, 141, 120, 160,  // row 3
     38, 114, 189, 153,  29, 139, 191,  76,  31, 224,  55, 254, 104, 204,  28, 223,  // row 4
    138, 231,  60, 208,  84, 253,   2, 162, 211, 123, 179,  17, 152,  67, 174,  97,  // row 5
     78,  19, 167, 126, 103,  47, 203, 108,  62,  10, 134, 218,  81, 241,   1, 213,  // row 6
    196, 148, 246,  12, 220, 173,  73, 155, 243, 185, 100,  50, 194, 110, 156,  56,  // row 7
    119,  88,  43, 112, 144,  34, 234,  22,  91,  36, 249, 140,  21, 228,  40, 181,  // row 8
     26, 217, 127, 236,  59, 201, 135, 117, 193, 124, 166,  63, 177,  74, 133, 251,  // row 9
    161,  51, 186,   4, 178,  94,  15, 225,  48, 214,   6, 235,  95, 206,   8,  86,  // row 10
     99, 199,  68, 151,  80, 255, 164,  70, 147,  85, 158, 107,  30, 146, 221, 171,  // row 11
    227,  16, 242, 115, 210,  39, 105, 188,  27, 202,  58, 180, 240, 118,  35,  64,  // row 12
    106, 154,  41, 175,  25, 142, 239,  65, 230, 130, 252,  42, 136,  72, 192, 129,  // row 13
     45, 212, 137,  75, 195, 101,   0, 172, 113,  11,  92, 168,  18, 216,   3, 247,  // row 14
    187,  83,   9, 244,  57, 222, 125, 207,  54, 219, 184,  77, 198, 111, 163,  90,  // row 15
};
constexpr uint8_t DITHERPATTERNG[256] = {
    192,  11, 183, 125,  26, 145,  44, 244,   8, 168, 139,  38, 174,  27, 141,  43,  // row 0
    115, 211, 150,  68, 194,  88, 177, 131,  61, 222,  87, 238,  74, 224, 100, 235,  // row 1
     59,  33,  96, 239,  51, 232,  16, 210, 117,  32, 187,   1, 157, 121,  14, 165,  // row 2
    248, 128, 217,   2, 163, 105, 154,  81, 247, 149,  97, 205,  52, 182, 209,  84,  // row 3
     20, 172,  80, 140, 202,  41, 185,  55,  24, 197,  65, 129, 252,  35,  70, 147,  // row 4
    201,  63, 189,  28,  90, 254, 116, 219, 137, 107, 231,  17, 144, 119, 228, 109,  // row 5
     46, 245, 103, 229, 134,  13,  67, 162,   6, 170,  47, 178,  76, 193,   4, 167,  // row 6
    133,   9, 159,  54, 175, 124, 225,  93, 242,  79, 214,  99, 241,  56, 221,  92,  // row 7
    186, 218,  78, 208,  37, 196,  25, 188,  42, 142,  29, 158,  21, 130, 156,  40,  // row 8
    102,  31, 148, 111, 234,  85, 151, 120, 207, 113, 255,  86, 184, 212,  69, 236,  // row 9
    176,  73, 253,   0, 138,  58, 249,  71,  10, 173,  62, 200,  50, 114,  12, 123,  // row 10
     23, 204, 118, 191,  91, 181,  19, 164, 216, 101, 233,   3, 135, 169, 246, 152,  // row 11
    223,  60, 143,  48, 240,  34, 220,  82, 132,  36, 146, 106, 227,  30,  95,  49,  // row 12
     83, 166,  18, 199,  98, 155, 122,  53, 237, 179,  57, 190,  77, 195, 127, 180,  // row 13
    230, 108, 215,  64, 171,   5, 206, 161,  22,  94, 251,  15, 153,  45, 243,   7,  // row 14
     72, 136,  39, 250, 104, 226,  75, 112, 198, 126,  66, 213, 110, 203,  89, 160,  // row 15
};
const uint8_t (&DITHERPATTERNB)[256] = DITHERPATTERNR;  // blue shares red's thresholds

namespace {

struct TCHANNEL {
  int32_t top;    // highest level of the channel at this depth
  int32_t shift;  // position of the channel in the packed colour
};
struct TDEPTHCHANNELS {
  TCHANNEL red, green, blue;
};

constexpr TDEPTHCHANNELS channels_for(uint8_t depth) {
  switch (depth) {
    case 8: return {{7, 5}, {7, 2}, {3, 0}};
    case 15: return {{31, 10}, {31, 5}, {31, 0}};
    default: return {{31, 11}, {63, 5}, {31, 0}};
  }
}

// Entry [level * 256 + position]: the level scaled down, one higher where the
// threshold at the position lies below the remainder, shifted into place.
void fill_channel(uint16_t* table, TCHANNEL channel, const uint8_t* pattern) {
  for (int32_t level = 0; level < 256; ++level) {
    const int32_t q = channel.top * level / 256;
    const int32_t r = channel.top * level % 256;
    for (int32_t p = 0; p < 256; ++p)
      table[level * 256 + p] = static_cast<uint16_t>((q + (pattern[p] < r ? 1 : 0)) << channel.shift);
  }
}

// The library's module initialiser: runs after the platform layer's.
__attribute__((constructor(103))) void gravlin_module_init() {
#ifdef __EMSCRIPTEN__
  USEMMX = 0;  // WebAssembly: no x86 extensions to ask about
#else
  USEMMX = __builtin_cpu_supports("mmx") ? 1 : 0;
#endif
  BITS5ADDR = BITS5;
  BITS6ADDR = BITS6;
  for (int i = 0; i < 256; ++i) {
    BITS5[i] = scaled(i, 31);
    BITS6[i] = scaled(i, 63);
  }
}

}  // namespace

void FILLDITHERTABLES() {
  const TDEPTHCHANNELS c = channels_for(BITSPERPIXEL);
  fill_channel(DITHERR, c.red, DITHERPATTERNR);
  fill_channel(DITHERG, c.green, DITHERPATTERNG);
  fill_channel(DITHERB, c.blue, DITHERPATTERNB);
}

// ------------------------------------------------------------ single colours

uint32_t PACKRGB8(uint8_t r, uint8_t g, uint8_t b) { return (r >> 5) << 5 | (g >> 5) << 2 | b >> 6; }
uint32_t PACKRGB15(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t{BITS5ADDR[r]} << 10 | uint32_t{BITS5ADDR[g]} << 5 | BITS5ADDR[b];
}
uint32_t PACKRGB16(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t{BITS5ADDR[r]} << 11 | uint32_t{BITS6ADDR[g]} << 5 | BITS5ADDR[b];
}
uint32_t PACKRGB24(uint8_t r, uint8_t g, uint8_t b) { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; }
uint32_t PACKRGB32(uint8_t r, uint8_t g, uint8_t b) { return uint32_t{r} << 16 | uint32_t{g} << 8 | b; }

namespace {

// Position of a pixel in the 16 x 16 threshold matrices.
inline int32_t dither_position(int32_t x, int32_t y) { return (y & 15) << 4 | (x & 15); }

inline uint32_t dither_sum(uint8_t r, uint8_t g, uint8_t b, int32_t p) {
  return uint32_t{DITHERADDRR[r << 8 | p]} + DITHERADDRG[g << 8 | p] + DITHERADDRB[b << 8 | p];
}

}  // namespace

uint32_t PACKRGBDITHER1516(uint8_t r, uint8_t g, uint8_t b) {
  return dither_sum(r, g, b, dither_position(DITHERX, DITHERY));
}

// Unpacking keeps the channel's bits at the top of the byte and does not
// replicate them downwards: 5-bit white gives 248.
void UNPACKRGB8(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = static_cast<uint8_t>(c & 0xE0);
  g = static_cast<uint8_t>((c & 0x1C) << 3);
  b = static_cast<uint8_t>((c & 0x03) << 6);
}
void UNPACKRGB15(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = static_cast<uint8_t>((c & 0x7C00) >> 7);
  g = static_cast<uint8_t>((c & 0x03E0) >> 2);
  b = static_cast<uint8_t>((c & 0x001F) << 3);
}
void UNPACKRGB16(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = static_cast<uint8_t>((c & 0xF800) >> 8);
  g = static_cast<uint8_t>((c & 0x07E0) >> 3);
  b = static_cast<uint8_t>((c & 0x001F) << 3);
}
void UNPACKRGB24(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b) {
  r = static_cast<uint8_t>(c >> 16);
  g = static_cast<uint8_t>(c >> 8);
  b = static_cast<uint8_t>(c);
}
void UNPACKRGB32(uint32_t c, uint8_t& r, uint8_t& g, uint8_t& b) { UNPACKRGB24(c, r, g, b); }

// ---------------------------------------------------------------------- runs

namespace {

using detail::Px16;
using detail::Px24;
using detail::Px32;
using detail::Px8;

// Component elements step bytes apart become packed pixels side by side.
template <class P, TPACKRGB pack>
void pack_run(const void* source, int32_t step, int32_t count, void* target) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* t = static_cast<uint8_t*>(target);
  for (int32_t k = 0; k < count; ++k, s += step, t += P::BYTES) P::store(t, pack(s[0], s[1], s[2]));
}

// The run is one screen row starting at DITHERX: the column advances per
// pixel, the row stays; the sum is stored in the pixel's width.
// The tables are read through locals (offset to the row): stores to the
// target could otherwise alias the table pointers and force a reload per
// pixel. After the columns up to the next multiple of 16, the run goes in
// groups of 16 whose columns are constants of the unrolled loop, so a pixel
// costs its three reads, three table reads and the sum.
template <class P>
void pack_run_dithered(const void* source, int32_t step, int32_t count, void* target) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* t = static_cast<uint8_t*>(target);
  const int32_t row = (DITHERY & 15) << 4;
  const uint16_t* const red = DITHERADDRR + row;
  const uint16_t* const green = DITHERADDRG + row;
  const uint16_t* const blue = DITHERADDRB + row;
  const auto pack = [&](size_t column) [[gnu::always_inline]] {
    P::store(t, uint32_t{red[(size_t{s[0]} << 8) + column]} + green[(size_t{s[1]} << 8) + column] +
                    blue[(size_t{s[2]} << 8) + column]);
    s += step;
    t += P::BYTES;
  };
  size_t column = DITHERX & 15;
  for (; column != 0 && count > 0; --count) {
    pack(column);
    column = (column + 1) & 15;
  }
  for (; count >= 16; count -= 16) {
#pragma GCC unroll 16
    for (size_t k = 0; k < 16; ++k) pack(k);
  }
  for (size_t k = 0; count > 0; --count, ++k) pack(k);
}

// Packed pixels side by side become component elements step bytes apart;
// bytes of an element beyond the first three are left alone.
template <class P, TUNPACKRGB unpack>
void unpack_run(const void* source, int32_t count, void* target, int32_t step) {
  const uint8_t* s = static_cast<const uint8_t*>(source);
  uint8_t* t = static_cast<uint8_t*>(target);
  for (int32_t k = 0; k < count; ++k, s += P::BYTES, t += step) unpack(P::load(s), t[0], t[1], t[2]);
}

}  // namespace

void PACKBUFRGB8(const void* s, int32_t step, int32_t n, void* t) { pack_run<Px8, PACKRGB8>(s, step, n, t); }
void PACKBUFRGB15(const void* s, int32_t step, int32_t n, void* t) { pack_run<Px16, PACKRGB15>(s, step, n, t); }
void PACKBUFRGB16(const void* s, int32_t step, int32_t n, void* t) { pack_run<Px16, PACKRGB16>(s, step, n, t); }
void PACKBUFRGB24(const void* s, int32_t step, int32_t n, void* t) { pack_run<Px24, PACKRGB24>(s, step, n, t); }
void PACKBUFRGB32(const void* s, int32_t step, int32_t n, void* t) { pack_run<Px32, PACKRGB32>(s, step, n, t); }
void PACKBUFRGBDITHER8(const void* s, int32_t step, int32_t n, void* t) { pack_run_dithered<Px8>(s, step, n, t); }
void PACKBUFRGBDITHER1516(const void* s, int32_t step, int32_t n, void* t) {
  pack_run_dithered<Px16>(s, step, n, t);
}
void UNPACKBUFRGB8(const void* s, int32_t n, void* t, int32_t step) { unpack_run<Px8, UNPACKRGB8>(s, n, t, step); }
void UNPACKBUFRGB15(const void* s, int32_t n, void* t, int32_t step) { unpack_run<Px16, UNPACKRGB15>(s, n, t, step); }
void UNPACKBUFRGB16(const void* s, int32_t n, void* t, int32_t step) { unpack_run<Px16, UNPACKRGB16>(s, n, t, step); }
void UNPACKBUFRGB24(const void* s, int32_t n, void* t, int32_t step) { unpack_run<Px24, UNPACKRGB24>(s, n, t, step); }
void UNPACKBUFRGB32(const void* s, int32_t n, void* t, int32_t step) { unpack_run<Px32, UNPACKRGB32>(s, n, t, step); }

}  // namespace gravlin

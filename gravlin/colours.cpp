// Packed colours at every depth: the 5- and 6-bit scaling tables, the ordered
// dither matrices and the per-mode dither tables.
#include <cstring>

#include "gravlin/gravlin.h"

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
// Each holds every value 0..255 once; blue shares red's matrix.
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
constexpr uint8_t DITHERPATTERNB[256] = {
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
  USEMMX = __builtin_cpu_supports("mmx") ? 1 : 0;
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

}  // namespace gravlin

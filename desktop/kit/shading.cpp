// Light and shade: brightening and darkening what is already on the drawing
// target over rectangles, outlines, runs and single pixels; a two-colour
// substitution; horizontal gradients from the cache of colour ramps.
#include <cmath>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "desktop/internal.h"
#include "desktop/kit/kit.h"

namespace desktop {

TRAMPENTRY RAMP[RAMPCOUNT][RAMPENTRIES];

uint32_t PACKHOOKRGB(uint8_t r, uint8_t g, uint8_t b) {
  return XPACKRGB ? XPACKRGB(r, g, b) : gravlin::PACKRGB(r, g, b);
}

void PACKHOOKBUFRGB(const void* source, int32_t step, int32_t count, void* target) {
  (XPACKBUFRGB ? XPACKBUFRGB : gravlin::PACKBUFRGB)(source, step, count, target);
}

namespace {

using detail::ROWBUFFERENTRIES;
using detail::TRGBENTRY;

// Row of LIGHTEN for an amount already clamped: entry v * LIGHTENROW is v
// changed by the amount, saturated.
inline const uint8_t* lighten_row(int32_t amount) { return LIGHTEN + (amount + 256); }

// Jobs of at least this many pixels are worth building the translation
// tables below; tables already kept serve any job.
inline constexpr int64_t TABLEJOB = 256;

// The 15- and 16-bit tables of one amount and packer pair: each channel field
// to its packed part, and, once the amount has been used often enough to pay
// for it, every pixel value to its changed value.
struct FieldTables {
  gravlin::TPACKRGB pack = nullptr;
  gravlin::TUNPACKRGB unpack = nullptr;
  int32_t amount = 0;
  int32_t red_shift = 0, green_shift = 0, red_mask = 0, green_mask = 0;
  uint16_t red[64], green[64], blue[64];
  int32_t uses = 0;
  uint64_t stamp = 0;  // when last asked for: the longest unused are replaced
  std::vector<uint16_t> pixels;  // empty until built

  uint16_t changed(uint16_t v) const {
    return static_cast<uint16_t>(red[v >> red_shift & red_mask] | green[v >> green_shift & green_mask] |
                                 blue[v & 31]);
  }
};

// The field tables cost about what a run of this many pixels costs through
// the row buffers, and once made they serve every later job of the amount
// (a menu's or a frame's bevel: a dozen runs of a hundred pixels or so).
inline constexpr int64_t FIELDTABLEJOB = 64;

// A theme uses a handful of amounts: the tables of the last few are kept.
inline constexpr int32_t KEPTTABLES = 16;
// Uses of an amount after which its whole-pixel table is built.
inline constexpr int32_t PIXELTABLEUSES = 8;

FieldTables kept_tables[KEPTTABLES];
uint64_t table_clock = 0;

FieldTables* find_tables(gravlin::TPACKRGB pack, gravlin::TUNPACKRGB unpack, int32_t amount) {
  for (FieldTables& t : kept_tables)
    if (t.pack == pack && t.unpack == unpack && t.amount == amount) {
      t.stamp = ++table_clock;
      return &t;
    }
  return nullptr;
}

// The slot for new tables: the one asked for longest ago, so tables that
// lighteners of the same call hold are never written over.
FieldTables& free_tables() {
  FieldTables* oldest = &kept_tables[0];
  for (FieldTables& t : kept_tables)
    if (t.stamp < oldest->stamp) oldest = &t;
  oldest->stamp = ++table_clock;
  return *oldest;
}

// How one call changes its pixels, chosen once. The general way unpacks
// each strip into a row buffer, looks the channels up in LIGHTEN and packs
// it back through the hook. While no hook is installed (or the hook is the
// depth's plain packer) the same pixels come out of shorter ways: at 24 and
// 32 bits the channel bytes are looked up where they lie; at 8, 15 and 16
// bits whole pixels (8) or channel fields (15, 16) go through tables made
// from the library's own unpacker, LIGHTEN and packer.
struct Lightener {
  enum class Way { BUFFERS, BYTES, PIXELS8, FIELDS16 };
  Way way = Way::BUFFERS;
  const uint8_t* table = nullptr;
  int32_t bytes = 0;  // BYTES: 3 or 4
  uint8_t pixels8[256];
  const FieldTables* fields16 = nullptr;  // FIELDS16
  const uint16_t* pixels16 = nullptr;     // FIELDS16, when the whole-pixel table is built

  int32_t amount = 0;

  Lightener(int32_t amount, int64_t job) : table(lighten_row(amount)), amount(amount) {
    const gravlin::TPACKBUFRGB pack = XPACKBUFRGB ? XPACKBUFRGB : gravlin::PACKBUFRGB;
    const gravlin::TUNPACKBUFRGB unpack = gravlin::UNPACKBUFRGB;
    if (pack == gravlin::PACKBUFRGB32 && unpack == gravlin::UNPACKBUFRGB32) {
      way = Way::BYTES, bytes = 4;
    } else if (pack == gravlin::PACKBUFRGB24 && unpack == gravlin::UNPACKBUFRGB24) {
      way = Way::BYTES, bytes = 3;
    } else if (job >= TABLEJOB && pack == gravlin::PACKBUFRGB8 && unpack == gravlin::UNPACKBUFRGB8) {
      way = Way::PIXELS8;
      for (uint32_t v = 0; v < 256; ++v)
        pixels8[v] = static_cast<uint8_t>(lit_pixel(v, gravlin::UNPACKRGB8, gravlin::PACKRGB8));
    } else if (pack == gravlin::PACKBUFRGB16 && unpack == gravlin::UNPACKBUFRGB16) {
      fields(job, 11, 5, 5, 6, gravlin::UNPACKRGB16, gravlin::PACKRGB16);
    } else if (pack == gravlin::PACKBUFRGB15 && unpack == gravlin::UNPACKBUFRGB15) {
      fields(job, 10, 5, 5, 5, gravlin::UNPACKRGB15, gravlin::PACKRGB15);
    }
  }

  // 32-bit pixels four at a time: a saturating add (or subtract) of the
  // amount to the three channel bytes is exactly the LIGHTEN lookup, and the
  // top byte is cleared as the packer leaves it. Returns the pixels done.
  int32_t saturate_words(uint8_t* p, int32_t count) const {
    using Bytes16 = uint8_t __attribute__((vector_size(16)));
    const uint8_t d = static_cast<uint8_t>(amount < 0 ? -amount : amount);
    const Bytes16 delta = {d, d, d, 0, d, d, d, 0, d, d, d, 0, d, d, d, 0};
    const Bytes16 keep = {255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0};
    const int32_t n = count & ~3;
    for (int32_t i = 0; i < n; i += 4, p += 16) {
      Bytes16 v;
      std::memcpy(&v, p, 16);
      Bytes16 r;
      if (amount > 0) {
        r = v + delta;
        r |= reinterpret_cast<Bytes16>(r < v);  // wrapped past 255
      } else {
        r = v - delta;
        r &= ~reinterpret_cast<Bytes16>(r > v);  // wrapped below 0
      }
      r &= keep;
      std::memcpy(p, &r, 16);
    }
    return n;
  }

  uint32_t lit_pixel(uint32_t v, gravlin::TUNPACKRGB unpack, gravlin::TPACKRGB pack) const {
    uint8_t r, g, b;
    unpack(v, r, g, b);
    return pack(lit(r), lit(g), lit(b));
  }
  uint8_t lit(uint8_t v) const { return table[v * LIGHTENROW]; }

  // The plain 15- and 16-bit packers pack each channel into its own field
  // (and nothing for 0), so a pixel is the OR of its three changed fields.
  // Kept tables serve any job; new ones are made for long jobs only.
  void fields(int64_t job, int32_t rshift, int32_t gshift, int32_t rbits, int32_t gbits, gravlin::TUNPACKRGB unpack,
              gravlin::TPACKRGB pack) {
    FieldTables* t = find_tables(pack, unpack, amount);
    if (!t) {
      if (job < FIELDTABLEJOB) return;
      t = &free_tables();
      make_fields(*t, rshift, gshift, rbits, gbits, unpack, pack);
    }
    way = Way::FIELDS16;
    fields16 = t;
    if (t->pixels.empty() && ++t->uses >= PIXELTABLEUSES) {
      t->pixels.resize(65536);
      for (uint32_t v = 0; v < 65536; ++v) t->pixels[v] = t->changed(static_cast<uint16_t>(v));
    }
    if (!t->pixels.empty()) pixels16 = t->pixels.data();
  }

  void make_fields(FieldTables& t, int32_t rshift, int32_t gshift, int32_t rbits, int32_t gbits,
                   gravlin::TUNPACKRGB unpack, gravlin::TPACKRGB pack) const {
    t.pack = pack, t.unpack = unpack, t.amount = amount, t.uses = 0;
    t.pixels.clear();
    t.red_shift = rshift, t.green_shift = gshift;
    t.red_mask = (1 << rbits) - 1, t.green_mask = (1 << gbits) - 1;
    uint8_t r, g, b;
    for (int32_t c = 0; c <= t.red_mask; ++c) {
      unpack(static_cast<uint32_t>(c) << rshift, r, g, b);
      t.red[c] = static_cast<uint16_t>(pack(lit(r), 0, 0));
    }
    for (int32_t c = 0; c <= t.green_mask; ++c) {
      unpack(static_cast<uint32_t>(c) << gshift, r, g, b);
      t.green[c] = static_cast<uint16_t>(pack(0, lit(g), 0));
    }
    for (int32_t c = 0; c <= 31; ++c) {
      unpack(static_cast<uint32_t>(c), r, g, b);
      t.blue[c] = static_cast<uint16_t>(pack(0, 0, lit(b)));
    }
  }

  // A 32-bit pixel: the three channel bytes saturated by the amount, the top
  // byte cleared, in one register.
  void saturate_word(uint8_t* q) const {
#if defined(__SSE2__)
    const uint8_t d = static_cast<uint8_t>(amount < 0 ? -amount : amount);
    const __m128i delta = _mm_set1_epi32(d * 0x010101);
    int32_t word;
    std::memcpy(&word, q, 4);
    __m128i v = _mm_cvtsi32_si128(word & 0x00FFFFFF);
    v = amount > 0 ? _mm_adds_epu8(v, delta) : _mm_subs_epu8(v, delta);
    word = _mm_cvtsi128_si32(v);
    std::memcpy(q, &word, 4);
#else
    q[0] = saturated(q[0]);
    q[1] = saturated(q[1]);
    q[2] = saturated(q[2]);
    q[3] = 0;
#endif
  }

  // LIGHTEN's entry for v, worked out: v changed by the amount, saturated.
  uint8_t saturated(uint8_t v) const {
    const int32_t r = v + amount;
    return static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
  }

  // The pixels at address(i), i = 0 .. count - 1, in any way but BUFFERS;
  // the way is chosen once for the whole walk.
  template <class Address>
  void each(int32_t count, Address address) const {
    auto walk = [&](auto change) {
      for (int32_t i = 0; i < count; ++i) change(address(i));
    };
    switch (way) {
      case Way::BYTES:
        if (bytes == 4)
          walk([this](uint8_t* q) { saturate_word(q); });  // the 32-bit packer leaves the top byte clear
        else
          walk([this](uint8_t* q) {
            q[0] = saturated(q[0]);
            q[1] = saturated(q[1]);
            q[2] = saturated(q[2]);
          });
        return;
      case Way::PIXELS8: walk([this](uint8_t* q) { *q = pixels8[*q]; }); return;
      case Way::FIELDS16:
        if (pixels16)
          walk([this](uint8_t* q) {
            uint16_t v;
            std::memcpy(&v, q, 2);
            v = pixels16[v];
            std::memcpy(q, &v, 2);
          });
        else
          walk([this](uint8_t* q) {
            uint16_t v;
            std::memcpy(&v, q, 2);
            v = fields16->changed(v);
            std::memcpy(q, &v, 2);
          });
        return;
      case Way::BUFFERS: return;
    }
  }

  // Changes count pixels lying side by side at p; the first is in column
  // `column`, and DITHERX is set to each strip's first column before packing.
  void operator()(uint8_t* p, int32_t count, int32_t column) const {
    gravlin::DITHERX = column;  // as the general way leaves it
    if (way == Way::BUFFERS) return buffered(p, count, column, true);
    if (way == Way::BYTES && bytes == 4) {
      const int32_t done = saturate_words(p, count);
      p += static_cast<ptrdiff_t>(done) * 4;
      count -= done;
    }
    if (way == Way::FIELDS16) {
      const int32_t done = alike_blocks<2>(p, count);
      p += static_cast<ptrdiff_t>(done) * 2;
      count -= done;
    } else if (way == Way::PIXELS8) {
      const int32_t done = alike_blocks<1>(p, count);
      p += done;
      count -= done;
    }
    const ptrdiff_t bpp = way == Way::BYTES ? bytes : way == Way::PIXELS8 ? 1 : 2;
    each(count, [p, bpp](int32_t i) { return p + i * bpp; });
  }

  // The changed value of one 8- or 16-bit pixel value.
  uint16_t changed(uint16_t v) const {
    if (way == Way::PIXELS8) return pixels8[v & 0xFF];
    return pixels16 ? pixels16[v] : fields16->changed(v);
  }

  // Runs of B-byte pixels in blocks of 16 bytes: a block whose pixels all
  // equal its first is written as one block of that pixel's changed value
  // (equal pixels change alike), any other block pixel by pixel. Rows of
  // one colour, as a fill leaves them, take a lookup per block. Returns the
  // pixels done.
  template <int B>
  int32_t alike_blocks(uint8_t* p, int32_t count) const {
    constexpr int32_t PER = 16 / B;
    using Block = uint16_t __attribute__((vector_size(16)));
    const int32_t n = count / PER * PER;
    Block same{}, out{};  // the last uniform block's pixels and their changed value
    bool known = false;
    for (int32_t i = 0; i < n; i += PER, p += 16) {
      Block block;
      std::memcpy(&block, p, 16);
      if (known && std::memcmp(&block, &same, 16) == 0) {
        std::memcpy(p, &out, 16);
        continue;
      }
      uint16_t first = 0;
      std::memcpy(&first, p, B);
      if constexpr (B == 1) first = static_cast<uint16_t>(first | first << 8);
      const Block all = Block{} + first;
      if (std::memcmp(&block, &all, 16) == 0) {
        uint16_t lit = changed(static_cast<uint16_t>(B == 1 ? first & 0xFF : first));
        if constexpr (B == 1) lit = static_cast<uint16_t>(lit | lit << 8);
        same = all, out = Block{} + lit, known = true;
        std::memcpy(p, &out, 16);
      } else {
        for (int32_t k = 0; k < 16; k += B) {
          uint16_t v = 0;
          std::memcpy(&v, p + k, B);
          v = changed(v);
          std::memcpy(p + k, &v, B);
        }
      }
    }
    return n;
  }

  // The general way: strips unpacked into a row buffer, changed and packed
  // back through the hook; DITHERX advances by strip along a row and is held
  // at `column` for a column's pixels (advance = false).
  void buffered(uint8_t* p, int32_t count, int32_t column, bool advance) const {
    const int32_t bpp = gravlin::BYTESPERPIXEL;
    TRGBENTRY row[ROWBUFFERENTRIES];
    while (count > 0) {
      const int32_t n = std::min(count, ROWBUFFERENTRIES);
      gravlin::UNPACKBUFRGB(p, n, row, sizeof(TRGBENTRY));
      for (int32_t i = 0; i < n; ++i) {
        row[i].R = lit(row[i].R);
        row[i].G = lit(row[i].G);
        row[i].B = lit(row[i].B);
      }
      gravlin::DITHERX = column;
      PACKHOOKBUFRGB(row, sizeof(TRGBENTRY), n, p);
      p += static_cast<ptrdiff_t>(n) * bpp;
      count -= n;
      if (advance) column += n;
    }
  }
};

// The amount is clamped by the callers; 0 is refused before.
void light_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (!detail::clip_to_window(x1, y1, x2, y2)) return;
  const int32_t w = x2 - x1 + 1;
  const Lightener lighten(amount, int64_t{w} * (int64_t{y2} - y1 + 1));
  for (int32_t y = y1; y <= y2; ++y) {
    gravlin::DITHERY = y;
    lighten(detail::pixel_address(x1, y), w, x1);
  }
}

// In place in the row; DITHERY stays as the caller left it.
void light_hrun(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  int32_t y1 = y, y2 = y;
  if (!detail::clip_to_window(x1, y1, x2, y2)) return;
  const Lightener lighten(amount, int64_t{x2} - x1 + 1);
  lighten(detail::pixel_address(x1, y), x2 - x1 + 1, x1);
}

// The plain ways change the column in place through the row table; the
// general way reads it out in strips into a line block, changes it there and
// writes it back.
void light_vrun(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  int32_t x1 = x, x2 = x;
  if (!detail::clip_to_window(x1, y1, x2, y2)) return;
  const Lightener lighten(amount, int64_t{y2} - y1 + 1);
  if (lighten.way != Lightener::Way::BUFFERS) {
    gravlin::DITHERX = x;  // as the general way leaves it
    const ptrdiff_t offset = static_cast<ptrdiff_t>(x) * gravlin::BYTESPERPIXEL;
    uint8_t* const* rows = gravlin::VERTICAL_BUFFER + y1;
    lighten.each(y2 - y1 + 1, [rows, offset](int32_t i) { return rows[i] + offset; });
    return;
  }
  alignas(4) uint8_t line[gravlin::IMAGEHEADER + ROWBUFFERENTRIES * 4];
  for (int32_t y = y1; y <= y2; y += ROWBUFFERENTRIES) {
    const int32_t last = std::min(y2, y + ROWBUFFERENTRIES - 1);
    gravlin::GETVLINE(x, y, last, line);
    lighten.buffered(line + gravlin::IMAGEHEADER, last - y + 1, x, false);
    gravlin::PUTVLINE(x, y, line);
  }
}

inline constexpr int64_t MAXSUMMEDSKIP = 1 << 16;

// Round to nearest, halves to the even neighbour (the default rounding mode).
inline int32_t round_even(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The same for the ramp positions, without a library call: below 2^23 the
// sum with 2^23 keeps no fraction, so it is rounded in the current mode just
// as nearbyint rounds, and the difference is exact.
inline int32_t round_position(float v) {
  constexpr float WHOLE = 8388608.0f;  // 2^23
  if (!(v >= 0.0f && v < WHOLE)) return round_even(v);
  return static_cast<int32_t>((v + WHOLE) - WHOLE);
}

template <int B>
void change_colours(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t from1, uint32_t to1, uint32_t from2,
                    uint32_t to2) {
  for (int32_t y = y1; y <= y2; ++y) {
    uint8_t* p = detail::pixel_address(x1, y);
    for (int32_t x = x1; x <= x2; ++x, p += B) {
      uint32_t v = 0;
      std::memcpy(&v, p, B);
      if (v == from1)
        std::memcpy(p, &to1, B);
      else if (v == from2)
        std::memcpy(p, &to2, B);
    }
  }
}

// True when the packing hook is one of the library's plain packers, whose
// colour depends on nothing but the channels.
bool plain_packer() {
  const gravlin::TPACKRGB pack = XPACKRGB ? XPACKRGB : gravlin::PACKRGB;
  for (const gravlin::TPACKRGB plain :
       {gravlin::PACKRGB8, gravlin::PACKRGB15, gravlin::PACKRGB16, gravlin::PACKRGB24, gravlin::PACKRGB32})
    if (pack == plain) return true;
  return false;
}

// Entry for each of `count` columns of a ramp `width` columns wide whose
// first `skipped` columns are cut off: column i takes round(i * 255 /
// width), the position summed in single precision column by column (unless
// so many are skipped that only their product can be afforded).
void ramp_indices(int64_t width, int64_t skipped, int32_t count, std::vector<uint8_t>& index) {
  const float step = 255.0f / static_cast<float>(width);
  float position = 0;
  if (skipped > MAXSUMMEDSKIP)
    position = static_cast<float>(skipped) * step;
  else
    for (int64_t i = 0; i < skipped; ++i) position += step;
  index.resize(static_cast<size_t>(count));
  for (uint8_t& i : index) {
    i = static_cast<uint8_t>(std::min(round_position(position), 255));
    position += step;
  }
}

// A ramp row packed for the plain packers, kept with everything it was made
// from: windows are redrawn at the same widths again and again, and the
// running sum over the columns is a chain no faster than one add at a time.
// The ramp's entries are compared, not trusted: applications write RAMP.
struct RampRow {
  int64_t width = 0, skipped = 0;
  int32_t count = 0, bpp = 0;
  TXPACKRGB pack = nullptr;
  const uint8_t *bits5 = nullptr, *bits6 = nullptr;  // the 15/16-bit packers' scaling tables
  TRAMPENTRY ramp[RAMPENTRIES];
  std::vector<uint8_t> bytes;
  uint64_t stamp = 0;  // 0: never made
};
inline constexpr int32_t KEPTROWS = 32;
RampRow kept_rows[KEPTROWS];
uint64_t row_clock = 0;

const std::vector<uint8_t>& packed_ramp_row(const TRAMPENTRY* ramp, int64_t width, int64_t skipped, int32_t count) {
  const int32_t bpp = gravlin::BYTESPERPIXEL;
  const TXPACKRGB pack = XPACKRGB ? XPACKRGB : gravlin::PACKRGB;
  RampRow* oldest = &kept_rows[0];
  for (RampRow& r : kept_rows) {
    if (r.stamp != 0 && r.width == width && r.skipped == skipped && r.count == count && r.bpp == bpp &&
        r.pack == pack && r.bits5 == gravlin::BITS5ADDR && r.bits6 == gravlin::BITS6ADDR &&
        std::memcmp(r.ramp, ramp, sizeof r.ramp) == 0) {
      r.stamp = ++row_clock;
      return r.bytes;
    }
    if (r.stamp < oldest->stamp) oldest = &r;
  }
  RampRow& r = *oldest;
  r.width = width, r.skipped = skipped, r.count = count, r.bpp = bpp, r.pack = pack, r.stamp = ++row_clock;
  r.bits5 = gravlin::BITS5ADDR, r.bits6 = gravlin::BITS6ADDR;
  std::memcpy(r.ramp, ramp, sizeof r.ramp);
  static std::vector<uint8_t> index;
  ramp_indices(width, skipped, count, index);
  r.bytes.resize(index.size() * static_cast<size_t>(bpp));
  // Neighbouring columns mostly share an entry: each run of one is packed once.
  int32_t packed = -1;
  uint32_t c = 0;
  for (size_t i = 0; i < index.size(); ++i) {
    if (index[i] != packed) {
      packed = index[i];
      const TRAMPENTRY& e = ramp[packed];
      c = PACKHOOKRGB(e.R, e.G, e.B);
    }
    std::memcpy(&r.bytes[i * static_cast<size_t>(bpp)], &c, static_cast<size_t>(bpp));
  }
  return r.bytes;
}

}  // namespace

void ADDLIGHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_rect(x1, y1, x2, y2, detail::clamp_amount(amount));
}

void SUBLIGHT(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_rect(x1, y1, x2, y2, -detail::clamp_amount(amount));
}

void ADDLIGHTH(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  if (amount == 0) return;
  light_hrun(x1, x2, y, detail::clamp_amount(amount));
}

void SUBLIGHTH(int32_t x1, int32_t x2, int32_t y, int32_t amount) {
  if (amount == 0) return;
  light_hrun(x1, x2, y, -detail::clamp_amount(amount));
}

void ADDLIGHTV(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_vrun(x, y1, y2, detail::clamp_amount(amount));
}

void SUBLIGHTV(int32_t x, int32_t y1, int32_t y2, int32_t amount) {
  if (amount == 0) return;
  light_vrun(x, y1, y2, -detail::clamp_amount(amount));
}

// Each column is clipped as its own call would be; the rows are the same
// for all. Until every column can be changed in place, they are done one by
// one.
void LIGHTVRUNS(int32_t x, int32_t step, int32_t y1, int32_t y2, std::span<const int32_t> changes) {
  constexpr size_t MOST = 8;  // well below the tables kept, so none a column holds is replaced
  int32_t r1 = y1, r2 = y2;
  bool together = changes.size() <= MOST;
  struct Column {
    int32_t x;
    std::optional<Lightener> lighten;
  };
  Column columns[MOST];
  size_t used = 0;
  for (size_t i = 0; together && i < changes.size(); ++i) {
    if (changes[i] == 0) continue;
    const int64_t at = int64_t{x} + static_cast<int64_t>(i) * step;
    if (at < INT32_MIN || at > INT32_MAX) continue;  // beyond every target
    int32_t cx = static_cast<int32_t>(at), cy1 = y1, cy2 = y2, cxx = cx;
    if (!detail::clip_to_window(cx, cy1, cxx, cy2)) continue;
    r1 = cy1, r2 = cy2;  // the same for every column
    Column& c = columns[used++];
    c.x = cx;
    c.lighten.emplace(detail::clamp_amount(changes[i]), int64_t{r2} - r1 + 1);
    together = c.lighten->way != Lightener::Way::BUFFERS;
  }
  if (!together) {
    for (size_t i = 0; i < changes.size(); ++i)
      if (const int64_t at = int64_t{x} + static_cast<int64_t>(i) * step;
          changes[i] != 0 && at >= INT32_MIN && at <= INT32_MAX)
        light_vrun(static_cast<int32_t>(at), y1, y2, detail::clamp_amount(changes[i]));
    return;
  }
  if (used == 0) return;
  const ptrdiff_t bpp = gravlin::BYTESPERPIXEL;
  uint8_t* const* rows = gravlin::VERTICAL_BUFFER;
  auto all = [&](auto test) {
    for (size_t i = 0; i < used; ++i)
      if (!test(*columns[i].lighten)) return false;
    return true;
  };
  ptrdiff_t offsets[MOST];
  for (size_t i = 0; i < used; ++i) offsets[i] = columns[i].x * bpp;
  if (all([](const Lightener& l) { return l.way == Lightener::Way::BYTES && l.bytes == 4; })) {
    for (int32_t y = r1; y <= r2; ++y)
      for (size_t i = 0; i < used; ++i) columns[i].lighten->saturate_word(rows[y] + offsets[i]);
  } else if (all([](const Lightener& l) { return l.pixels16 != nullptr; })) {
    const uint16_t* tables[MOST];
    for (size_t i = 0; i < used; ++i) tables[i] = columns[i].lighten->pixels16;
    for (int32_t y = r1; y <= r2; ++y)
      for (size_t i = 0; i < used; ++i) {
        uint8_t* q = rows[y] + offsets[i];
        uint16_t v;
        std::memcpy(&v, q, 2);
        v = tables[i][v];
        std::memcpy(q, &v, 2);
      }
  } else {
    for (int32_t y = r1; y <= r2; ++y)
      for (size_t i = 0; i < used; ++i) columns[i].lighten->each(1, [&](int32_t) { return rows[y] + offsets[i]; });
  }
  gravlin::DITHERX = columns[used - 1].x;  // as the last column's own call leaves it
}

// The corners lie on a row and a column, so they change twice.
void ADDLIGHTREC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  ADDLIGHTH(x1, x2, y1, amount);
  ADDLIGHTH(x1, x2, y2, amount);
  ADDLIGHTV(x1, y1, y2, amount);
  ADDLIGHTV(x2, y1, y2, amount);
}

void SUBLIGHTREC(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t amount) {
  SUBLIGHTH(x1, x2, y1, amount);
  SUBLIGHTH(x1, x2, y2, amount);
  SUBLIGHTV(x1, y1, y2, amount);
  SUBLIGHTV(x2, y1, y2, amount);
}

// Packed with the library's PACKRGB, not the hook.
void LIGHTENPIXEL(int32_t x, int32_t y, int32_t amount) {
  if (amount == 0) return;
  int32_t x2 = x, y2 = y;
  if (!detail::clip_to_window(x, y, x2, y2)) return;
  const uint8_t* table = lighten_row(detail::clamp_amount(amount));
  uint8_t r, g, b;
  gravlin::UNPACKRGB(gravlin::GETPIXEL(x, y), r, g, b);
  gravlin::PUTPIXELCLIP(x, y, gravlin::PACKRGB(table[r * LIGHTENROW], table[g * LIGHTENROW], table[b * LIGHTENROW]));
}

// Unclipped by the clip window, but kept inside the drawing target. FROM1 is
// tested first.
void CHANGECOLOR(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t from1, uint32_t to1, uint32_t from2,
                 uint32_t to2) {
  int32_t left = x1, top = y1, right = x2, bottom = y2;
  if (!detail::clip_to_target(left, top, right, bottom)) return;
  switch (gravlin::BYTESPERPIXEL) {
    case 1: change_colours<1>(left, top, right, bottom, from1, to1, from2, to2); break;
    case 2: change_colours<2>(left, top, right, bottom, from1, to1, from2, to2); break;
    case 3: change_colours<3>(left, top, right, bottom, from1, to1, from2, to2); break;
    default: change_colours<4>(left, top, right, bottom, from1, to1, from2, to2); break;
  }
}

// Single-precision running values, stored rounded: entry 255 stays one step
// short of the end colour.
void DRAWRAMPCACHE(int32_t n, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2) {
  if (n < 1 || n > RAMPCOUNT) return;
  const float dr = static_cast<float>(r2 - r1) / 256.0f, dg = static_cast<float>(g2 - g1) / 256.0f,
              db = static_cast<float>(b2 - b1) / 256.0f;
  float r = r1, g = g1, b = b1;
  for (TRAMPENTRY& e : RAMP[n - 1]) {
    e.R = static_cast<uint8_t>(round_even(r));
    e.G = static_cast<uint8_t>(round_even(g));
    e.B = static_cast<uint8_t>(round_even(b));
    r += dr;
    g += dg;
    b += db;
  }
}

namespace {

// Column x takes ramp entry round(i * 255 / width) for its offset i, summed
// in single precision; kept inside the target, and inside the clip window
// when asked. Columns cut off still advance the position, so the gradient
// stays put.
void draw_ramp(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n, bool clipped) {
  if (x2 < x1 || n < 1 || n > RAMPCOUNT) return;
  const int64_t width = int64_t{x2} - x1 + 1;
  int32_t left = x1, top = y1, right = x2, bottom = y2;
  if (clipped ? !detail::clip_to_window(left, top, right, bottom) : !detail::clip_to_target(left, top, right, bottom))
    return;
  const TRAMPENTRY* ramp = RAMP[n - 1];
  const int64_t skipped = int64_t{left} - x1;
  const int32_t count = right - left + 1;

  if (plain_packer()) {  // one packed row, copied down
    const std::vector<uint8_t>& row = packed_ramp_row(ramp, width, skipped, count);
    for (int32_t y = top; y <= bottom; ++y) std::memcpy(detail::pixel_address(left, y), row.data(), row.size());
    gravlin::DITHERX = right, gravlin::DITHERY = bottom;  // where the pixel loop below would leave them
    return;
  }
  // A packing hook may dither: each pixel is packed at its own position.
  static std::vector<uint8_t> index;  // kept between calls: no allocation per ramp
  ramp_indices(width, skipped, count, index);
  for (int32_t y = top; y <= bottom; ++y) {
    gravlin::DITHERY = y;
    for (int32_t x = left; x <= right; ++x) {
      gravlin::DITHERX = x;
      const TRAMPENTRY& e = ramp[index[static_cast<size_t>(x - left)]];
      gravlin::PUTPIXEL(x, y, PACKHOOKRGB(e.R, e.G, e.B));
    }
  }
}

}  // namespace

void DRAWRAMP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) { draw_ramp(x1, y1, x2, y2, n, false); }
void DRAWRAMPCLIP(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) { draw_ramp(x1, y1, x2, y2, n, true); }

}  // namespace desktop

// The font table and its loader. A font file is outside input: every size,
// offset and metric is checked against the file before the table changes.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "desktop/desktop.h"

namespace desktop {

TFONTREC FONT[FONTCOUNT];
int32_t ACTIVEFONT;

namespace {

// Byte offsets inside one font record of the file layout.
constexpr int32_t GLYPHDATAFIELD = GLYPHCOUNT * GLYPHRECORDBYTES;  // 7168, 4 bytes, ignored
constexpr int32_t GLYPHDATASIZEFIELD = GLYPHDATAFIELD + 4;
constexpr int32_t RESERVEDFIELD = GLYPHDATASIZEFIELD + 4;
static_assert(RESERVEDFIELD + FONTRESERVEDBYTES == FONTRECORDBYTES);

// Every block the file loader allocated; the table points into the latest nine.
std::vector<void*>& loaded_blocks() {
  static std::vector<void*> blocks;
  return blocks;
}

// The table being read, committed to FONT only once the whole file passed.
TFONTREC staged[FONTCOUNT];

int32_t get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Reads the 73728-byte table field by field; GLYPHDATA is left nil.
void parse_table(const uint8_t* table, TFONTREC (&fonts)[FONTCOUNT]) {
  for (int32_t i = 0; i < FONTCOUNT; ++i) {
    const uint8_t* rec = table + i * FONTRECORDBYTES;
    TFONTREC& f = fonts[i];
    for (int32_t g = 0; g < GLYPHCOUNT; ++g) {
      const uint8_t* p = rec + g * GLYPHRECORDBYTES;
      TGLYPHREC& glyph = f.GLYPHS[g];
      glyph.WIDTH = get32(p);
      glyph.HEIGHT = get32(p + 4);
      glyph.DATAOFFSET = get32(p + 8);
      glyph.ADVANCE = get32(p + 12);
      glyph.XOFFSET = get32(p + 16);
      glyph.YOFFSET = get32(p + 20);
      glyph.RESERVED[0] = get32(p + 24);
      glyph.RESERVED[1] = get32(p + 28);
    }
    f.GLYPHDATA = nullptr;
    f.GLYPHDATASIZE = get32(rec + GLYPHDATASIZEFIELD);
    std::memcpy(f.RESERVED, rec + RESERVEDFIELD, FONTRESERVEDBYTES);
  }
}

bool metric_in_range(int32_t v) { return v >= -GLYPHMETRICLIMIT && v <= GLYPHMETRICLIMIT; }

// Sizes non-negative, every glyph image inside the font's data, metrics small
// enough that the text routines' pen arithmetic cannot overflow.
bool valid_font(const TFONTREC& f) {
  if (f.GLYPHDATASIZE < 0) return false;
  for (const TGLYPHREC& g : f.GLYPHS) {
    if (g.WIDTH < 0 || g.HEIGHT < 0 || g.DATAOFFSET < 0) return false;
    const int64_t end = int64_t{g.DATAOFFSET} + int64_t{g.WIDTH} * int64_t{g.HEIGHT};
    if (end > f.GLYPHDATASIZE) return false;
    if (!metric_in_range(g.ADVANCE) || !metric_in_range(g.XOFFSET) || !metric_in_range(g.YOFFSET)) return false;
  }
  return true;
}

// The total of the nine data sizes, or -1 when a font is invalid.
int64_t valid_data_total(const TFONTREC (&fonts)[FONTCOUNT]) {
  int64_t total = 0;
  for (const TFONTREC& f : fonts) {
    if (!valid_font(f)) return -1;
    total += f.GLYPHDATASIZE;
  }
  return total;
}

void commit(const TFONTREC (&fonts)[FONTCOUNT]) {
  std::memcpy(FONT, fonts, sizeof FONT);
  ACTIVEFONT = 0;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Bytes in the file, or -1 when it cannot be measured.
int64_t file_length(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long n = std::ftell(f);
  if (n < 0 || std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return n;
}

bool read_exactly(std::FILE* f, void* target, int64_t count) {
  if (count == 0) return true;
  return std::fread(target, 1, static_cast<size_t>(count), f) == static_cast<size_t>(count);
}

// Reads the nine data blocks into new heap blocks; on failure none is kept.
bool read_glyph_data(std::FILE* f, TFONTREC (&fonts)[FONTCOUNT], void* (&blocks)[FONTCOUNT]) {
  for (int32_t i = 0; i < FONTCOUNT; ++i) {
    blocks[i] = nullptr;
    os::HEAPALLOC(blocks[i], fonts[i].GLYPHDATASIZE);
    if (!read_exactly(f, blocks[i], fonts[i].GLYPHDATASIZE)) {
      for (int32_t j = 0; j <= i; ++j) os::HEAPFREE(blocks[j]);
      return false;
    }
    fonts[i].GLYPHDATA = static_cast<const uint8_t*>(blocks[i]);
  }
  return true;
}

}  // namespace

bool CACHETRUETYPEFONT(const SHORTSTRING& name) {
  ACTIVEFONT = 0;
  const File f(std::fopen(name.c_str(), "rb"));
  if (!f) return false;
  const int64_t length = file_length(f.get());
  if (length < FONTTABLEBYTES) return false;

  std::vector<uint8_t> table(FONTTABLEBYTES);
  if (!read_exactly(f.get(), table.data(), FONTTABLEBYTES)) return false;
  parse_table(table.data(), staged);
  const int64_t total = valid_data_total(staged);
  if (total < 0 || total > length - FONTTABLEBYTES) return false;

  void* blocks[FONTCOUNT];
  if (!read_glyph_data(f.get(), staged, blocks)) return false;
  for (void* b : blocks)
    if (b) loaded_blocks().push_back(b);
  commit(staged);
  return true;
}

bool CACHETRUETYPEFONT(const void* image) {
  ACTIVEFONT = 0;
  const auto* bytes = static_cast<const uint8_t*>(image);
  parse_table(bytes, staged);
  if (valid_data_total(staged) < 0) return false;
  const uint8_t* p = bytes + FONTTABLEBYTES;
  for (TFONTREC& f : staged) {
    f.GLYPHDATA = p;
    p += f.GLYPHDATASIZE;
  }
  commit(staged);
  return true;
}

void RELEASEFONTCACHE() {
  for (void*& b : loaded_blocks()) os::HEAPFREE(b);
  loaded_blocks().clear();
  std::memset(FONT, 0, sizeof FONT);
  ACTIVEFONT = 0;
}

}  // namespace desktop

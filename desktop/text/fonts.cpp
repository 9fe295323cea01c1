// The font table and its loader. A font file is outside input: every size,
// offset, metric and code point is checked against the file before the table
// changes.
//
// A font file may carry glyphs beyond codes 32..255: font 0's record trailer
// then holds a mark and the byte count of an extension that follows the nine
// glyph data blocks. For each font in turn it lists a 32-bit glyph count and
// that many glyphs (code point and six metrics), codes ascending above 255;
// their images lie in the same font's glyph data. A loader that knows nothing
// of it reads such a file as a font of codes 32..255.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/text/glyphmap.h"

namespace desktop {

TFONTREC FONT[FONTCOUNT];
int32_t ACTIVEFONT;

namespace detail {

GlyphMap EXTRAGLYPHS[FONTCOUNT];
uint32_t FONTGENERATION = 1;

uint32_t font_generation() { return FONTGENERATION; }

void GlyphMap::assign(const std::vector<uint32_t>& codes, std::vector<TGLYPHREC> glyphs) {
  clear();
  glyphs_ = std::move(glyphs);
  if (glyphs_.empty()) return;
  direct_.assign(DIRECT, 0);
  page_of_.assign(PAGES, 0);
  for (size_t i = 0; i < codes.size(); ++i) {
    const auto slot = static_cast<uint16_t>(i + 1);
    if (codes[i] < DIRECT) {
      direct_[codes[i]] = slot;
      continue;
    }
    const uint32_t page = codes[i] >> 8;
    if (page_of_[page] == 0) {
      pages_.emplace_back();
      pages_.back().fill(0);
      page_of_[page] = static_cast<uint16_t>(pages_.size());
    }
    pages_[page_of_[page] - 1u][codes[i] & 0xFF] = slot;
  }
  const TGLYPHREC* replacement = find(os::UTF8REPLACEMENT);
  if (!replacement) return;
  advances_.resize(ADVANCEEND - ADVANCEFIRST);
  for (uint32_t code = ADVANCEFIRST; code < ADVANCEEND; ++code) {
    const TGLYPHREC* g = find(code);
    advances_[code - ADVANCEFIRST] = os::UTF8ISCOMBINING(code) ? 0 : (g ? g : replacement)->ADVANCE;
  }
}

}  // namespace detail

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
bool valid_glyph(const TGLYPHREC& g, int32_t datasize) {
  if (g.WIDTH < 0 || g.HEIGHT < 0 || g.DATAOFFSET < 0) return false;
  const int64_t end = int64_t{g.DATAOFFSET} + int64_t{g.WIDTH} * int64_t{g.HEIGHT};
  if (end > datasize) return false;
  return metric_in_range(g.ADVANCE) && metric_in_range(g.XOFFSET) && metric_in_range(g.YOFFSET);
}

bool valid_font(const TFONTREC& f) {
  if (f.GLYPHDATASIZE < 0) return false;
  for (const TGLYPHREC& g : f.GLYPHS)
    if (!valid_glyph(g, f.GLYPHDATASIZE)) return false;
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

// ------------------------------------------------------------ extension

struct Extension {
  std::vector<uint32_t> codes[FONTCOUNT];
  std::vector<TGLYPHREC> glyphs[FONTCOUNT];
};

// The byte count of the extension the table announces, 0 for none, -1 for an
// announcement that cannot be right.
int64_t announced_extension(const uint8_t* table) {
  const uint8_t* trailer = table + RESERVEDFIELD;
  if (std::memcmp(trailer + detail::EXTENSIONMARKFIELD, detail::EXTENSIONMARK, sizeof detail::EXTENSIONMARK) != 0)
    return 0;
  const int32_t size = get32(trailer + detail::EXTENSIONSIZEFIELD);
  return size >= 4 * FONTCOUNT ? size : -1;
}

bool valid_code(uint32_t code, uint32_t previous) {
  return code > previous && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

// Reads the extension's size bytes; false unless every count, code point and
// glyph is sound and the lists fill it exactly.
bool parse_extension(const uint8_t* bytes, int64_t size, const TFONTREC (&fonts)[FONTCOUNT], Extension& out) {
  int64_t at = 0;
  for (int32_t f = 0; f < FONTCOUNT; ++f) {
    if (size - at < 4) return false;
    const int32_t count = get32(bytes + at);
    at += 4;
    if (count < 0 || count > detail::EXTENSIONGLYPHS || size - at < int64_t{count} * detail::EXTENSIONGLYPHBYTES)
      return false;
    uint32_t previous = 0xFF;
    out.codes[f].reserve(static_cast<size_t>(count));
    out.glyphs[f].reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k, at += detail::EXTENSIONGLYPHBYTES) {
      const uint8_t* p = bytes + at;
      const auto code = static_cast<uint32_t>(get32(p));
      if (!valid_code(code, previous)) return false;
      previous = code;
      TGLYPHREC g{};
      g.WIDTH = get32(p + 4);
      g.HEIGHT = get32(p + 8);
      g.DATAOFFSET = get32(p + 12);
      g.ADVANCE = get32(p + 16);
      g.XOFFSET = get32(p + 20);
      g.YOFFSET = get32(p + 24);
      g.RESERVED[0] = static_cast<int32_t>(code);
      if (!valid_glyph(g, fonts[f].GLYPHDATASIZE)) return false;
      out.codes[f].push_back(code);
      out.glyphs[f].push_back(g);
    }
  }
  return at == size;
}

void commit(const TFONTREC (&fonts)[FONTCOUNT], Extension* extension) {
  std::memcpy(FONT, fonts, sizeof FONT);
  ++detail::FONTGENERATION;
  for (int32_t f = 0; f < FONTCOUNT; ++f) {
    if (extension)
      detail::EXTRAGLYPHS[f].assign(extension->codes[f], std::move(extension->glyphs[f]));
    else
      detail::EXTRAGLYPHS[f].clear();
  }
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
  const int64_t extension_size = announced_extension(table.data());
  if (extension_size < 0 || extension_size > length - FONTTABLEBYTES - total) return false;

  void* blocks[FONTCOUNT];
  if (!read_glyph_data(f.get(), staged, blocks)) return false;
  auto release = [&] {
    for (void*& b : blocks) os::HEAPFREE(b);
  };
  Extension extension;
  if (extension_size > 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(extension_size));
    if (!read_exactly(f.get(), bytes.data(), extension_size) ||
        !parse_extension(bytes.data(), extension_size, staged, extension)) {
      release();
      return false;
    }
  }
  for (void* b : blocks)
    if (b) loaded_blocks().push_back(b);
  commit(staged, &extension);
  return true;
}

namespace {

// The memory forms; size -1 when the caller gave none, the image then being
// trusted to hold what its table says.
bool cache_image(const void* image, int64_t size) {
  ACTIVEFONT = 0;
  if (size >= 0 && size < FONTTABLEBYTES) return false;
  const auto* bytes = static_cast<const uint8_t*>(image);
  parse_table(bytes, staged);
  const int64_t total = valid_data_total(staged);
  if (total < 0 || (size >= 0 && total > size - FONTTABLEBYTES)) return false;
  const int64_t extension_size = announced_extension(bytes);
  if (extension_size < 0 || (size >= 0 && extension_size > size - FONTTABLEBYTES - total)) return false;
  Extension extension;
  if (extension_size > 0 &&
      !parse_extension(bytes + FONTTABLEBYTES + total, extension_size, staged, extension))
    return false;
  const uint8_t* p = bytes + FONTTABLEBYTES;
  for (TFONTREC& f : staged) {
    f.GLYPHDATA = p;
    p += f.GLYPHDATASIZE;
  }
  commit(staged, &extension);
  return true;
}

}  // namespace

bool CACHETRUETYPEFONT(const void* image) { return cache_image(image, -1); }

bool CACHETRUETYPEFONT(const void* image, size_t size) {
  return cache_image(image, size > static_cast<size_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(size));
}

void RELEASEFONTCACHE() {
  for (void*& b : loaded_blocks()) os::HEAPFREE(b);
  loaded_blocks().clear();
  std::memset(FONT, 0, sizeof FONT);
  for (detail::GlyphMap& m : detail::EXTRAGLYPHS) m.clear();
  ++detail::FONTGENERATION;
  ACTIVEFONT = 0;
}

}  // namespace desktop

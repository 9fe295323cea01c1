// mkfont: renders nine outline fonts into a font file for the toolkit's text
// routines (the table of nine font records followed by their glyph images,
// then the glyphs beyond code 255 by code point). The same input fonts and
// sizes always give the same bytes.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kFonts = 9;
constexpr int kGlyphs = 224;        // character codes 32 .. 255
constexpr int kFirstCode = 32;
constexpr int kRecordBytes = 8192;  // one font record in the file
constexpr int kReferenceRow = 9;    // glyph row r lands on y + 9 + YOFFSET + r
constexpr int kNameBytes = 64;      // face name kept in the record's trailing bytes
// The further glyphs: a mark and a byte count in font 0's trailing bytes,
// then per font a count and (code, width, height, offset, advance, x offset,
// y offset) per glyph after the nine data blocks.
constexpr int kTrailerStart = 8192 - 1016;  // the record's trailing bytes
constexpr int kExtensionMark = 1000, kExtensionSize = 1008;
constexpr char kMark[8] = {'M', 'V', 'F', 'N', 'T', 'U', 'C', '1'};

// The blocks beyond Latin-1 the font carries, wherever the face has glyphs.
struct Block {
  uint32_t first, last;
};
constexpr Block kBlocks[] = {
    {0x0100, 0x017F},  // Latin Extended-A
    {0x0180, 0x024F},  // Latin Extended-B
    {0x0250, 0x02AF},  // IPA Extensions
    {0x02B0, 0x02FF},  // Spacing Modifier Letters
    {0x0300, 0x036F},  // Combining Diacritical Marks
    {0x0370, 0x03FF},  // Greek and Coptic
    {0x0400, 0x04FF},  // Cyrillic
    {0x0500, 0x052F},  // Cyrillic Supplement
    {0x1E00, 0x1EFF},  // Latin Extended Additional
    {0x2000, 0x206F},  // General Punctuation
    {0x2070, 0x209F},  // Superscripts and Subscripts
    {0x20A0, 0x20CF},  // Currency Symbols
    {0x2100, 0x214F},  // Letterlike Symbols
    {0x2150, 0x218F},  // Number Forms
    {0x2190, 0x21FF},  // Arrows
    {0x2200, 0x22FF},  // Mathematical Operators
    {0x2500, 0x257F},  // Box Drawing
    {0x2580, 0x259F},  // Block Elements
    {0x25A0, 0x25FF},  // Geometric Shapes
    {0xFFFD, 0xFFFD},  // the replacement character, drawn for what the font lacks
};
// The heading fonts (4 to 8) are large: they carry the alphabets and the
// punctuation a heading holds, which keeps the file small enough to load at
// once (and to send with a web page).
constexpr Block kHeadingBlocks[] = {
    {0x0100, 0x017F},  // Latin Extended-A
    {0x0300, 0x036F},  // Combining Diacritical Marks
    {0x0386, 0x03CE},  // the Greek alphabet
    {0x0400, 0x045F},  // the Cyrillic alphabet
    {0x2013, 0x2014},  // dashes
    {0x2018, 0x201E},  // quotes
    {0x2022, 0x2022},  // bullet
    {0x2026, 0x2026},  // ellipsis
    {0x20AC, 0x20AC},  // euro
    {0x2190, 0x2193},  // the four arrows
    {0xFFFD, 0xFFFD},
};
constexpr int kTextFonts = 4;  // fonts 0 to 3 carry every block
constexpr Block kReplacementOnly[] = {{0xFFFD, 0xFFFD}};

constexpr const char* kUsage =
    "usage: mkfont [--latin1 | --small] OUTPUT FONT:PIXELS x 9\n"
    "\n"
    "Renders nine outline fonts (any format FreeType reads) at the given pixel\n"
    "sizes into OUTPUT, a font file for CACHETRUETYPEFONT: character codes 32 to\n"
    "255 as ISO 8859-1 in the font table, anti-aliased coverage bytes, light\n"
    "hinting. Codes with no printable character get an empty glyph as wide as\n"
    "the space. Then, unless --latin1 asks for the table alone, the code points\n"
    "the faces have of Latin Extended-A and -B, IPA, spacing modifiers,\n"
    "combining marks, Greek, Cyrillic and its supplement, Latin Extended\n"
    "Additional, general punctuation, super- and subscripts, currency,\n"
    "letterlike symbols, number forms, arrows, mathematical operators, box\n"
    "drawing, block elements, geometric shapes and U+FFFD in fonts 0 to 3;\n"
    "Latin Extended-A, combining marks, Greek, Cyrillic, general punctuation,\n"
    "currency, the four arrows and U+FFFD in the heading fonts 4 to 8. --small gives the text\n"
    "fonts the heading fonts' blocks and the heading fonts U+FFFD alone.\n"
    "\n"
    "The toolkit's roles of the nine fonts:\n"
    "  0  regular text, fitting the 15-pixel line pitch\n"
    "  1  bold text of the same size\n"
    "  2  small text\n"
    "  3  monospaced text\n"
    "  4-8  headings, growing in size\n"
    "\n"
    "Text drawn at y puts the bottom of the baseline row at y + 9 for fonts up\n"
    "to the line pitch; taller fonts move their baseline down so that capitals\n"
    "start at row y.\n"
    "\n"
    "The build's movra.fnt:\n"
    "  mkfont movra.fnt \\\n"
    "    DejaVuSansCondensed.ttf:12 DejaVuSansCondensed-Bold.ttf:12 \\\n"
    "    DejaVuSansCondensed.ttf:10 DejaVuSansMono.ttf:12 DejaVuSans.ttf:16 \\\n"
    "    DejaVuSans-Bold.ttf:18 \\\n"
    "    DejaVuSans-Bold.ttf:22 DejaVuSans-Bold.ttf:28 DejaVuSans-Bold.ttf:36\n";

struct Glyph {
  int32_t width = 0, height = 0, offset = 0, advance = 0, xoffset = 0, yoffset = 0, code = 0;
};

struct Font {
  std::array<Glyph, kGlyphs> glyphs;
  std::vector<Glyph> extra;  // by ascending code, codes above 255
  std::vector<uint8_t> data;
  int32_t pixels = 0, baseline = 0, lineheight = 0;
  std::string name;
};

struct FaceRequest {
  std::string path;
  int pixels = 0;
};

struct LibraryCloser {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceCloser {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "mkfont: %s\n", message.c_str());
  std::exit(1);
}

bool parse_request(std::string_view arg, FaceRequest& request) {
  const size_t colon = arg.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view number = arg.substr(colon + 1);
  int pixels = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), pixels);
  if (error != std::errc() || end != number.data() + number.size() || pixels < 4 || pixels > 255) return false;
  request.path = std::string(arg.substr(0, colon));
  request.pixels = pixels;
  return true;
}

// Latin-1 codes with no printable character: the C0 range is below 32, this
// is DEL and the C1 controls.
bool printable(int code) { return code < 127 || code > 159; }

// Rows of a glyph above its baseline: its outline's top, hinted.
int rows_above_baseline(FT_Face face, FT_ULong code) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) return 0;
  return face->glyph->bitmap.rows > 0 ? face->glyph->bitmap_top : 0;
}

// The baseline row below y: fonts that fit the line pitch share row 9; taller
// ones put the tops of their capitals and ascenders at row y.
int32_t baseline_row(FT_Face face) {
  int top = 0;
  for (const FT_ULong code : {'H', 'E', 'b', 'd', 'l'}) top = std::max(top, rows_above_baseline(face, code));
  return std::max(kReferenceRow, top - 1);
}

bool latin1_only = false;
// --small: the text fonts carry only the heading fonts' blocks, the heading
// fonts only U+FFFD (a font to send with a web page).
bool small = false;

// Renders glyph `index` of the face into g, its image appended to the font's
// data; false when FreeType cannot load it.
bool render_glyph(FT_Face face, FT_UInt index, const FaceRequest& request, Font& font, Glyph& g) {
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  g.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return true;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.num_grays != 256) fail("unexpected bitmap format in " + request.path);
  g.width = static_cast<int32_t>(bm.width);
  g.height = static_cast<int32_t>(bm.rows);
  g.xoffset = slot->bitmap_left;
  // The top image row sits bitmap_top rows above the baseline, whose last
  // ink row is y + baseline.
  g.yoffset = font.baseline - kReferenceRow + 1 - slot->bitmap_top;
  for (unsigned r = 0; r < bm.rows; ++r) {
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    font.data.insert(font.data.end(), row, row + bm.width);
  }
  return true;
}

Font render(FT_Library library, const FaceRequest& request, bool heading) {
  FT_Face raw = nullptr;
  if (FT_New_Face(library, request.path.c_str(), 0, &raw) != 0) fail("cannot read font " + request.path);
  const FacePtr face(raw);
  if (FT_Set_Pixel_Sizes(raw, 0, static_cast<FT_UInt>(request.pixels)) != 0)
    fail("cannot size " + request.path + " to " + std::to_string(request.pixels) + " pixels");

  Font font;
  font.pixels = request.pixels;
  font.baseline = baseline_row(raw);
  font.lineheight = static_cast<int32_t>((raw->size->metrics.height + 32) >> 6);
  font.name = std::string(raw->family_name ? raw->family_name : "") + " " + (raw->style_name ? raw->style_name : "");

  int32_t space = 0;
  for (int i = 0; i < kGlyphs; ++i) {
    const int code = kFirstCode + i;
    Glyph& g = font.glyphs[i];
    g.code = code;
    g.offset = static_cast<int32_t>(font.data.size());
    const FT_UInt index = printable(code) ? FT_Get_Char_Index(raw, static_cast<FT_ULong>(code)) : 0;
    if (index == 0 || !render_glyph(raw, index, request, font, g)) g.advance = space;  // keeps words apart
    if (code == ' ') space = g.advance;
  }
  if (!latin1_only) {
    const std::span<const Block> blocks = small ? (heading ? std::span<const Block>(kReplacementOnly)
                                                           : std::span<const Block>(kHeadingBlocks))
                                          : heading ? std::span<const Block>(kHeadingBlocks)
                                                    : std::span<const Block>(kBlocks);
    for (const Block& block : blocks)
      for (uint32_t code = block.first; code <= block.last; ++code) {
        const FT_UInt index = FT_Get_Char_Index(raw, code);
        if (index == 0) continue;
        Glyph g;
        g.code = static_cast<int32_t>(code);
        g.offset = static_cast<int32_t>(font.data.size());
        if (render_glyph(raw, index, request, font, g)) font.extra.push_back(g);
      }
  }
  return font;
}

void put32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// One record, field by field: 224 glyph records of eight values, the 4-byte
// glyph data field (always 0 in a file), the data size, and the trailing bytes
// (pixel size, baseline row, line height, face name; the rest zero).
void put_record(std::vector<uint8_t>& out, const Font& font) {
  const size_t start = out.size();
  for (const Glyph& g : font.glyphs) {
    for (const int32_t v : {g.width, g.height, g.offset, g.advance, g.xoffset, g.yoffset, g.code, 0}) put32(out, v);
  }
  put32(out, 0);
  put32(out, static_cast<int32_t>(font.data.size()));
  put32(out, font.pixels);
  put32(out, font.baseline);
  put32(out, font.lineheight);
  char name[kNameBytes] = {};
  std::strncpy(name, font.name.c_str(), kNameBytes - 1);
  out.insert(out.end(), name, name + kNameBytes);
  out.resize(start + kRecordBytes, 0);
}

// The extension: per font its glyph count and glyphs.
std::vector<uint8_t> extension(const std::vector<Font>& fonts) {
  std::vector<uint8_t> out;
  for (const Font& font : fonts) {
    put32(out, static_cast<int32_t>(font.extra.size()));
    for (const Glyph& g : font.extra)
      for (const int32_t v : {g.code, g.width, g.height, g.offset, g.advance, g.xoffset, g.yoffset}) put32(out, v);
  }
  return out;
}

void put32_at(std::vector<uint8_t>& out, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out[at + static_cast<size_t>(shift / 8)] = static_cast<uint8_t>(u >> shift);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  for (; argc > 1 && (std::strcmp(argv[1], "--latin1") == 0 || std::strcmp(argv[1], "--small") == 0); --argc, ++argv)
    (std::strcmp(argv[1], "--latin1") == 0 ? latin1_only : small) = true;
  if (argc != 2 + kFonts) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<FaceRequest> requests(kFonts);
  for (int i = 0; i < kFonts; ++i) {
    if (!parse_request(argv[2 + i], requests[i])) {
      std::fprintf(stderr, "mkfont: '%s' is not FONT:PIXELS (4 to 255 pixels)\n\n%s", argv[2 + i], kUsage);
      return 2;
    }
  }

  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) fail("cannot start FreeType");
  const LibraryPtr library(raw);

  std::vector<Font> fonts;
  for (size_t i = 0; i < requests.size(); ++i) fonts.push_back(render(raw, requests[i], i >= kTextFonts));

  std::vector<uint8_t> out;
  for (const Font& font : fonts) put_record(out, font);
  for (const Font& font : fonts) {
    if (font.data.size() > static_cast<size_t>(INT32_MAX)) fail("glyph images too large");
    out.insert(out.end(), font.data.begin(), font.data.end());
  }
  if (!latin1_only) {
    const std::vector<uint8_t> more = extension(fonts);
    std::memcpy(out.data() + kTrailerStart + kExtensionMark, kMark, sizeof kMark);
    put32_at(out, kTrailerStart + kExtensionSize, static_cast<int32_t>(more.size()));
    out.insert(out.end(), more.begin(), more.end());
  }

  // Written beside the target and renamed, so a failed run leaves no half file.
  const std::string target = argv[1];
  const std::string partial = target + ".part";
  std::FILE* f = std::fopen(partial.c_str(), "wb");
  if (!f) fail("cannot write " + partial);
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || std::rename(partial.c_str(), target.c_str()) != 0) {
    std::remove(partial.c_str());
    fail("cannot write " + target);
  }
  return 0;
}

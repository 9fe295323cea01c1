// The font table: loading files and memory images, refusing damaged ones, and
// the font file the build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "desktop/desktop.h"
#include "tests/desktop/font_image.h"

namespace {

using namespace fontimage;
using desktop::FONT;

// Two small fonts (0 and 8) with known glyphs; the rest empty.
std::vector<uint8_t> small_image() {
  // Fonts left out of the assignments below stay empty, so they add a record to the table but no
  // bytes to the image data.
  std::vector<Font> fonts(desktop::FONTCOUNT);
  // The values are width, height, advance, x offset, y offset and then width * height pixel bytes.
  // 'A' has 2 * 2 = 4 bytes, so 'b' starts at offset 4 and font 0 holds 4 + 3 = 7 bytes.
  fonts[0].glyphs['A'] = {2, 2, 5, 1, -3, {1, 2, 3, 4}};
  fonts[0].glyphs['b'] = {1, 3, 4, 0, -4, {9, 8, 7}};
  fonts[8].glyphs[255] = {3, 1, 6, -1, 2, {255, 128, 1}};
  return build(fonts);
}

class FontCache : public ::testing::Test {
 protected:
  // The table is global, so without this a test's fonts would still be loaded in the next one. The
  // locals of the test body are gone by now, and after a memory-form load the table still points
  // into such an image.
  void TearDown() override { desktop::RELEASEFONTCACHE(); }
  ScratchFolder scratch;
};

TEST_F(FontCache, ReadsEveryFieldAndIgnoresTheStoredDataField) {
  std::vector<uint8_t> image = small_image();
  // The loader has to set GLYPHDATA from where the data block really lies. If it kept this stored
  // value, the comparison of the pixel bytes below would read from a meaningless address.
  put32(image, kDataField(0), 0x12345678);  // a 32-bit address from elsewhere
  // Field numbers count the 32-bit values of a glyph record: 0 width, 1 height, 2 data offset, 3
  // advance, 4 and 5 the x and y offsets, 6 and 7 the reserved pair. The loader carries the
  // reserved pair through unchanged.
  put32(image, kGlyphField(0, 'A', 6), 77);
  put32(image, kGlyphField(0, 'A', 7), -5);
  image[kReservedField(3) + 1015] = 0xAB;
  // Starts away from 0, so that the reset done by the load can be seen.
  desktop::ACTIVEFONT = 4;
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(scratch.write("f.fnt", image)));
  EXPECT_EQ(desktop::ACTIVEFONT, 0);

  // Records start at code 32, so a code's index is the code minus 32: 'A' is 65 and sits at 33.
  const desktop::TGLYPHREC& a = FONT[0].GLYPHS['A' - 32];
  EXPECT_EQ(a.WIDTH, 2);
  EXPECT_EQ(a.HEIGHT, 2);
  EXPECT_EQ(a.DATAOFFSET, 0);
  EXPECT_EQ(a.ADVANCE, 5);
  EXPECT_EQ(a.XOFFSET, 1);
  EXPECT_EQ(a.YOFFSET, -3);
  EXPECT_EQ(a.RESERVED[0], 77);
  EXPECT_EQ(a.RESERVED[1], -5);
  EXPECT_EQ(FONT[0].GLYPHS['b' - 32].DATAOFFSET, 4);
  EXPECT_EQ(FONT[0].GLYPHDATASIZE, 7);
  EXPECT_EQ(FONT[8].GLYPHDATASIZE, 3);
  EXPECT_EQ(FONT[8].GLYPHS[255 - 32].XOFFSET, -1);
  EXPECT_EQ(FONT[3].RESERVED[1015], 0xAB);
  // Stops the test here on null, because the next lines build ranges from the pointers.
  ASSERT_NE(FONT[0].GLYPHDATA, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(FONT[0].GLYPHDATA, FONT[0].GLYPHDATA + 7), (std::vector<uint8_t>{1, 2, 3, 4, 9, 8, 7}));
  EXPECT_EQ(std::vector<uint8_t>(FONT[8].GLYPHDATA, FONT[8].GLYPHDATA + 3), (std::vector<uint8_t>{255, 128, 1}));
}

TEST_F(FontCache, ATableOfEmptyFontsLoads) {
  // With every size zero no data block follows, so the table by itself is a complete file.
  const std::vector<uint8_t> empty(desktop::FONTTABLEBYTES, 0);
  EXPECT_TRUE(desktop::CACHETRUETYPEFONT(scratch.write("empty.fnt", empty)));
  for (const desktop::TFONTREC& f : FONT) EXPECT_EQ(f.GLYPHDATASIZE, 0);
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("Ab"), 0);
}

TEST_F(FontCache, AFileNameIsNotTakenForAMemoryImage) {
  const std::string file = scratch.write("named.fnt", small_image());
  // A const char* converts to const void* more readily than to std::string. The call must still
  // reach the file form; otherwise the characters of the path would be read as a font table.
  EXPECT_TRUE(desktop::CACHETRUETYPEFONT(file.c_str()));
  EXPECT_EQ(FONT[0].GLYPHDATASIZE, 7);
}

TEST_F(FontCache, TheMemoryFormUsesExactlyTheTableAndTheDataSizes) {
  const std::vector<uint8_t> bytes = small_image();  // 73728 + 7 + 3 bytes
  // Reading even one byte past the image faults, so a loader that takes more than the table and
  // the stated sizes ends the test at once.
  const GuardedBytes image(bytes);                   // ends at a guard page
  desktop::ACTIVEFONT = 2;
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(image.data())));
  EXPECT_EQ(desktop::ACTIVEFONT, 0);
  const uint8_t* data = image.data() + desktop::FONTTABLEBYTES;
  // The memory form does not copy the glyph images. The table points into the caller's bytes,
  // which must therefore outlive its use.
  EXPECT_EQ(FONT[0].GLYPHDATA, data);
  // Blocks lie one after another in font order. Font 0 takes 7 bytes and fonts 1 to 7 take none,
  // so fonts 1 to 8 share the same start.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(FONT[i].GLYPHDATA, data + 7) << "font " << i;
  EXPECT_EQ(FONT[8].GLYPHDATA[2], 1) << "the last byte is the image's last";
  EXPECT_EQ(FONT[0].GLYPHS['A' - 32].ADVANCE, 5);
}

// Each case damages one field of a good image; loading it must fail and leave
// the table that was there exactly as it was.
struct Damage {
  // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  void (*apply)(std::vector<uint8_t>& image);
  bool memory_can_tell;  // the memory form has no length to check against
  // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
  // of the struct.
  friend void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }
};

// The numbers are chosen against small_image. Moving 'b' to offset 5 makes its 3 bytes end at 8,
// one past font 0's 7. Height 2 for code 255 needs 3 * 2 = 6 bytes where font 8 has 3. The advance
// and y offset cases use glyphs without pixels, so the range checks must cover empty glyphs too.
const Damage kDamages[] = {
    {"EmptyFile", [](std::vector<uint8_t>& i) { i.clear(); }, false},
    {"ShorterThanTheTable", [](std::vector<uint8_t>& i) { i.resize(desktop::FONTTABLEBYTES - 1); }, false},
    {"EndsInsideADataBlock", [](std::vector<uint8_t>& i) { i.pop_back(); }, false},
    {"SizeBeyondTheFile", [](std::vector<uint8_t>& i) { put32(i, kSizeField(4), 1 << 30); }, false},
    {"NegativeSize", [](std::vector<uint8_t>& i) { put32(i, kSizeField(8), -3); }, true},
    {"NegativeWidth", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(0, 'A', 0), -1); }, true},
    {"NegativeHeight", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(0, 'b', 1), -2); }, true},
    {"NegativeOffset", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(0, 'b', 2), -1); }, true},
    {"ImagePastItsFontsData", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(0, 'b', 2), 5); }, true},
    {"ImageInTheNextFontsData", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(8, 255, 1), 2); }, true},
    {"AreaOverflowing32Bits",
     [](std::vector<uint8_t>& i) {
       // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would pass for an empty image. The
       // area has to be computed in a wider type.
       put32(i, kGlyphField(0, 'A', 0), 65536);
       put32(i, kGlyphField(0, 'A', 1), 65536);
     },
     true},
    {"HugeAdvance", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(1, 'x', 3), 1 << 24); }, true},
    {"HugeNegativeXOffset", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(0, 'A', 4), INT32_MIN); }, true},
    {"HugeYOffset", [](std::vector<uint8_t>& i) { put32(i, kGlyphField(2, ' ', 5), 40000); }, true},
};

// The parameter interface is mixed in separately because the fixture already gets its Test base
// through FontCache.
class DamagedFontFile : public FontCache, public ::testing::WithParamInterface<Damage> {
 protected:
  // Loads a good file with different contents, then remembers the table.
  void load_previous() {
    std::vector<Font> fonts(desktop::FONTCOUNT);
    // small_image leaves font 5 empty, so a refused load that had replaced even part of the table
    // would show here.
    fonts[5].glyphs['Q'] = {1, 1, 3, 0, 0, {200}};
    // ASSERT macros return from the function they stand in, which is why the helper returns void.
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(scratch.write("previous.fnt", build(fonts))));
    std::memcpy(before_, FONT, sizeof FONT);
  }
  void expect_table_unchanged() const {
    // The raw comparison includes the GLYPHDATA pointers, so the same fonts reloaded at another
    // address would count as a change.
    EXPECT_EQ(std::memcmp(before_, FONT, sizeof FONT), 0);
    // Equal pointers do not prove that the memory behind them is still held, so one pixel is read
    // through them.
    EXPECT_EQ(FONT[5].GLYPHDATA[0], 200) << "the previous glyph images are still there";
  }
  // Holds copies of the records with their pointers, not of the glyph images.
  desktop::TFONTREC before_[desktop::FONTCOUNT];
};

TEST_P(DamagedFontFile, IsRefusedAndTheTableStays) {
  load_previous();
  std::vector<uint8_t> image = small_image();
  GetParam().apply(image);
  desktop::ACTIVEFONT = 3;
  EXPECT_FALSE(desktop::CACHETRUETYPEFONT(scratch.write("damaged.fnt", image)));
  // A refused load selects font 0 as well, although it leaves the table alone.
  EXPECT_EQ(desktop::ACTIVEFONT, 0);
  expect_table_unchanged();
}

// Parameters are bound to a fixture's name, so the shorter list of memory cases needs a class of
// its own. The helpers are inherited.
class DamagedFontImage : public DamagedFontFile {};

TEST_P(DamagedFontImage, IsRefusedInMemory) {
  load_previous();
  std::vector<uint8_t> image = small_image();
  GetParam().apply(image);
  // The guard page makes the test fail if the loader reads beyond the image before refusing it.
  const GuardedBytes guarded(image);
  EXPECT_FALSE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(guarded.data())));
  expect_table_unchanged();
}

std::vector<Damage> memory_damages() {
  std::vector<Damage> v;
  // The cases left out can be told only from the length. A size of 1 << 30 for font 4, for
  // instance, contradicts nothing inside the image itself.
  for (const Damage& d : kDamages)
    if (d.memory_can_tell) v.push_back(d);
  return v;
}

INSTANTIATE_TEST_SUITE_P(Fields, DamagedFontFile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Fields, DamagedFontImage, ::testing::ValuesIn(memory_damages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontCache, AMissingFileIsRefusedAndAllocatesNothing) {
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(scratch.write("good.fnt", small_image())));
  const uint8_t* data = FONT[0].GLYPHDATA;
  EXPECT_FALSE(desktop::CACHETRUETYPEFONT(scratch.path() + "/missing.fnt"));
  EXPECT_FALSE(desktop::CACHETRUETYPEFONT(scratch.path()));  // a folder
  // An unchanged address shows that the earlier images were kept, which an equal size alone would
  // not.
  EXPECT_EQ(FONT[0].GLYPHDATA, data);
  EXPECT_EQ(FONT[0].GLYPHDATASIZE, 7);
}

TEST_F(FontCache, TrailingBytesAfterTheLastBlockAreIgnored) {
  std::vector<uint8_t> image = small_image();
  // No font here has a code beyond 255, so these bytes belong to nothing the table describes.
  image.insert(image.end(), 100, 0xEE);
  EXPECT_TRUE(desktop::CACHETRUETYPEFONT(scratch.write("long.fnt", image)));
  EXPECT_EQ(FONT[8].GLYPHDATA[2], 1);
}

// ------------------------------------------------ glyphs beyond code 255

// Font 0 with 'A', Cyrillic Zhe and U+FFFD; font 2 with an arrow.
std::vector<uint8_t> extended_image() {
  std::vector<Font> fonts(desktop::FONTCOUNT);
  // The advances 5, 7, 9 and 11 all differ, so a measured length tells which glyph was used.
  fonts[0].glyphs['A'] = {2, 2, 5, 1, -3, {1, 2, 3, 4}};
  fonts[0].glyphs[0x416] = {3, 1, 7, 0, 0, {5, 6, 7}};
  fonts[0].glyphs[0xFFFD] = {1, 1, 9, 0, 0, {200}};
  fonts[2].glyphs[0x2192] = {2, 1, 11, 0, 0, {8, 9}};
  return build(fonts);
}

TEST_F(FontCache, GlyphsBeyondLatin1LoadFromFilesAndSizedImages) {
  const std::vector<uint8_t> image = extended_image();
  const std::string file = scratch.write("ext.fnt", image);
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    // Without this, glyphs left from the previous form could hide one that fails to load them.
    desktop::RELEASEFONTCACHE();
    const bool loaded = form == 0   ? desktop::CACHETRUETYPEFONT(file.c_str())
                        : form == 1 ? desktop::CACHETRUETYPEFONT(image.data(), image.size())
                                    : desktop::CACHETRUETYPEFONT(static_cast<const void*>(image.data()));
    ASSERT_TRUE(loaded);
    // D0 96 is U+0416 in UTF-8, so the length is 5 + 7 = 12.
    EXPECT_EQ(desktop::XFGETTEXTLENGTH("A\xD0\x96"), 12);           // A and Zhe
    EXPECT_EQ(desktop::XFGETTEXTLENGTH("\xE2\x86\x92"), 9);          // an arrow font 0 lacks: U+FFFD
    // The control bytes add no width, which leaves the arrow's 11.
    EXPECT_EQ(desktop::XFGETTEXTLENGTH("\x08\xE2\x86\x92\x06"), 11);  // the arrow in font 2
    // 4 bytes for 'A', 3 for Zhe and 1 for U+FFFD.
    EXPECT_EQ(FONT[0].GLYPHDATASIZE, 8);  // the further images lie in the font's data
  }
  // A font of codes 32..255 loaded afterwards has no further glyphs left over.
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(scratch.write("small.fnt", small_image())));
  // This font lacks both Zhe and U+FFFD, so the question mark stands in. A leftover Zhe would
  // measure 7, whereas the empty '?' measures 0.
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("\xD0\x96"), FONT[0].GLYPHS['?' - 32].ADVANCE);
}

TEST_F(FontCache, DamagedExtensionsAreRefusedAndTheTableStaysAsItWas) {
  const std::vector<uint8_t> good = extended_image();
  // The extension ends the image. For each of the nine fonts it has a 4-byte count followed by
  // that font's entries, three entries in total. Going back over all of it and then past font 0's
  // count gives the first entry, so first - 4 is the count.
  const size_t first = good.size() - 4 * 9 - 3 * kExtensionGlyphBytes + 4;  // font 0's first entry
  struct Damage {
    const char* what;
    // Byte position of the 32-bit value to overwrite. Within an entry the code is at 0, the width
    // at 4, the image offset at 12 and the advance at 16.
    size_t at;
    int32_t value;
  };
  // Font 0's entries are 0x416 and 0xFFFD. 0xD800 in the first and 0x110000 in the second keep the
  // codes ascending, so they must be refused for their own sake. Offset 6 makes Zhe's 3 bytes end
  // at 9, past the font's 8. A size of 20 cannot hold nine counts, which need 36 bytes, and the
  // last case claims 4 bytes more than there are.
  const Damage damages[] = {
      {"a negative count", first - 4, -1},
      {"a count beyond the extension", first - 4, 3},
      {"a code within the table's range", first, 0xFF},
      {"codes out of order", first + kExtensionGlyphBytes, 0x300},
      {"a surrogate", first, 0xD800},
      {"beyond U+10FFFF", first + kExtensionGlyphBytes, 0x110000},
      {"an image past the font's data", first + 12, 6},
      {"a negative width", first + 4, -3},
      {"a huge advance", first + 16, 40000},
      {"an extension size too small", kExtensionSize, 20},
      {"an extension size too large", kExtensionSize, 4 * 9 + 3 * 28 + 4},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> image = good;
    put32(image, d.at, d.value);
    // Reloaded in each round, so a case starts from a known table whatever the one before it did.
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(scratch.write("good.fnt", small_image())));
    const desktop::TFONTREC before = FONT[0];
    EXPECT_FALSE(desktop::CACHETRUETYPEFONT(scratch.write("damaged.fnt", image)));
    EXPECT_FALSE(desktop::CACHETRUETYPEFONT(image.data(), image.size()));
    EXPECT_EQ(std::memcmp(&before, &FONT[0], sizeof before), 0);
    // The record comparison covers codes up to 255. This check shows that no further glyph of the
    // refused image was taken over either.
    EXPECT_EQ(desktop::XFGETTEXTLENGTH("\xD0\x96"), FONT[0].GLYPHS['?' - 32].ADVANCE);
  }
  // Cut anywhere inside the extension, in a file or a sized image.
  for (size_t cut = 1; cut <= 4 * 9 + 3 * kExtensionGlyphBytes; cut += 7) {
    // The cuts run 1, 8, 15 and so on to 120, the whole extension. Even that last image is
    // refused, since its table still announces an extension.
    const std::vector<uint8_t> image(good.begin(), good.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(desktop::CACHETRUETYPEFONT(scratch.write("cut.fnt", image))) << cut;
    EXPECT_FALSE(desktop::CACHETRUETYPEFONT(image.data(), image.size())) << cut;
  }
}

// ------------------------------------------------------------- movra.fnt

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector rather than an error, so callers check the
  // size before relying on the contents.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FontCache, TheBuiltFontFileLoadsAndMeasuresByItsAdvances) {
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE));
  const int32_t a = FONT[0].GLYPHS['A' - 32].ADVANCE, b = FONT[0].GLYPHS['b' - 32].ADVANCE;
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  // The length is the plain sum of the advances, with no adjustment between the two letters.
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("Ab"), a + b);
  // Larger fonts for headings, a monospaced font 3.
  for (int f = 5; f <= 8; ++f) EXPECT_GT(FONT[f].GLYPHS['M' - 32].ADVANCE, FONT[f - 1].GLYPHS['M' - 32].ADVANCE) << f;
  EXPECT_LT(FONT[2].GLYPHS['M' - 32].ADVANCE, FONT[0].GLYPHS['M' - 32].ADVANCE);
  // The narrowest and the widest letters sharing one advance is what makes font 3 monospaced.
  EXPECT_EQ(FONT[3].GLYPHS['i' - 32].ADVANCE, FONT[3].GLYPHS['W' - 32].ADVANCE);
  EXPECT_GT(FONT[1].GLYPHS['W' - 32].ADVANCE, FONT[0].GLYPHS['W' - 32].ADVANCE);
  // Codes without a printable character draw nothing but keep words apart.
  const desktop::TGLYPHREC& del = FONT[0].GLYPHS[127 - 32];
  EXPECT_EQ(del.WIDTH * del.HEIGHT, 0);
  // Index 0 is the space, so code 127 moves the pen exactly as far as a space does.
  EXPECT_EQ(del.ADVANCE, FONT[0].GLYPHS[0].ADVANCE);
}

TEST_F(FontCache, TheTextFontsFitTheLinePitch) {
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE));
  // Capitals, ascenders and descenders of a line drawn at y stay in rows y .. y + 14.
  for (const int f : {0, 1, 2, 3}) {
    for (const char c : std::string("ABEHMQWXYZbdfghjklpqy0123456789()")) {
      const desktop::TGLYPHREC& g = FONT[f].GLYPHS[static_cast<uint8_t>(c) - 32];
      // A glyph's top row is 9 + YOFFSET and its last row is HEIGHT - 1 below that. A YOFFSET of
      // -9 with a HEIGHT of 15 fills rows 0 to 14 exactly.
      EXPECT_GE(9 + g.YOFFSET, 0) << "font " << f << " '" << c << "'";
      EXPECT_LE(9 + g.YOFFSET + g.HEIGHT - 1, 14) << "font " << f << " '" << c << "'";
    }
  }
}

TEST(FontBuilder, TwoBuildsGiveTheSameBytes) {
  ScratchFolder scratch;
  const std::string first = scratch.path() + "/1.fnt", second = scratch.path() + "/2.fnt";
  const std::string command = std::string(MOVRALA_MKFONT) + " ";
  ASSERT_EQ(std::system((command + first + " " + MOVRALA_FONT_ARGS).c_str()), 0);
  ASSERT_EQ(std::system((command + second + " " + MOVRALA_FONT_ARGS).c_str()), 0);
  const std::vector<uint8_t> a = read_file(first);
  // Two unreadable files would both be empty and compare equal, so the size is checked first.
  EXPECT_GT(a.size(), static_cast<size_t>(desktop::FONTTABLEBYTES));
  EXPECT_TRUE(a == read_file(second));
  EXPECT_TRUE(a == read_file(MOVRALA_FONT_FILE)) << "the build's movra.fnt comes from the same fonts";
}

// The font file of codes 32..255 alone, in the layout loaders have always
// read, still loads: its glyphs are those of the full font, and what it
// lacks draws its question mark. The built-in font is the build's file.
TEST(FontBuilder, TheLatin1OnlyFileLoadsWithTheSameGlyphs) {
  ScratchFolder scratch;
  const std::string old = scratch.path() + "/old.fnt";
  ASSERT_EQ(std::system((std::string(MOVRALA_MKFONT) + " --latin1 " + old + " " + MOVRALA_FONT_ARGS).c_str()), 0);
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(old.c_str()));
  int64_t total = 0;
  for (const desktop::TFONTREC& f : FONT) total += f.GLYPHDATASIZE;
  // An exact match, unlike a lower bound, proves that this file carries no extension.
  EXPECT_EQ(static_cast<int64_t>(read_file(old).size()), desktop::FONTTABLEBYTES + total) << "nothing after the images";
  std::vector<desktop::TFONTREC> latin1(FONT, FONT + desktop::FONTCOUNT);
  std::vector<std::vector<uint8_t>> images;
  // The pixels are copied because the next load replaces the table. After it, the pointers inside
  // latin1 must not be followed; the comparison below reads from these copies.
  for (const desktop::TFONTREC& f : FONT) images.emplace_back(f.GLYPHDATA, f.GLYPHDATA + f.GLYPHDATASIZE);
  EXPECT_EQ(desktop::XFGETTEXTLENGTH("\xD0\x96"), FONT[0].GLYPHS['?' - 32].ADVANCE);

  ASSERT_TRUE(desktop::CACHEDEFAULTFONT());
  EXPECT_GT(desktop::XFGETTEXTLENGTH("\xD0\x96"), 0);
  for (int f = 0; f < desktop::FONTCOUNT; ++f)
    for (int g = 0; g < desktop::GLYPHCOUNT; ++g) {
      const desktop::TGLYPHREC &a = latin1[f].GLYPHS[g], &b = FONT[f].GLYPHS[g];
      // The records include DATAOFFSET, so the full font must keep the images of codes 32 to 255
      // at the same offsets, undisturbed by the further glyphs.
      ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "font " << f << " code " << g + 32;
      ASSERT_TRUE(std::equal(images[f].begin() + a.DATAOFFSET, images[f].begin() + a.DATAOFFSET + a.WIDTH * a.HEIGHT,
                             FONT[f].GLYPHDATA + b.DATAOFFSET));
    }
  const std::vector<uint8_t> file = read_file(MOVRALA_FONT_FILE);
  ASSERT_GE(file.size(), static_cast<size_t>(desktop::FONTTABLEBYTES));
  // Kept by value, because loading the file overwrites FONT. Its GLYPHDATA is left out of the
  // comparison, since the two loads may place the images at different addresses.
  const desktop::TFONTREC builtin0 = FONT[0];
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE));
  EXPECT_EQ(std::memcmp(builtin0.GLYPHS, FONT[0].GLYPHS, sizeof builtin0.GLYPHS), 0);
  EXPECT_EQ(builtin0.GLYPHDATASIZE, FONT[0].GLYPHDATASIZE);
  // This test has no FontCache fixture to release the table for it.
  desktop::RELEASEFONTCACHE();
}

TEST(FontBuilder, RefusesBadArguments) {
  ScratchFolder scratch;
  const std::string out = scratch.path() + "/x.fnt";
  const std::string mkfont = MOVRALA_MKFONT;
  // No fonts are named at all. The messages are discarded because the failure is expected.
  EXPECT_NE(std::system((mkfont + " " + out + " >/dev/null 2>&1").c_str()), 0);
  std::string nine;
  // Here the fonts are named, but their file does not exist.
  for (int i = 0; i < 9; ++i) nine += " /nonexistent/font.ttf:13";
  EXPECT_NE(std::system((mkfont + " " + out + nine + " 2>/dev/null").c_str()), 0);
  // Neither failure may leave an output file behind, which could later be taken for a finished
  // font.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace

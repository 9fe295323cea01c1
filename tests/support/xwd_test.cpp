// The window-dump reader on hand-made dumps: byte orders, row padding,
// channel widening and refusal of damaged input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/xwd.h"

namespace {

using testsupport::parse_xwd;

// Appends the most significant byte first, as the reader expects of header fields, whatever byte
// order the pixels use.
void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// A Z-format dump of `pixels` (row by row) with two bytes of padding per row.
std::string dump(int width, int height, int bpp, bool msb_first, uint32_t r, uint32_t g, uint32_t b,
                 const std::vector<uint32_t>& pixels) {
  const std::string name = "win";
  const uint32_t bytes = static_cast<uint32_t>(bpp / 8);
  // The padding makes the row length differ from the pixel bytes, 6 against 4 for two 16-bit
  // pixels, so a reader that steps by width alone fails.
  const uint32_t line = static_cast<uint32_t>(width) * bytes + 2;
  std::string out;
  // The header size includes the name and its closing zero: 100 + 3 + 1 = 104. Pixels of 32 bits
  // declare a depth of 24, as their top byte carries no colour.
  const uint32_t header[25] = {100 + static_cast<uint32_t>(name.size()) + 1, 7, 2, bpp == 16 ? 16u : 24u,
                               static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, msb_first ? 1u : 0u,
                               32, 0, 32, static_cast<uint32_t>(bpp), line, 4, r, g, b, 8, 0, 1,
                               static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0, 0, 0};
  for (uint32_t v : header) put32(out, v);
  out += name;
  out += '\0';
  // Nonzero filler, so a reader that failed to skip the entry would return wrong pixels.
  out += std::string(12, '\x7f');  // the one colour entry, skipped
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t v = pixels[static_cast<size_t>(y * width + x)];
      for (uint32_t i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * (msb_first ? bytes - 1 - i : i))) & 0xFF);
    }
    out += "\xAA\xAA";
  }
  return out;
}

TEST(XwdReader, ReadsSixteenBitPixelsInEitherByteOrder) {
  // Pure red, green and blue show a swapped mask or byte order; 0x8410 sets just the top bit of
  // each channel to exercise the widening.
  const std::vector<uint32_t> px = {0xF800, 0x07E0, 0x001F, 0x8410};
  for (bool msb : {false, true}) {
    std::string why;
    const auto image = parse_xwd(dump(2, 2, 16, msb, 0xF800, 0x07E0, 0x001F, px), &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bits_per_pixel, 16);
    EXPECT_EQ(image->pixels, px) << "msb first: " << msb;
    EXPECT_EQ(image->red(0, 0), 255);
    EXPECT_EQ(image->green(0, 0), 0);
    EXPECT_EQ(image->green(1, 0), 255);
    EXPECT_EQ(image->blue(0, 1), 255);
    EXPECT_EQ(image->red(1, 1), 132) << "5 bits 10000 widen to 10000100";
    EXPECT_EQ(image->green(1, 1), 130) << "6 bits 100000 widen to 10000010";
  }
}

TEST(XwdReader, ReadsThirtyTwoBitPixels) {
  // The second pixel also sets the byte outside the masks, which must survive in the raw value.
  const auto image = parse_xwd(dump(1, 2, 32, false, 0xFF0000, 0xFF00, 0xFF, {0x00123456, 0xFFFFFFFF}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->red(0, 0), 0x12);
  EXPECT_EQ(image->green(0, 0), 0x34);
  EXPECT_EQ(image->blue(0, 0), 0x56);
  EXPECT_EQ(image->pixel(0, 1), 0xFFFFFFFFu);
}

TEST(XwdReader, RefusesDamagedDumps) {
  // The whole dump is 116 + 2 * 6 = 128 bytes. Losing the last one removes only row padding, yet
  // the sizes no longer agree with the length.
  const std::string good = dump(2, 2, 16, false, 0xF800, 0x07E0, 0x001F, {1, 2, 3, 4});
  std::string why;
  EXPECT_FALSE(parse_xwd(good.substr(0, good.size() - 1), &why));
  EXPECT_EQ(why, "pixel data cut short");
  // Fifty bytes end inside the 100-byte header. No error pointer is passed here, so refusal must
  // work without one.
  EXPECT_FALSE(parse_xwd(good.substr(0, 50)));
  std::string old = good;
  // Fields are big-endian, so byte 7 is the low byte of the second field and the version becomes
  // 6.
  old[7] = 6;  // file version
  EXPECT_FALSE(parse_xwd(old));
  EXPECT_FALSE(parse_xwd(""));
}

}  // namespace

/*
 * Turns the bytes of a window dump into raw pixel values and channel masks. parse_xwd decodes the
 * fixed header, checks the format and then the sizes against the data length, and reads pixels
 * after those checks have passed. Pixel values stay as stored; channel() extracts one colour from
 * them on request and scales it to 8 bits.
 */
#include "tests/support/xwd.h"

#include <bit>

namespace testsupport {

namespace {

// The dump starts with 25 big-endian 32-bit fields in this order.
enum Field {
  // These values index the decoded header, so their order must follow the file. F_FIELD_COUNT
  // stays last: it equals 25 and gives the 100-byte minimum header.
  F_HEADER_SIZE, F_FILE_VERSION, F_PIXMAP_FORMAT, F_PIXMAP_DEPTH, F_PIXMAP_WIDTH, F_PIXMAP_HEIGHT, F_XOFFSET, F_BYTE_ORDER,
  F_BITMAP_UNIT, F_BITMAP_BIT_ORDER, F_BITMAP_PAD, F_BITS_PER_PIXEL, F_BYTES_PER_LINE, F_VISUAL_CLASS, F_RED_MASK, F_GREEN_MASK,
  F_BLUE_MASK, F_BITS_PER_RGB, F_COLORMAP_ENTRIES, F_NCOLORS, F_WINDOW_WIDTH, F_WINDOW_HEIGHT, F_WINDOW_X, F_WINDOW_Y,
  F_WINDOW_BDRWIDTH, F_FIELD_COUNT
};
constexpr uint32_t kVersion = 7;
constexpr uint32_t kZPixmap = 2;
constexpr size_t kColourEntry = 12;  // pixel (32), red, green, blue (16 each), flags, pad

uint32_t big_endian32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

std::nullopt_t fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

uint8_t XwdImage::channel(uint32_t value, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t v = (value & mask) >> shift;
  // Wider channels keep their top 8 bits: a 10-bit 1023 becomes 255.
  if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
  // Widen by repeating the top bits, so a full channel reads as 255.
  uint32_t wide = 0;
  // With 3 bits, 101 is repeated three times to 101101101; total is 9, so dropping one low bit
  // leaves 10110110, or 182.
  for (int filled = 0; filled < 8; filled += bits) wide = (wide << bits) | v;
  const int total = ((8 + bits - 1) / bits) * bits;
  return static_cast<uint8_t>(wide >> (total - 8));
}

std::optional<XwdImage> parse_xwd(std::string_view data, std::string* error) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  if (data.size() < F_FIELD_COUNT * 4) return fail(error, "shorter than the header");
  uint32_t h[F_FIELD_COUNT];
  for (int i = 0; i < F_FIELD_COUNT; ++i) h[i] = big_endian32(bytes + 4 * i);
  if (h[F_FILE_VERSION] != kVersion) return fail(error, "not a version 7 dump");
  if (h[F_PIXMAP_FORMAT] != kZPixmap) return fail(error, "not a Z-format pixmap");
  const uint32_t bpp = h[F_BITS_PER_PIXEL];
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return fail(error, "unsupported pixel size");
  if (h[F_HEADER_SIZE] < F_FIELD_COUNT * 4 || h[F_PIXMAP_WIDTH] > 65535 || h[F_PIXMAP_HEIGHT] > 65535)
    return fail(error, "implausible header");

  // The 64-bit types matter for line * height below: a 32-bit product could wrap to a small number
  // and let a short dump pass the length check.
  const uint64_t width = h[F_PIXMAP_WIDTH], height = h[F_PIXMAP_HEIGHT], line = h[F_BYTES_PER_LINE];
  const uint64_t pixel_bytes = bpp / 8;
  if (line < width * pixel_bytes) return fail(error, "rows shorter than the width");
  // The header size covers the window name too, and the colour entries follow it: 104 + 1 * 12
  // puts the first pixel at byte 116.
  const uint64_t start = uint64_t{h[F_HEADER_SIZE]} + uint64_t{h[F_NCOLORS]} * kColourEntry;
  if (start + line * height > data.size()) return fail(error, "pixel data cut short");

  XwdImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.depth = static_cast<int>(h[F_PIXMAP_DEPTH]);
  image.bits_per_pixel = static_cast<int>(bpp);
  image.red_mask = h[F_RED_MASK];
  image.green_mask = h[F_GREEN_MASK];
  image.blue_mask = h[F_BLUE_MASK];
  image.pixels.resize(width * height);
  const bool msb_first = h[F_BYTE_ORDER] == 1;
  for (uint64_t y = 0; y < height; ++y) {
    const unsigned char* row = bytes + start + y * line;
    for (uint64_t x = 0; x < width; ++x) {
      const unsigned char* p = row + x * pixel_bytes;
      uint32_t v = 0;
      // Bytes 12 34 (hex) give 0x1234 when the most significant comes first, otherwise 0x3412.
      for (uint64_t b = 0; b < pixel_bytes; ++b)
        v |= uint32_t{p[b]} << (8 * (msb_first ? pixel_bytes - 1 - b : b));
      image.pixels[y * width + x] = v;
    }
  }
  return image;
}

}  // namespace testsupport

/*
 * Builds the picture a test screen should show, pixel by pixel at a given colour depth, and
 * compares a drawn one with it. expected_screen() paints layers in a fixed order, using the
 * packing functions to turn 8-bit levels into pixels; text comes from a painter the caller
 * supplies. first_mismatch() tolerates blends toward white inside text boxes, and ink_box() finds
 * such a box by drawing the text with the library. The PNG functions save pictures to look at and
 * read references back, cut to the depth of the picture under test.
 */
#include "tests/support/screen_reference.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"

namespace testsupport {

// ------------------------------------------------------ the packing rules

ChannelMasks masks_of(int depth) {
  // Depth 8 splits into 3, 3 and 2 bits, 15 into 5 each, and 16 gives green a sixth bit. Other
  // depths use a full byte per channel.
  switch (depth) {
    case 8: return {0xE0, 0x1C, 0x03};
    case 15: return {0x7C00, 0x03E0, 0x001F};
    case 16: return {0xF800, 0x07E0, 0x001F};
    default: return {0xFF0000, 0x00FF00, 0x0000FF};
  }
}

namespace {

// For the mask 0x07E0 these three give 6 bits, shift 5 and top step 63.
int bits_of(uint32_t mask) { return std::popcount(mask); }
int shift_of(uint32_t mask) { return std::countr_zero(mask); }
uint32_t top_of(uint32_t mask) { return mask >> shift_of(mask); }

// A level scaled to a channel of `top` steps, rounded to the nearest.
uint32_t scaled(int level, uint32_t top) { return (static_cast<uint32_t>(level) * top + 127) / 255; }

}  // namespace

uint32_t pack_plain(int depth, int r, int g, int b) {
  // 8 bits keep the top bits of each level; the others round to the nearest step.
  if (depth == 8) return static_cast<uint32_t>((r / 32) * 32 + (g / 32) * 4 + b / 64);
  // Grey 127 at depth 16 scales to 15, 31 and 15, which packs to 0x7BEF.
  const ChannelMasks m = masks_of(depth);
  return scaled(r, top_of(m.r)) << shift_of(m.r) | scaled(g, top_of(m.g)) << shift_of(m.g) |
         scaled(b, top_of(m.b)) << shift_of(m.b);
}

uint32_t pack_dithered(int depth, int r, int g, int b, int x, int y) {
  // Above 16 bits a channel holds all 256 levels, so there is nothing to dither.
  if (depth > 16) return pack_plain(depth, r, g, b);
  const ChannelMasks m = masks_of(depth);
  // The thresholds form a 16 by 16 tile, repeated by keeping the low four bits of each coordinate.
  const int cell = (y & 15) * 16 + (x & 15);
  // A channel of `top` steps takes top * level / 256 steps, and one more
  // where the threshold at this cell lies below the remainder.
  auto share = [cell](uint32_t mask, const uint8_t* thresholds, int level) {
    const uint32_t top = top_of(mask);
    // Level 100 with top 31 makes 3100: 12 steps and remainder 28, so cells with a threshold below
    // 28 get 13. Level 255 gives 30 and remainder 225, so the extra step reaches at most 31 and
    // never carries into the next channel.
    const uint32_t q = top * static_cast<uint32_t>(level) / 256, rest = top * static_cast<uint32_t>(level) % 256;
    return (q + (thresholds[cell] < rest ? 1 : 0)) << shift_of(mask);
  };
  return share(m.r, gravlin::DITHERPATTERNR, r) + share(m.g, gravlin::DITHERPATTERNG, g) +
         share(m.b, gravlin::DITHERPATTERNB, b);
}

// Depth 32 stands apart because shifting a 32-bit value by 32 is undefined. Its white also sets
// the top byte, which pack_plain() leaves at zero.
uint32_t pack_white(int depth) { return depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1; }

// Widens by repeating the channel's bits, so zero stays 0 and a full channel becomes 255. Five
// bits 10000 are written twice as 1000010000, and dropping the two surplus low bits leaves
// 10000100, or 132.
uint8_t widen(uint32_t value, uint32_t mask) {
  const int bits = bits_of(mask);
  const uint32_t v = (value & mask) >> shift_of(mask);
  if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
  uint32_t wide = 0;
  int filled = 0;
  for (; filled < 8; filled += bits) wide = (wide << bits) | v;
  return static_cast<uint8_t>(wide >> (filled - 8));
}

Rgb unpack_wide(int depth, uint32_t pixel) {
  const ChannelMasks m = masks_of(depth);
  return {widen(pixel, m.r), widen(pixel, m.g), widen(pixel, m.b)};
}

// ---------------------------------------------------------------- pictures

Picture::Picture(int depth_, int w_, int h_)
    : depth(depth_), w(w_), h(h_), px(static_cast<size_t>(w_) * static_cast<size_t>(h_)), clip{0, 0, w_ - 1, h_ - 1} {}

// Pixels are compared as whole values, so bits that carry no colour, like the top byte of white at
// depth 32, would count as differences unless cleared.
Picture Picture::colour_bits() const {
  Picture out = *this;
  const uint32_t keep = masks_of(depth).all();
  for (uint32_t& p : out.px) p &= keep;
  return out;
}

// ----------------------------------------------------------- the test screen

std::vector<ScreenText> label_texts() {
  return {{15, 15, 1, "Normal"}, {275, 15, 1, "Dithered"}, {10, 270, 0, "Red"},
          {10, 330, 0, "Green"}, {10, 390, 0, "Blue"},     {270, 270, 0, "RGB"}};
}

std::vector<ScreenText> title_texts(const std::string& mode_line, const std::string& framebuffer_line) {
  return {{280, 345, 1, "Graphics Testing Program v1.0 for Movrala"},
          {280, 360, 1, kCreditLine},
          {280, 415, 0, mode_line},
          {280, 430, 0, framebuffer_line},
          {280, 450, 0, "Video speed:"}};
}

namespace {

// Font 1 for the figure, back to font 0 for the words.
std::string speed_line(const std::string& figure) {
  std::string line(1, '\x07');
  line.append(figure).append("\x06 frames per second");
  return line;
}

}  // namespace

ScreenText speed_text(int fps) { return {350, 450, 0, speed_line(std::to_string(fps))}; }

namespace {

// Bresenham with both ends drawn: x-major when dy <= dx, the error term
// starting at 2 * minor - major and a diagonal step when it is not negative.
void line(Picture& pic, int x1, int y1, int x2, int y2, uint32_t c) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const bool xmajor = dy <= dx;
  const int count = (xmajor ? dx : dy) + 1;
  // From (0, 0) to (4, 2) the term starts at 0, and a zero steps diagonally: the pixels are (0,
  // 0), (1, 1), (2, 1), (3, 2) and (4, 2).
  int d = xmajor ? 2 * dy - dx : 2 * dx - dy;
  const int sx = x1 > x2 ? -1 : 1, sy = y1 > y2 ? -1 : 1;
  int x = x1, y = y1;
  for (int i = 0; i < count; ++i) {
    pic.set(x, y, c);
    if (d < 0) {
      d += xmajor ? 2 * dy : 2 * dx;
      (xmajor ? x : y) += xmajor ? sx : sy;
    } else {
      d += xmajor ? 2 * (dy - dx) : 2 * (dx - dy);
      x += sx;
      y += sy;
    }
  }
}

void diagonals_grid_frame(Picture& pic) {
  const int depth = pic.depth, w = pic.w, h = pic.h;
  const uint32_t g127 = pack_plain(depth, 127, 127, 127), g191 = pack_plain(depth, 191, 191, 191);
  const uint32_t white = pack_white(depth);
  line(pic, 0, 0, w - 1, h - 1, g127);
  // The order of the ends matters: ties step diagonally at once, so a line drawn from its other
  // end can take different pixels.
  line(pic, w - 1, 0, 0, h - 1, g127);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x % 10 == 0 || y % 10 == 0) pic.set(x, y, g127);
      // Each multiple of 100 is also a multiple of 10, so the brighter line has to be set second.
      if (x % 100 == 0 || y % 100 == 0) pic.set(x, y, g191);
    }
  // The frame comes last to cover the ends of the grid lines and diagonals.
  for (int x = 0; x < w; ++x) pic.set(x, 0, white), pic.set(x, h - 1, white);
  for (int y = 0; y < h; ++y) pic.set(0, y, white), pic.set(w - 1, y, white);
}

void gradient(Picture& pic) {
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Blue falls from 255 at the top left corner to 0 at the bottom right, as red and green rise
      // to 255.
      const int r = x, g = y, b = 255 - (x + y) / 2;
      pic.set(x + 10, y + 10, pack_plain(pic.depth, r, g, b));
      // The dither position counts from the square's own corner, not from the screen's. Screen
      // column 270 would start at column 14 of the tile instead of 0.
      pic.set(x + 270, y + 10, pack_dithered(pic.depth, r, g, b, x, y));
    }
}

// One colour ramp: the flags choose the channels that carry the level, and the two rows are the
// tops of its plain and dithered bars.
struct Ramp {
  bool r, g, b;
  int x, plain_y, dithered_y;
};
constexpr Ramp kRamps[] = {
    {true, false, false, 10, 285, 305},   // red
    {false, true, false, 10, 345, 365},   // green
    {false, false, true, 10, 405, 425},   // blue
    {true, true, true, 270, 285, 305},    // grey
};

void ramps(Picture& pic) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 256; ++x) {
      // The level falls from 255 at the left edge to 0 at the right.
      const int v = 255 - x;
      for (const Ramp& ramp : kRamps) {
        const int r = ramp.r ? v : 0, g = ramp.g ? v : 0, b = ramp.b ? v : 0;
        pic.set(x + ramp.x, y + ramp.plain_y, pack_plain(pic.depth, r, g, b));
        pic.set(x + ramp.x, y + ramp.dithered_y, pack_dithered(pic.depth, r, g, b, x, y));
      }
    }
}

// Alternate lines, a one-pixel checkerboard, alternate columns.
void patterns(Picture& pic) {
  const uint32_t white = pack_white(pic.depth);
  // Only the white pixels are set, so the grid drawn earlier shows through the gaps. The blocks
  // cover rows 10 to 73, 80 to 143 and 150 to 213.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 90; ++x) {
      if (y % 2 == 0) pic.set(x + 540, y + 10, white);
      if ((x + y) % 2 == 0) pic.set(x + 540, y + 80, white);
      if (x % 2 == 0) pic.set(x + 540, y + 150, white);
    }
}

}  // namespace

Picture expected_screen(int depth, int w, int h, const TextPainter& paint_text) {
  Picture pic(depth, w, h);
  diagonals_grid_frame(pic);
  // The clip shrinks only after the frame is drawn, because the frame lies on the outermost
  // pixels. ink_box() sets the same window for the library.
  pic.clip = {1, 1, w - 2, h - 2};
  gradient(pic);
  // Text blends with what lies beneath it, so the painter has to run at these two points of the
  // order. An empty painter gives the screen without text.
  if (paint_text) paint_text(TextStep::Labels, pic);
  ramps(pic);
  patterns(pic);
  if (paint_text) paint_text(TextStep::Titles, pic);
  return pic;
}

Box ink_box(const ScreenText& text, int w, int h) {
  GuardedSurface s(32, w, h);
  adopt(s);
  gravlin::SETCLIPWINDOW(1, 1, w - 2, h - 2);
  // The active font is global to the desktop code, so it is put back after the drawing.
  const int32_t font = desktop::ACTIVEFONT;
  desktop::ACTIVEFONT = text.font;
  desktop::XFPRINTCLIP(text.x, text.y, os::SHORTSTRING(text.text), gravlin::GETMAXCOLOR);
  desktop::ACTIVEFONT = font;
  // On black every coverage that can change a pixel anywhere changes it.
  Box box{w, h, -1, -1};
  // The box starts inside out, so the first inked pixel sets all four edges, and text that leaves
  // no ink keeps x2 below x1.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (s.pixel(x, y) != 0) {
        box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
        box.x2 = std::max(box.x2, x), box.y2 = std::max(box.y2, y);
      }
  drop_mode();
  return box;
}

Box speed_line_area(int w, int h) {
  Box area{w, h, -1, -1};
  // The figure is not known beforehand, so the area joins the boxes of 60 texts: each digit
  // repeated one to six times, from 0 to 999999. That takes in narrow and wide digits at every
  // length.
  for (int digits = 1; digits <= 6; ++digits)
    for (char d = '0'; d <= '9'; ++d) {
      ScreenText t = speed_text(0);
      t.text = speed_line(std::string(static_cast<size_t>(digits), d));
      const Box b = ink_box(t, w, h);
      if (b.empty()) continue;
      area = {std::min(area.x1, b.x1), std::min(area.y1, b.y1), std::max(area.x2, b.x2), std::max(area.y2, b.y2)};
    }
  return area;
}

// ---------------------------------------------------------------- comparing

namespace {

// A channel as blending reads it: its bits moved to the top of a byte (no
// widening), so a packed-again background can come out a step darker.
int read_level(uint32_t pixel, uint32_t mask) {
  const int bits = bits_of(mask);
  return static_cast<int>(((pixel & mask) >> shift_of(mask)) << (8 - bits));
}

// Text blends the background toward white: each channel of the result lies
// between the background read and packed again, and full.
bool toward_white(int depth, uint32_t got, uint32_t want) {
  const ChannelMasks m = masks_of(depth);
  // At depth 16 a full red of 31 reads as 248 and packs again as 30, so 30 must pass as a
  // background that text has touched.
  const uint32_t floor = pack_plain(depth, read_level(want, m.r), read_level(want, m.g), read_level(want, m.b));
  // Masked values of one channel compare correctly without shifting. No upper limit is needed,
  // since a channel cannot exceed full.
  for (uint32_t mask : {m.r, m.g, m.b})
    if ((got & mask) < std::min(want & mask, floor & mask)) return false;
  return true;
}

}  // namespace

// Scans row by row from the top. The loops follow the size of `want`, so `got` must be at least as
// large.
std::optional<Mismatch> first_mismatch(const Picture& got, const Picture& want, std::span<const Box> text) {
  for (int y = 0; y < want.h; ++y)
    for (int x = 0; x < want.w; ++x) {
      const uint32_t g = got.at(x, y), w = want.at(x, y);
      if (g == w) continue;
      const bool in_text = std::any_of(text.begin(), text.end(), [&](const Box& b) { return b.contains(x, y); });
      if (in_text && toward_white(want.depth, g, w)) continue;
      // With in_text set, the pixel lies in a text box but some channel is darker than a blend
      // could make it.
      return Mismatch{x, y, g, w, in_text};
    }
  return std::nullopt;
}

int changed_pixels(const Picture& got, const Picture& want, const Box& box) {
  int n = 0;
  // Box edges are inclusive and cut to the picture, so a box partly outside is counted only where
  // it overlaps.
  for (int y = std::max(box.y1, 0); y <= std::min(box.y2, want.h - 1); ++y)
    for (int x = std::max(box.x1, 0); x <= std::min(box.x2, want.w - 1); ++x) n += got.at(x, y) != want.at(x, y);
  return n;
}

std::string describe_failure(const std::string& name, const Mismatch& m, const Picture& got, const Picture& want) {
  const std::string folder = build_subfolder("test-output");
  const std::string actual = folder + "/" + name + "-actual.png", expected = folder + "/" + name + "-expected.png";
  // If the first picture cannot be written the second is not tried, and the message names the
  // folder instead.
  const bool saved = write_png(actual, got) && write_png(expected, want);
  std::ostringstream out;
  out << std::hex << std::showbase << "first differing pixel (" << std::dec << m.x << ", " << m.y << std::hex
      << "): got " << m.got << ", want " << m.want << (m.in_text ? " (in a text area: neither it nor a blend toward white)" : "");
  out << (saved ? "; pictures: " + actual + ", " + expected : "; the pictures could not be written to " + folder);
  return out.str();
}

// --------------------------------------------------------------------- PNG

bool write_png(const std::string& path, int w, int h, std::span<const uint8_t> rgb) {
  // The data must be exactly three bytes per pixel, with no padding between rows.
  if (rgb.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 3) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // libpng reports an error by jumping back here, so a failure in any later call ends in this
  // branch. The file closes itself on return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing here brings out late write errors, such as a full disk, that closing the file through
  // the pointer would hide.
  return std::fflush(file.get()) == 0;
}

bool write_png(const std::string& path, const Picture& picture) {
  std::vector<uint8_t> rgb;
  rgb.reserve(picture.px.size() * 3);
  for (uint32_t p : picture.px) {
    const Rgb c = unpack_wide(picture.depth, p);
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  }
  return write_png(path, picture.w, picture.h, rgb);
}

// The result of mkdir is ignored because the folder usually exists already; a real failure shows
// when a file is written there. Only the last level is created.
std::string build_subfolder(const std::string& name) {
  const std::string folder = std::string(MOVRALA_BUILD_DIR) + "/" + name;
  ::mkdir(folder.c_str(), 0755);
  return folder;
}

// A colour level (0..255) cut to the channel of mask, as a server of that
// depth stores it.
uint32_t cut(uint8_t level, uint32_t mask) {
  // Undoes widen(), which keeps the original bits on top: 132 cut to five bits is 16 again.
  // Colours thus survive a trip through write_png() and back.
  const int bits = std::popcount(mask), shift = std::countr_zero(mask);
  return static_cast<uint32_t>(level >> (8 - bits)) << shift;
}

// An 8-bit RGB PNG (as write_png makes them) as packed pixels of `depth`.
std::optional<Picture> picture_of_png(const std::string& path, int depth) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::optional<Picture> result;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    const int w = static_cast<int>(png_get_image_width(png, info)), h = static_cast<int>(png_get_image_height(png, info));
    // Other PNG kinds, such as palette or alpha, give nullopt, because the row buffer holds three
    // bytes per pixel.
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
      const ChannelMasks m = masks_of(depth);
      Picture pic(depth, w, h);
      std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
      for (int y = 0; y < h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < w; ++x)
          pic.at(x, y) = cut(row[3 * x], m.r) | cut(row[3 * x + 1], m.g) | cut(row[3 * x + 2], m.b);
      }
      result = std::move(pic);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return result;
}


// Unset, empty and "0" mean no; any other value means yes.
bool regenerating() {
  const char* v = std::getenv("MOVRALA_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

void expect_reference_picture(const Picture& got, const std::string& reference, const std::string& name) {
  // Saved before any comparison, so the picture is there to look at whether the test passes or
  // fails.
  EXPECT_TRUE(write_png(build_subfolder("screenshots") + "/" + name + ".png", got));
  // Regenerating does not skip the check: the new reference is read back and compared below like
  // any other.
  if (regenerating()) {
    std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
    ASSERT_TRUE(write_png(reference, got)) << reference;
    std::printf("wrote %s: look at it before committing it\n", reference.c_str());
  }
  // The reference comes back with colour bits only, so at depth 32 `got` must have its top byte
  // clear, as colour_bits() leaves it.
  const auto want = picture_of_png(reference, got.depth);
  ASSERT_TRUE(want) << "no reference picture " << reference << " (MOVRALA_UPDATE_GOLDEN=1 makes it)";
  // The sizes must agree before first_mismatch() reads `got` at the reference's coordinates.
  ASSERT_EQ(want->w, got.w);
  ASSERT_EQ(want->h, got.h);
  if (const auto miss = first_mismatch(got, *want))
    ADD_FAILURE() << "against " << name << ": " << describe_failure(name, *miss, got, *want);
}

}  // namespace testsupport

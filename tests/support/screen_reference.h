// The video test program's screen computed afresh from its drawing rules, for
// the unit tests (pixel memory) and the end-to-end tests (window dumps): the
// packed value of every pixel outside the texts at a depth and size, the texts
// and their places, a comparison that reports the first differing pixel, and
// PNG output for failures and screenshots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testsupport {

// ------------------------------------------------------ the packing rules

// Red, green and blue bits of a depth's layout: 8 is 3-3-2, 15 is 5-5-5,
// 16 is 5-6-5, 24 and 32 are 8-8-8.
struct ChannelMasks {
  uint32_t r, g, b;
  uint32_t all() const { return r | g | b; }
};
ChannelMasks masks_of(int depth);

uint32_t pack_plain(int depth, int r, int g, int b);
// Ordered dithering at screen position (x, y); the plain packing above 16 bits.
uint32_t pack_dithered(int depth, int r, int g, int b, int x, int y);
uint32_t pack_white(int depth);  // every bit of the pixel set

struct Rgb {
  uint8_t r, g, b;
};
// Channel bits widened to 8 by repeating them, so a full channel reads 255.
uint8_t widen(uint32_t value, uint32_t mask);
Rgb unpack_wide(int depth, uint32_t pixel);

// ---------------------------------------------------------------- pictures

struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive corners; x2 < x1 is empty
  bool empty() const { return x2 < x1 || y2 < y1; }
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Packed pixels of one depth, row by row. Writes go through a clip box, as
// the drawing rules do after the frame is drawn.
struct Picture {
  int depth, w, h;
  std::vector<uint32_t> px;
  Box clip;

  Picture(int depth_, int w_, int h_);
  void set(int x, int y, uint32_t c) {
    if (clip.contains(x, y)) px[index(x, y)] = c;
  }
  uint32_t at(int x, int y) const { return px[index(x, y)]; }
  uint32_t& at(int x, int y) { return px[index(x, y)]; }
  size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }
  // Only the colour bits kept (a window dump does not carry the unused byte of 32-bit pixels).
  Picture colour_bits() const;
};

// ----------------------------------------------------------- the test screen

// One text call: the font made active before it, the position, the bytes
// (control bytes included). All text is white.
struct ScreenText {
  int x, y, font;
  std::string text;
};

// The credit line under the title; the program's own wording.
inline constexpr const char* kCreditLine = "Drawn by GRAVLIN, lettered by DESKTOP";

std::vector<ScreenText> label_texts();  // "Normal", "Dithered", "Red", ...
// The titles, the mode line, the frame-buffer line and "Video speed:".
std::vector<ScreenText> title_texts(const std::string& mode_line, const std::string& framebuffer_line);
ScreenText speed_text(int fps);  // "<font 1>fps<font 0> frames per second"

// Texts are drawn between the other elements: labels after the gradient, the
// titles after the patterns; a painter adds them to the picture at that point.
enum class TextStep { Labels, Titles };
using TextPainter = std::function<void(TextStep, Picture&)>;

// The screen before the speed line, drawn by the rules; with no painter the
// text steps leave their places as they are.
Picture expected_screen(int depth, int w, int h, const TextPainter& paint_text = {});

// The box of every pixel a text call can change on a w x h screen clipped
// inside its frame, found by drawing it with the fonts now loaded; empty when
// the text lies wholly outside.
Box ink_box(const ScreenText& text, int w, int h);
// Every place the speed line can take, whatever the figure (up to 6 digits).
Box speed_line_area(int w, int h);

// ---------------------------------------------------------------- comparing

struct Mismatch {
  int x, y;
  uint32_t got, want;
  bool in_text;
};

// First pixel in reading order where got differs from want. Inside a text
// box a pixel may also be want blended toward white: each channel between
// want's (as blending reads it back: its bits at the top of a byte, packed
// again) and full.
std::optional<Mismatch> first_mismatch(const Picture& got, const Picture& want, std::span<const Box> text = {});
// Pixels inside the box that differ from want (text actually drawn there).
int changed_pixels(const Picture& got, const Picture& want, const Box& box);

// Writes NAME-actual.png and NAME-expected.png into the build's test-output
// folder and describes the mismatch with both values and the files.
std::string describe_failure(const std::string& name, const Mismatch& m, const Picture& got, const Picture& want);

// --------------------------------------------------------------------- PNG

// 8-bit RGB rows, w * h * 3 bytes. False when the file cannot be written.
bool write_png(const std::string& path, int w, int h, std::span<const uint8_t> rgb);
bool write_png(const std::string& path, const Picture& picture);

// Folder under the build folder (created when missing), e.g. "screenshots".
std::string build_subfolder(const std::string& name);

// A colour level (0..255) cut to the channel of mask, as a server of that
// depth stores it.
uint32_t cut(uint8_t level, uint32_t mask);
// An 8-bit RGB PNG (as write_png makes them) as packed pixels of depth;
// nullopt when it cannot be read.
std::optional<Picture> picture_of_png(const std::string& path, int depth);
// Whether MOVRALA_UPDATE_GOLDEN asks for reference pictures to be written anew.
bool regenerating();

// Compares got with the reference picture file `reference` (written anew
// when regenerating), keeping got as screenshots/NAME.png under the build
// folder; a mismatch is reported with its first differing pixel.
void expect_reference_picture(const Picture& got, const std::string& reference, const std::string& name);

}  // namespace testsupport

// Value widgets at every depth: the geometry of frames, knobs, marks, wrapped
// lines and list rows read back from pixel memory, and guarded surfaces that
// catch any widget reaching outside the drawing target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "tests/desktop/font_image.h"
#include "tests/support/input.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using os::SHORTSTRING;

// Toolkit settings changed by a test, put back when it ends.
class Settings {
 public:
  Settings() = default;
  // A copy would run the same undo list a second time, so copying is ruled out.
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  // Undone newest first, which matters when one global is set twice: going from A to B to C
  // records A, then B, and the reverse walk restores B and finally A. A forward walk would leave B
  // behind.
  ~Settings() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  }
  // The old value is copied into the undo step before the assignment. The step keeps a reference
  // to the global, so whatever is passed here must outlive this object. The value has its own type
  // and is cast, which lets plain integers and untyped pointers be given for narrower or typed
  // settings.
  template <class T, class V>
  void set(T& global, V value) {
    undo_.push_back([&global, old = global] { global = old; });
    global = static_cast<T>(value);
  }

 private:
  std::vector<std::function<void()>> undo_;
};

// An image block of the current format filled with one packed colour.
struct Block {
  std::vector<uint8_t> bytes;
  // Width and height go in as two 32-bit numbers, and the pixels start at IMAGEHEADER, row after
  // row without padding. The pixel size is read from the current mode, so a surface must be
  // adopted before a block is built and the block is of use only in that format.
  Block(int32_t w, int32_t h, uint32_t colour) {
    const int32_t bpp = gravlin::BYTESPERPIXEL;
    bytes.resize(gravlin::IMAGEHEADER + static_cast<size_t>(w) * h * bpp);
    std::memcpy(bytes.data(), &w, 4);
    std::memcpy(bytes.data() + 4, &h, 4);
    for (int32_t i = 0; i < w * h; ++i) std::memcpy(&bytes[gravlin::IMAGEHEADER + static_cast<size_t>(i) * bpp], &colour, bpp);
  }
  // Finds the row length in the block's own header. The position is not checked against the size,
  // so x and y must lie inside the image.
  void set(int32_t x, int32_t y, uint32_t colour) {
    const int32_t bpp = gravlin::BYTESPERPIXEL, w = gravlin::IMAGEXSIZE(data());
    std::memcpy(&bytes[gravlin::IMAGEHEADER + static_cast<size_t>(y * w + x) * bpp], &colour, bpp);
  }
  // The pointer leads into the vector, so an image setting that holds it is valid only while this
  // block lives.
  void* data() { return bytes.data(); }
};

// Both ends belong to the run: 14..43 is 30 pixels.
struct Extent {
  int32_t first, last;
  bool operator==(const Extent&) const = default;
};
// GoogleTest finds this by the argument's type and uses it in failure messages in place of a byte
// dump.
void PrintTo(const Extent& r, std::ostream* out) { *out << r.first << ".." << r.last; }

// A surface of the test's depth filled with mid grey, the kit's light amounts
// that tests depend on fixed, and the widget images nil.
class Widgets : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 240, H = 90;
  Widgets() : surface_(GetParam(), W, H) {}
  void SetUp() override {
    // Adopted before the grey is packed, since a packed colour fits only the format it was made
    // for.
    adopt(surface_);
    grey_ = gravlin::PACKRGB(128, 128, 128);
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    // Button bevels and shadows that change nothing, so knobs show as the
    // untouched background between darkened track parts.
    for (int16_t* amount : {&desktop::BUTHILIGHT, &desktop::BUTMEDLIGHT, &desktop::BUTLOLIGHT, &desktop::BUTHILIGHT2,
                            &desktop::BUTMEDLIGHT2, &desktop::BUTLOLIGHT2, &desktop::BUTSHADOW, &desktop::BUTSHADOW2,
                            &desktop::BUTTONHIGHLIGHT})
      settings_.set(*amount, 0);
    // Knobs are drawn without their grip grooves, which would split the untouched run that the bar
    // tests look for.
    settings_.set(desktop::SCROLLNODECOR, true);
  }
  void TearDown() override { drop_mode(); }

  uint32_t at(int x, int y) const { return gravlin::GETPIXEL(x, y); }
  // The run of untouched pixels on row y between first and last, which must
  // be the only one there.
  std::optional<Extent> grey_run_in_row(int y, int first, int last) const {
    std::optional<Extent> run;
    for (int x = first; x <= last; ++x) {
      if (at(x, y) != grey_) continue;
      if (run && run->last != x - 1) ADD_FAILURE() << "second untouched run at " << x;
      if (!run) run = Extent{x, x};
      run->last = x;
    }
    return run;
  }
  // The same search down column x, with the extent holding rows.
  std::optional<Extent> grey_run_in_column(int x, int first, int last) const {
    std::optional<Extent> run;
    for (int y = first; y <= last; ++y) {
      if (at(x, y) != grey_) continue;
      if (run && run->last != y - 1) ADD_FAILURE() << "second untouched run at " << y;
      if (!run) run = Extent{y, y};
      run->last = y;
    }
    return run;
  }
  // Scans the whole row and returns the span from the first match to the last. Unlike the grey
  // searches it does not notice gaps between matches.
  std::optional<Extent> colour_run_in_row(int y, uint32_t colour) const {
    std::optional<Extent> run;
    for (int x = 0; x < W; ++x)
      if (at(x, y) == colour) {
        if (!run) run = Extent{x, x};
        run->last = x;
      }
    return run;
  }
  // One channel is enough to tell lighter from darker where the picture is made of greys.
  uint8_t red(int x, int y) const {
    uint8_t r, g, b;
    gravlin::UNPACKRGB(at(x, y), r, g, b);
    return r;
  }

  GuardedSurface surface_;
  // Undone when the fixture is destroyed, which is after TearDown has dropped the mode.
  Settings settings_;
  uint32_t grey_ = 0;
};

// ----------------------------------------------------------------- edit box

TEST_P(Widgets, EditBoxIsTwoRingsAroundTheFieldWithCornersInAnyOrder) {
  // With no highlight both rings come out in the plain desk colour, so each pixel has one exact
  // expected value.
  settings_.set(desktop::HILIGHT, 0);
  settings_.set(desktop::DESKCOLOR, gravlin::PACKRGB(200, 40, 40));
  settings_.set(desktop::EDITBACK, gravlin::PACKRGB(250, 250, 250));
  for (const bool rounded : {false, true}) {
    settings_.set(desktop::EDITROUNDED, rounded);
    // The second tuple names the same box from its opposite corner and must give the same picture.
    for (const auto& [x1, y1, x2, y2] : {std::tuple{10, 10, 40, 25}, std::tuple{40, 25, 10, 10}}) {
      gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
      desktop::EDITBOX(x1, y1, x2, y2);
      // Two pixels beyond the box on each side are checked as well, to catch paint that spills
      // over.
      for (int y = 8; y <= 27; ++y)
        for (int x = 8; x <= 42; ++x) {
          const bool outside = x < 10 || x > 40 || y < 10 || y > 25;
          const bool corner = (x == 10 || x == 40) && (y == 10 || y == 25);
          // The box 10..40 by 10..25 less two rings on each side.
          const bool field = x >= 12 && x <= 38 && y >= 12 && y <= 23;
          const uint32_t expected = outside || (rounded && corner) ? grey_
                                    : field                       ? desktop::EDITBACK
                                                                  : desktop::DESKCOLOR;
          ASSERT_EQ(at(x, y), expected) << x << "," << y << (rounded ? " rounded" : "") << " from " << x1 << ","
                                        << y1;
        }
    }
  }
}

// The desk colour is mid grey, so a value under 128 has been darkened and one above it lightened.
// Each point checked lies on the outer ring, away from the corners.
TEST_P(Widgets, EditBoxSinksTopAndLeftAndRaisesRightAndBottom) {
  settings_.set(desktop::HILIGHT, 40);
  settings_.set(desktop::DESKCOLOR, gravlin::PACKRGB(128, 128, 128));
  desktop::EDITBOX(10, 10, 40, 25);
  EXPECT_LT(red(20, 10), 128) << "top";
  EXPECT_LT(red(10, 18), 128) << "left";
  EXPECT_GT(red(40, 18), 128) << "right";
  EXPECT_GT(red(20, 25), 128) << "bottom";
}

TEST_P(Widgets, EditBoxOutsideTheClipWindowDrawsNothing) {
  const std::vector<uint8_t> before = surface_.bytes();
  // The two boxes lie wholly outside the window, one above and to its left, the other to its
  // right, so not even a partly clipped edge may appear.
  gravlin::SETCLIPWINDOW(50, 50, 100, 80);
  desktop::EDITBOX(10, 10, 40, 25);
  desktop::EDITBOX(110, 60, 130, 70);
  gravlin::UNSETCLIPWINDOW();
  EXPECT_EQ(surface_.bytes(), before);
}

// -------------------------------------------------------------------- meter

struct MeterCase {
  int16_t value, min, max;
  std::optional<int32_t> centre;  // knob's centre column; none when off the surface
};

// Worked cases: 1 in 0..200 is half a percent and rounds to 0, column 20, while 3 is one and a
// half and rounds to 2, column 22. In the reversed range 100..0 the value 25 has gone 75 percent
// of the way, column 95. Values outside the range are not limited, so -5 lands at 15 and 32767 in
// 0..1 leaves the surface. An empty range puts the knob at the start.
TEST_P(Widgets, MeterKnobSitsAtTheValuesShareOfTheGroove) {
  // Groove 20..119, a hundred pixels: the knob's offset is the value's
  // percentage, rounded halves to even.
  const MeterCase cases[] = {
      {50, 0, 100, 70},    {0, 0, 100, 20},    {100, 0, 100, 120},      {1, 0, 200, 20},   {3, 0, 200, 22},
      {25, 100, 0, 95},    {-5, 0, 100, 15},   {7, 7, 7, 20},           {100, 7, 7, 20},   {32767, 0, 1, std::nullopt},
      {-32768, 32767, -32768, 120},
  };
  // A colour that nothing else in the picture uses, so a match can only be the knob.
  settings_.set(desktop::BUTCOLOR, gravlin::PACKRGB(20, 200, 20));
  for (const MeterCase& c : cases) {
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    desktop::METER(20, 119, 40, c.value, c.min, c.max);
    const std::optional<Extent> knob = colour_run_in_row(37, desktop::BUTCOLOR);  // the knob's top row
    const auto where = "value " + std::to_string(c.value) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max);
    if (!c.centre) {
      EXPECT_FALSE(knob) << where;
      continue;
    }
    ASSERT_TRUE(knob) << where;
    // Seven columns wide around the centre, and rows 37 to 48 for a meter drawn at 40.
    EXPECT_EQ(*knob, (Extent{*c.centre - 3, *c.centre + 3})) << where;
    EXPECT_EQ(at(*c.centre, 48), desktop::BUTCOLOR) << where << ": 12 rows high";
    EXPECT_NE(at(*c.centre, 49), desktop::BUTCOLOR) << where;
  }
  // Drawn over the last case without clearing. That knob covered columns 117..123, so black at 119
  // shows that the groove repaints what an earlier knob hid.
  desktop::METER(20, 119, 40, 0, 0, 100);
  EXPECT_EQ(at(119, 40), gravlin::PACKRGB(0, 0, 0)) << "black groove";
  EXPECT_EQ(at(60, 45), gravlin::PACKRGB(0, 0, 0));
}

// --------------------------------------------------------------- scroll bar

struct BarCase {
  const char* what;
  int32_t x2;  // the bar runs from x 0 (or y 0) to here, 14 pixels thick
  int16_t pos, min, max;
  // The knob's expected first and last pixel along the bar.
  Extent knob;
};

// Arrows of 14 pixels: the track starts at 14 and ends at x2 - 14.
constexpr BarCase kBarCases[] = {
    {"long range, start", 199, 0, 0, 999, {14, 43}},  // track 172: knob 30, the minimum
    {"long range, middle", 199, 500, 0, 999, {85, 114}},
    {"long range, end", 199, 999, 0, 999, {156, 185}},
    {"above the range", 199, 2000, 0, 999, {156, 185}},
    {"below the range", 199, -20, 0, 999, {14, 43}},
    {"short track", 67, 0, 0, 9, {14, 40}},  // track 40: two thirds of it
    {"short track, end", 67, 9, 0, 9, {27, 53}},
    {"half rounds down to even", 33, 1, 0, 4, {14, 17}},  // track 6, knob 4: 0.5 pixel
    {"half rounds up to even", 33, 3, 0, 4, {16, 19}},    // 1.5 pixels
    {"whole number", 33, 2, 0, 4, {15, 18}},
    {"empty range fills the track", 199, 5, 5, 5, {14, 185}},
    {"reversed range fills the track", 199, 3, 10, 0, {14, 185}},
    {"one-pixel track", 28, 7, 0, 100, {14, 14}},
};

// The track is x2 - 27 pixels long, 172 for x2 of 199. The knob moves over what it leaves free:
// 142 places with a knob of 30, so position 500 of 999 is 71.07, rounded to 71, and the knob
// starts at 14 + 71 = 85. Positions outside the range are held at its ends.
TEST_P(Widgets, HorizontalBarKnobPlaces) {
  for (const BarCase& c : kBarCases) {
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    desktop::DRAWMOVEBAR(0, 0, c.x2, 13, c.pos, c.min, c.max);
    // Only the track is searched, along the bar's middle row, so the arrows cannot be taken for
    // untouched background.
    EXPECT_EQ(grey_run_in_row(7, 14, c.x2 - 14), std::optional<Extent>(c.knob)) << c.what;
  }
}

TEST_P(Widgets, VerticalBarKnobPlaces) {
  for (const BarCase& c : kBarCases) {
    // The surface is 90 rows high, so the cases that end at 199 do not fit upright. The bar after
    // the loop covers the long range instead.
    if (c.x2 >= H) continue;
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    desktop::DRAWMOVEBAR(0, 0, 13, c.x2, c.pos, c.min, c.max);
    EXPECT_EQ(grey_run_in_column(7, 14, c.x2 - 14), std::optional<Extent>(c.knob)) << c.what;
  }
  gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
  desktop::DRAWMOVEBAR(100, 0, 113, 89, 500, 0, 999);  // track 14..75
  EXPECT_EQ(grey_run_in_column(107, 14, 75), (Extent{30, 59}));  // knob 30 at 16 of 32 places
}

TEST_P(Widgets, ArrowImagesSetTheTrackEnds) {
  // The images differ in width, so a track that took the same arrow size for both ends would be
  // noticed.
  Block left(10, 14, gravlin::PACKRGB(255, 0, 0)), right(12, 14, gravlin::PACKRGB(0, 0, 255));
  settings_.set(desktop::SCROLLLEFT, left.data());
  settings_.set(desktop::SCROLLRIGHT, right.data());
  desktop::DRAWMOVEBAR(0, 0, 199, 13, 0, 0, 999);  // track 10..187, 178 pixels: knob 32
  EXPECT_EQ(at(9, 7), gravlin::PACKRGB(255, 0, 0));
  EXPECT_EQ(at(188, 7), gravlin::PACKRGB(0, 0, 255));
  EXPECT_EQ(at(199, 7), gravlin::PACKRGB(0, 0, 255));
  // The knob is found from the track as the images leave it: 32 pixels, starting at 10 and not at
  // 14.
  EXPECT_EQ(grey_run_in_row(7, 10, 187), (Extent{10, 41}));
}

// An empty range makes the knob as long as the track, so the bar's length sets the knob's length
// exactly: 14..30 is 17 pixels and 14..31 is 18.
TEST_P(Widgets, GripGroovesOnlyOnKnobsLongerThanSeventeen) {
  settings_.set(desktop::SCROLLNODECOR, false);
  settings_.set(desktop::HILIGHT, 40);
  // Full-track knobs of 17 and 18 pixels starting at 14; the middle of the
  // longer one is 22.
  desktop::DRAWMOVEBAR(0, 0, 44, 13, 0, 0, 0);
  EXPECT_EQ(grey_run_in_row(7, 14, 30), (Extent{14, 30}));
  desktop::DRAWMOVEBAR(0, 20, 45, 33, 0, 0, 0);
  // Each groove is a dark column with a light one to its right, and the three stand three pixels
  // apart around the middle.
  for (const int x : {19, 22, 25}) {
    EXPECT_LT(red(x, 27), 128) << x;
    EXPECT_GT(red(x + 1, 27), 128) << x + 1;
  }
  EXPECT_EQ(at(22, 23), grey_) << "the grooves start four rows down";
  EXPECT_LT(red(22, 24), 128);
  EXPECT_LT(red(22, 29), 128);
  EXPECT_EQ(at(22, 30), grey_) << "and end four rows up";
}

// Uses its own surface because the fixture's is only 240 pixels wide. The track runs 14..1013, and
// the knob at its far end covers the last 30 pixels, 984..1013.
TEST(WideBar, TrackOfAThousandPixelsAtThirtyTwoBitsShadesItsWholeLength) {
  GuardedSurface surface(32, 1040, 14);
  adopt(surface);
  const uint32_t grey = gravlin::PACKRGB(128, 128, 128);
  gravlin::DRAWBAR(0, 0, 1039, 13, grey);
  Settings settings;
  settings.set(desktop::SCROLLNODECOR, true);
  // A range this long gets the smallest knob, 30 pixels, at the end: the
  // empty part before it is 14..983, ten rows of it darkened by the same 50.
  desktop::DRAWMOVEBAR(0, 0, 1027, 11, 32767, -32768, 32767);
  // 128 less 50 in each channel.
  const uint32_t darkened = gravlin::PACKRGB(78, 78, 78);
  for (int y = 1; y <= 10; ++y)
    for (int x = 14; x <= 983; ++x) ASSERT_EQ(gravlin::GETPIXEL(x, y), darkened) << x << "," << y;
  EXPECT_NE(gravlin::GETPIXEL(984, 5), darkened);
  drop_mode();
}

// ------------------------------------------------------------- option marks

TEST_P(Widgets, OptionMarksFromImages) {
  Block on(12, 12, gravlin::PACKRGB(255, 0, 0)), off(12, 12, gravlin::PACKRGB(0, 0, 255));
  Block icon_on(10, 10, gravlin::PACKRGB(255, 255, 0)), icon_off(10, 10, gravlin::PACKRGB(0, 255, 255));
  const uint32_t transparent = gravlin::PACKRGB(255, 0, 255);
  // Pixel (5, 5) of each icon is given the transparent colour. For the mark at (20, 20) it falls
  // on (25, 25), where the background must show through.
  icon_on.set(5, 5, transparent);
  icon_off.set(5, 5, transparent);
  settings_.set(desktop::ICONTRANSPCOLOR, transparent);
  settings_.set(desktop::CHECKBOX_ICON2, icon_on.data());
  settings_.set(desktop::CHECKBOX_ICON1, icon_off.data());

  desktop::DRAWOPTION(20, 20, "", true, 0);
  desktop::DRAWOPTION(60, 20, "", false, 0);
  EXPECT_EQ(at(20, 20), gravlin::PACKRGB(255, 255, 0)) << "icons go to (x, y)";
  EXPECT_EQ(at(29, 29), gravlin::PACKRGB(255, 255, 0));
  EXPECT_EQ(at(25, 25), grey_) << "transparent";
  EXPECT_EQ(at(19, 19), grey_);
  EXPECT_EQ(at(60, 20), gravlin::PACKRGB(0, 255, 255));

  // The icons are still set here, so these checks also show that the opaque images win when both
  // kinds are present.
  settings_.set(desktop::RADION, on.data());
  settings_.set(desktop::RADIOFF, off.data());
  desktop::DRAWOPTION(20, 50, "", true, 0);
  desktop::DRAWOPTION(60, 50, "", false, 0);
  EXPECT_EQ(at(19, 49), gravlin::PACKRGB(255, 0, 0)) << "opaque marks go one pixel up and left";
  // A 12-pixel image that starts at (19, 49) ends at (30, 60), and (31, 61) below must be
  // untouched.
  EXPECT_EQ(at(30, 60), gravlin::PACKRGB(255, 0, 0));
  EXPECT_EQ(at(59, 49), gravlin::PACKRGB(0, 0, 255));
  EXPECT_EQ(at(31, 61), grey_);
}

struct PlainMarkCase {
  const char* what;
  // The text and field colours going in, as red, green and blue.
  uint8_t text[3], back[3];
  uint8_t ink[3];  // ring and dot
};

// The ring and dot normally take the text colour. When that equals the field colour the mark would
// vanish, so a contrasting ink is used: white on a black field, black on a white one.
TEST_P(Widgets, OptionMarksWithoutImagesAreDrawnAndShowTheirState) {
  const PlainMarkCase cases[] = {
      {"text colour", {200, 0, 0}, {255, 255, 255}, {200, 0, 0}},
      {"unset colours: white on black", {0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
      {"same light colours: black on white", {255, 255, 255}, {255, 255, 255}, {0, 0, 0}},
  };
  for (const PlainMarkCase& c : cases) {
    settings_.set(desktop::WINTEXT, gravlin::PACKRGB(c.text[0], c.text[1], c.text[2]));
    settings_.set(desktop::EDITBACK, gravlin::PACKRGB(c.back[0], c.back[1], c.back[2]));
    const uint32_t ink = gravlin::PACKRGB(c.ink[0], c.ink[1], c.ink[2]);
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    desktop::DRAWOPTION(20, 20, "", true, 0);
    desktop::DRAWOPTION(60, 20, "", false, 0);
    for (const int x : {20, 60}) {
      EXPECT_EQ(at(x + 4, 20), ink) << c.what << ": ring top";
      EXPECT_EQ(at(x, 24), ink) << c.what << ": ring left";
      EXPECT_EQ(at(x + 9, 25), ink) << c.what << ": ring right";
      // Inside the ring the mark is filled with the field colour, whether it is selected or not.
      EXPECT_EQ(at(x + 2, 22), desktop::EDITBACK) << c.what << ": well";
    }
    EXPECT_EQ(at(24, 24), ink) << c.what << ": dot when selected";
    EXPECT_EQ(at(64, 24), desktop::EDITBACK) << c.what << ": none when not";
    // The caption is empty, so apart from the two 10 by 10 marks the area around them must stay
    // background.
    for (int y = 15; y < 35; ++y)
      for (int x = 15; x < 90; ++x) {
        const bool in_mark = y >= 20 && y <= 29 && ((x >= 20 && x <= 29) || (x >= 60 && x <= 69));
        if (in_mark) continue;
        ASSERT_EQ(at(x, y), grey_) << c.what << ": " << x << "," << y << " outside the marks";
      }
  }
}

TEST_P(Widgets, DrawnOptionMarkPacksItsContrastThroughTheInstalledHook) {
  // The hook returns one fixed colour whatever it is asked for, so finding that colour in the dot
  // proves where the ink came from. The unary plus turns the lambda into a plain function pointer,
  // which the setting can hold.
  settings_.set(desktop::XPACKRGB, +[](uint8_t, uint8_t, uint8_t) { return gravlin::PACKRGB(10, 200, 90); });
  // Equal text and field colours force the choice of a contrasting ink, the path that packs a
  // colour.
  settings_.set(desktop::WINTEXT, 0);
  settings_.set(desktop::EDITBACK, 0);
  desktop::DRAWOPTION(20, 20, "", true, 0);
  EXPECT_EQ(at(24, 24), gravlin::PACKRGB(10, 200, 90));
}

TEST_P(Widgets, OptionMarksAtTheEdgesAreCutToTheTarget) {
  Block on(12, 12, gravlin::PACKRGB(255, 0, 0));
  Block icon(10, 10, gravlin::PACKRGB(255, 255, 0));
  // Kind 0 has no images and draws the mark itself, 1 uses the opaque image and 2 the transparent
  // icon.
  for (const int kind : {0, 1, 2}) {
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    // Declared inside the loop, so each kind's image is taken out again before the next kind is
    // tried.
    Settings images;
    if (kind == 1) images.set(desktop::RADION, on.data());
    if (kind == 2) images.set(desktop::CHECKBOX_ICON2, icon.data());
    // The first two marks straddle opposite corners and the next two lie wholly outside. The
    // guarded surface catches any access beyond its pixels.
    desktop::DRAWOPTION(-5, -5, "", true, 0);
    desktop::DRAWOPTION(W - 4, H - 4, "", true, 0);
    desktop::DRAWOPTION(-100, 20, "", true, 0);
    desktop::DRAWOPTION(20, H + 100, "", true, 0);
    EXPECT_NE(at(W - 1, H - 1), grey_) << "image kind " << kind << ": the part inside is drawn";
    EXPECT_NE(at(0, 3), grey_) << "image kind " << kind;
  }
}

TEST_P(Widgets, OptionMarksInAnOffScreenBufferStayInIt) {
  Block on(12, 12, gravlin::PACKRGB(255, 0, 0));
  const std::vector<uint8_t> screen = surface_.bytes();
  // From here drawing goes to a buffer of 16 by 12 pixels, far smaller than the screen, so
  // clipping against the screen's size would let the marks run past the buffer's edges.
  gravlin::INITVIRTUALBUFFER(16, 12);
  gravlin::DRAWBAR(0, 0, 15, 11, grey_);
  desktop::DRAWOPTION(10, 6, "", true, 0);  // the drawn mark reaches 19, 15
  EXPECT_NE(gravlin::GETPIXEL(15, 11), grey_);
  {
    Settings images;
    images.set(desktop::RADION, on.data());
    // One pixel up and left puts the image at (-4, 7), so it is cut on the left and at the bottom,
    // yet still covers (0, 11).
    desktop::DRAWOPTION(-3, 8, "", true, 0);
  }
  EXPECT_EQ(gravlin::GETPIXEL(0, 11), gravlin::PACKRGB(255, 0, 0));
  gravlin::DONEVIRTUALBUFFER();
  EXPECT_EQ(surface_.bytes(), screen) << "the screen is not the target";
}

// ----------------------------------------------------------------- list box

struct ItemCall {
  int32_t x1, y1, x2, y2, n;
  bool operator==(const ItemCall&) const = default;
};
void PrintTo(const ItemCall& c, std::ostream* out) {
  *out << "#" << c.n << " " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
}
// Globals, because the list box takes a plain function that has no room for a test's own data.
// Calls pile up until a test clears them.
std::vector<ItemCall> item_calls;
uint32_t item_colour;
// Notes the rectangle exactly as the list box passed it, before any clipping, then paints it
// through the clip window. The first shows the layout and the second what reaches the screen.
void record_item(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  item_calls.push_back({x1, y1, x2, y2, n});
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, item_colour);
}

struct ListCase {
  const char* what;
  int32_t count, itemh;
  // The scroll position passed in. The maxscroll and scroll that follow are the values expected
  // back.
  int16_t scroll_in;
  uint16_t flags;
  int16_t maxscroll, scroll;
  std::vector<int32_t> tops;  // of the items drawn, from first_item on
  int32_t first_item;
  bool bar;
};

// maxscroll is the height of the items less the 56 visible rows: 10 items of 16 give 104, 3 items
// give -8, and larger results stop at 32767. Item n, counted from 1, has its top at 12 - scroll +
// (n - 1) * 16. With a scroll of 20, item 1 would end at row 7, above the band, so drawing starts
// with item 2 at row 8.
TEST_P(Widgets, ListBoxScrollAndVisibleRows) {
  // Box 10,10 - 109,69: rows 12..67 (56) show items.
  const ListCase cases[] = {
      {"fits: no bar, scroll forced to 0", 3, 16, 5, 0, -8, 0, {12, 28, 44}, 1, false},
      {"fits, bar wanted", 3, 16, 5, desktop::LB_SCROLLBAR, -8, 0, {12, 28, 44}, 1, true},
      {"scrolled", 10, 16, 20, 0, 104, 20, {8, 24, 40, 56}, 2, true},
      {"scrolled past the end", 10, 16, 500, 0, 104, 104, {4, 20, 36, 52}, 7, true},
      {"negative scroll", 10, 16, -7, 0, 104, 0, {12, 28, 44, 60}, 1, true},
      {"more than 16 bits of content keeps a bar", 3000, 16, 32767, 0, 32767, 32767, {-3, 13, 29, 45, 61}, 2048, true},
      {"longest list", 2147483647, 16, 0, 0, 32767, 0, {12, 28, 44, 60}, 1, true},
      {"items of no height", 50, 0, 0, 0, -56, 0, {}, 1, false},
  };
  item_colour = gravlin::PACKRGB(0, 200, 0);
  for (const ListCase& c : cases) {
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
    item_calls.clear();
    // A junk value goes in for maxscroll, so a call that fails to set it shows.
    int16_t scroll = c.scroll_in, maxscroll = 1234;
    desktop::DRAWLISTBOX(10, 10, 109, 69, c.count, record_item, c.itemh, scroll, maxscroll, c.flags);
    EXPECT_EQ(maxscroll, c.maxscroll) << c.what;
    EXPECT_EQ(scroll, c.scroll) << c.what;
    // Items end at column 92 beside a bar and at 107 without one.
    const int32_t right = c.bar ? 109 - 15 - 2 : 107;
    std::vector<ItemCall> expected;
    // The recorded rectangles keep their full height even where the band cuts them: the last item
    // at row 61 is still reported down to row 76.
    for (size_t i = 0; i < c.tops.size(); ++i)
      expected.push_back({12, c.tops[i], right, c.tops[i] + c.itemh - 1, c.first_item + static_cast<int32_t>(i)});
    EXPECT_EQ(item_calls, expected) << c.what;
    EXPECT_EQ(at(108, 40) != gravlin::PACKRGB(0, 0, 0), c.bar) << c.what << ": the bar's track, else the black ring";
  }
}

TEST_P(Widgets, ListBoxItemsAreClippedInsideTheBlackRing) {
  item_colour = gravlin::PACKRGB(0, 200, 0);
  // With a scroll of 8, item 1 covers rows 4..19, so its upper half lies on and above the frame
  // and has to be clipped at row 12.
  int16_t scroll = 8, maxscroll = 0;
  desktop::DRAWLISTBOX(10, 10, 109, 69, 10, record_item, 16, scroll, maxscroll, 0);
  const uint32_t black = gravlin::PACKRGB(0, 0, 0);
  EXPECT_EQ(at(50, 11), black) << "item 1 starts above the band";
  EXPECT_EQ(at(11, 40), black);
  EXPECT_EQ(at(93, 40), black);
  EXPECT_EQ(at(50, 12), item_colour);
  EXPECT_EQ(at(92, 67), item_colour);
  EXPECT_EQ(at(50, 68), black);
  // Cleared first, so that an empty list afterwards means that no call was made.
  item_calls.clear();
  gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
  desktop::DRAWLISTBOX(10, 10, 109, 69, 10, nullptr, 16, scroll, maxscroll, 0);
  EXPECT_TRUE(item_calls.empty());
  EXPECT_EQ(at(50, 11), black) << "the frame is drawn without an item routine";
}

// The button colour is set to one the rest of the picture lacks, and a pixel in the arrow's outer
// row shows it only while the arrow is drawn pressed.
TEST_P(Widgets, ListBoxArrowUnderAHeldPointerIsPressed) {
  EventScript script;
  settings_.set(desktop::BUTCOLOR, gravlin::PACKRGB(250, 0, 250));
  settings_.set(desktop::DISABLEMOVEBARCLICK, false);
  os::MOUSELEFT = 1;
  // Drawing into a window's buffer: the pointer is tested in screen
  // coordinates, the window's origin added.
  settings_.set(desktop::WIN[3].X1, 100);
  settings_.set(desktop::WIN[3].Y1, 5);
  settings_.set(desktop::LASTREDRAWEDWINDOW, 3);
  settings_.set(gravlin::MASKAREAS, 1);
  // Point (100, 15) in the window's own coordinates, inside the top arrow, with the window's
  // origin (100, 5) added.
  os::MOUSEX = 100 + 100, os::MOUSEY = 5 + 15;
  int16_t scroll = 0, maxscroll = 0;
  desktop::DRAWLISTBOX(10, 10, 109, 69, 10, nullptr, 16, scroll, maxscroll, 0);
  EXPECT_EQ(at(96, 10), desktop::BUTCOLOR) << "top arrow pressed";
  EXPECT_NE(at(96, 69), desktop::BUTCOLOR) << "bottom arrow not";

  // A handle outside the table adds nothing.
  settings_.set(desktop::LASTREDRAWEDWINDOW, 999);
  gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
  os::MOUSEX = 100, os::MOUSEY = 65;
  desktop::DRAWLISTBOX(10, 10, 109, 69, 10, nullptr, 16, scroll, maxscroll, 0);
  EXPECT_EQ(at(96, 69), desktop::BUTCOLOR) << "bottom arrow pressed";
  EXPECT_NE(at(96, 10), desktop::BUTCOLOR);

  // The pointer and button stay as they were, so only this setting can account for the change.
  settings_.set(desktop::DISABLEMOVEBARCLICK, true);
  gravlin::DRAWBAR(0, 0, W - 1, H - 1, grey_);
  desktop::DRAWLISTBOX(10, 10, 109, 69, 10, nullptr, 16, scroll, maxscroll, 0);
  EXPECT_NE(at(96, 69), desktop::BUTCOLOR) << "the pressed look is off";
}

INSTANTIATE_TEST_SUITE_P(Depths, Widgets, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// ------------------------------------------------- wrapped text and captions

// Font 0: 'a' a 4 x 10 block advancing 5; font 1: 'a' 6 x 10 advancing 7;
// spaces advance as their font's 'a' and draw nothing. A line's glyphs fill
// rows y .. y + 9.
std::vector<uint8_t> block_font() {
  // Glyphs are filled with the value 255 throughout, so their pixels take the text colour exactly
  // and can be found by comparing for equality. A box height of 10 with an offset of -9 puts them
  // on rows y to y + 9.
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  for (const auto& [f, w, advance] : {std::tuple{0, 4, 5}, std::tuple{1, 6, 7}}) {
    fonts[f].glyphs['a'] = {w, 10, advance, 0, -9, std::vector<uint8_t>(static_cast<size_t>(w) * 10, 255)};
    fonts[f].glyphs[' '] = {0, 0, advance, 0, 0, {}};
  }
  return fontimage::build(fonts);
}

// Corners are inclusive, so a line of ten rows from 20 ends at 29.
struct Box {
  int32_t x1, y1, x2, y2;
  bool operator==(const Box&) const = default;
};
void PrintTo(const Box& b, std::ostream* out) { *out << b.x1 << "," << b.y1 << "-" << b.x2 << "," << b.y2; }

class BlockFont : public ::testing::Test {
 protected:
  // High enough for more than the 64 lines a wrapped text may have, at 15 rows each.
  static constexpr int W = 120, H = 1000;
  BlockFont() : surface_(32, W, H) {}
  void SetUp() override {
    adopt(surface_);
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(font_.data())));
    ink_ = gravlin::PACKRGB(255, 255, 255);
  }
  void TearDown() override {
    desktop::RELEASEFONTCACHE();
    drop_mode();
  }
  // The bounding box of each line of ink, lines told apart by blank rows.
  std::vector<Box> lines() const {
    std::vector<Box> boxes;
    bool open = false;
    for (int y = 0; y < H; ++y) {
      int first = -1, last = -1;
      for (int x = 0; x < W; ++x)
        if (gravlin::GETPIXEL(x, y) == ink_) {
          if (first < 0) first = x;
          last = x;
        }
      if (first < 0) {
        open = false;
        continue;
      }
      if (!open) boxes.push_back({first, y, last, y});
      open = true;
      Box& b = boxes.back();
      b.x1 = std::min(b.x1, first), b.x2 = std::max(b.x2, last), b.y2 = y;
    }
    return boxes;
  }
  void clear() { gravlin::DRAWBAR(0, 0, W - 1, H - 1, 0); }

  GuardedSurface surface_;
  // Kept as a member, so the font's bytes stay in place until TearDown has released the cache.
  std::vector<uint8_t> font_ = block_font();
  uint32_t ink_ = 0;
};

// The box 10..49 is 40 pixels wide. "aaa aaa" takes 7 advances of 5, or 35, and its last block
// ends at 10 + 30 + 3 = 43. Eight letters fill the 40 exactly, so the long word breaks after the
// eighth. In the bold font the same seven characters need 49, so each word gets its own line.
TEST_F(BlockFont, WrappedLinesBreakAtTheLastSpaceThatFits) {
  struct Case {
    const char* what;
    const char* text;
    int32_t x2;
    uint16_t flags;
    std::vector<Box> boxes;
  };
  const Case cases[] = {
      {"at a space", "aaa aaa aaa", 49, 0, {{10, 20, 43, 29}, {10, 35, 23, 44}}},
      {"a word longer than the box is broken", "aaaaaaaaaaaa", 49, 0, {{10, 20, 48, 29}, {10, 35, 28, 44}}},
      {"measured in the bold font", "aaa aaa", 49, 0x1, {{10, 20, 29, 29}, {10, 35, 29, 44}}},
      {"fits on one line", "aaa aaa", 200, 0, {{10, 20, 43, 29}}},
      {"nothing", "", 49, 0, {}},
  };
  for (const Case& c : cases) {
    clear();
    desktop::DRAWTEXTWRAPPED(10, 20, c.x2, 900, c.text, ink_, c.flags);
    EXPECT_EQ(lines(), c.boxes) << c.what;
    // The bold case must also leave the plain font selected again afterwards.
    EXPECT_EQ(desktop::ACTIVEFONT, 0) << c.what;
  }
  clear();
  // A null text draws nothing, just as the empty one does.
  desktop::DRAWTEXTWRAPPED(10, 20, 49, 900, nullptr, ink_, 0);
  EXPECT_TRUE(lines().empty());
}

TEST_F(BlockFont, WrappedCentredLinesAndTheClipToTheBox) {
  // Three lines in a box 60 rows high start 30 - 21 rows down.
  desktop::DRAWTEXTWRAPPED(10, 100, 44, 159, "aaaaaa aaaaaa aaaaaa", ink_, 0x10);
  EXPECT_EQ(lines(), (std::vector<Box>{{10, 109, 38, 118}, {10, 124, 38, 133}, {10, 139, 38, 148}}));
  clear();
  // The box now ends at row 120: the second line, 115..124, is cut there and the third, at 130,
  // does not appear at all.
  desktop::DRAWTEXTWRAPPED(10, 100, 44, 120, "aaaaaa aaaaaa aaaaaa", ink_, 0);
  EXPECT_EQ(lines(), (std::vector<Box>{{10, 100, 38, 109}, {10, 115, 38, 120}})) << "cut at the box";
}

TEST_F(BlockFont, WrappedSixtyFourLinesAtMost) {
  // One word per line in a box that takes only one.
  std::string words;
  for (int i = 0; i < 100; ++i) words += "aa ";
  // A 65th line would take rows 960..969, still inside the box, so its absence comes from the
  // limit on lines and not from clipping.
  desktop::DRAWTEXTWRAPPED(0, 0, 9, H - 1, words.c_str(), ink_, 0);
  const std::vector<Box> drawn = lines();
  ASSERT_EQ(drawn.size(), 64u);
  EXPECT_EQ(drawn.back(), (Box{0, 63 * 15, 8, 63 * 15 + 9}));

  // Centring counts the lines kept: 64, 65 and 100 words place the lines
  // alike, 63 words do not.
  std::vector<Box> centred[4];
  const int counts[] = {63, 64, 65, 100};
  for (int k = 0; k < 4; ++k) {
    clear();
    // Built without a trailing space, so the number of words is exactly the number of lines
    // wanted.
    std::string text = "aa";
    for (int i = 1; i < counts[k]; ++i) text += " aa";
    desktop::DRAWTEXTWRAPPED(0, 0, 9, 59, text.c_str(), ink_, 0x10);
    centred[k] = lines();
  }
  EXPECT_EQ(centred[1].front(), (Box{0, 30 - 7 * 64 + 28 * 15, 8, 30 - 7 * 64 + 28 * 15 + 9}));
  EXPECT_EQ(centred[2], centred[1]);
  EXPECT_EQ(centred[3], centred[1]);
  EXPECT_NE(centred[0], centred[1]);
}

TEST_F(BlockFont, WrappedLongTextsBeyondAShortStringWrapWhole) {
  // 300 bytes, past the 255 a short string holds. A line of three words
  // fills the box exactly, so the space after it moves the third word on:
  // two words a line.
  std::string text;
  for (int i = 0; i < 100; ++i) text += "aa ";
  desktop::DRAWTEXTWRAPPED(0, 0, 39, H - 1, text.c_str(), ink_, 0);
  const std::vector<Box> drawn = lines();
  ASSERT_EQ(drawn.size(), 50u);
  // Two words and the space between them: the last block starts at 20 and ends at 23.
  EXPECT_EQ(drawn.front(), (Box{0, 0, 23, 9}));
  EXPECT_EQ(drawn.back(), (Box{0, 49 * 15, 23, 49 * 15 + 9})) << "the hundredth word is drawn";
}

TEST_F(BlockFont, OptionCaptionsStartFourteenPixelsRightOfTheMark) {
  Block off(12, 12, gravlin::PACKRGB(255, 0, 0));
  Settings settings;
  // Declared after the image, so it is destroyed first and the setting is put back before the
  // image's memory goes.
  settings.set(desktop::RADIOFF, off.data());
  struct Case {
    const char* what;
    uint16_t flags;
    Box box;
  };
  const Case cases[] = {
      {"plain", 0, {34, 20, 42, 29}},
      {"bold", 0x1, {34, 20, 46, 29}},
      {"disabled: engraved in the desk colour", 0x8000, {34, 20, 42, 29}},
  };
  for (const Case& c : cases) {
    clear();
    // Disabled captions are drawn in the desk colour. That colour is made the ink here and the
    // text colour green, so lines() finds the caption only if it uses the right one.
    const bool disabled = c.flags & 0x8000;
    settings.set(desktop::WINTEXT, disabled ? gravlin::PACKRGB(0, 255, 0) : ink_);
    settings.set(desktop::DESKCOLOR, disabled ? ink_ : gravlin::PACKRGB(0, 0, 255));
    desktop::DRAWOPTION(20, 20, "aa", false, c.flags);
    EXPECT_EQ(lines(), std::vector<Box>{c.box}) << c.what;
    EXPECT_EQ(gravlin::GETPIXEL(19, 19), gravlin::PACKRGB(255, 0, 0)) << c.what;
  }
  // Reads what the last case left behind, so the disabled case has to stay at the end of the
  // table. The caption ends at (42, 29), and its shadow lies one pixel right and down.
  EXPECT_EQ(gravlin::GETPIXEL(43, 30), gravlin::PACKRGB(223, 223, 223)) << "the shadow";
}

// -------------------------------------------------- nothing outside the target

// Every widget, with every kind of look, at random places around and beyond
// the surface: the guard pages catch a stray access past the pixels, the row
// padding one inside the pitch.
class Guarded : public ::testing::TestWithParam<int> {};

TEST_P(Guarded, WidgetsNeverReachOutsideTheTarget) {
  // Three unused bytes follow the pixels of each row. Writes there stay inside the surface's
  // memory, so the guard pages would not notice them.
  constexpr int W = 64, H = 48, PAD = 3;
  GuardedSurface surface(GetParam(), W, H, PAD);
  adopt(surface);
  const std::vector<uint8_t> font = block_font();
  ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(font.data())));
  // Filled before the snapshot is taken, so the padding holds known bytes to compare with
  // afterwards.
  surface.scribble(7);
  const std::vector<uint8_t> before = surface.bytes();

  Block arrow(10, 14, gravlin::PACKRGB(255, 0, 0)), mark(12, 12, gravlin::PACKRGB(0, 255, 0)),
      icon(10, 10, gravlin::PACKRGB(0, 0, 255)), skin(20, 14, gravlin::PACKRGB(200, 200, 0));
  // A fixed seed, so a failing run can be repeated with the same numbers.
  std::mt19937 random(1234);
  const auto coordinate = [&](int extent) {
    // From two extents before the target to two beyond it, with nothing to keep corners in order,
    // so reversed boxes and boxes wholly outside turn up too.
    return std::uniform_int_distribution<int32_t>(-2 * extent, 3 * extent)(random);
  };
  const auto chance = [&] { return std::uniform_int_distribution<int>(0, 1)(random) == 1; };
  // Used for positions, ranges, item counts and item heights alike, so negative ones and reversed
  // ranges are tried as well.
  const auto value = [&] { return static_cast<int16_t>(std::uniform_int_distribution<int>(-40, 40)(random)); };
  item_colour = gravlin::PACKRGB(1, 2, 3);

  const auto draw_all = [&](int w, int h) {
    for (int i = 0; i < 150; ++i) {
      // A fresh set for each round, undone at its end, so no look carries over into the next
      // round.
      Settings looks;
      const bool images = chance();
      for (desktop::TIMAGE* image : {&desktop::SCROLLLEFT, &desktop::SCROLLRIGHT, &desktop::SCROLLTOP,
                                     &desktop::SCROLLBOTTOM})
        looks.set(*image, images ? arrow.data() : nullptr);
      for (desktop::TIMAGE* image : {&desktop::SCROLLLEFTEMPTY, &desktop::SCROLLRIGHTEMPTY, &desktop::SCROLLTOPEMPTY,
                                     &desktop::SCROLLBOTTOMEMPTY, &desktop::SCROLLHKNOB, &desktop::SCROLLVKNOB,
                                     &desktop::EDITBOXSKIN})
        looks.set(*image, images && chance() ? skin.data() : nullptr);
      looks.set(desktop::RADION, images ? mark.data() : nullptr);
      looks.set(desktop::RADIOFF, images ? mark.data() : nullptr);
      looks.set(desktop::CHECKBOX_ICON1, chance() ? icon.data() : nullptr);
      looks.set(desktop::CHECKBOX_ICON2, chance() ? icon.data() : nullptr);
      looks.set(desktop::EDITROUNDED, chance());
      looks.set(desktop::SCROLLNODECOR, chance());
      const int32_t x1 = coordinate(w), y1 = coordinate(h), x2 = coordinate(w), y2 = coordinate(h);
      desktop::EDITBOX(x1, y1, x2, y2);
      desktop::METER(x1, x2, y1, value(), value(), value());
      desktop::DRAWMOVEBAR(x1, y1, x2, y2, value(), value(), value());
      desktop::DRAWOPTION(x1, y1, "aa aa", chance(), chance() ? 0x8000 : 0x1);
      desktop::DRAWTEXTWRAPPED(x1, y1, x2, y2, "aa aaa aaaa a aa aaaaaaaa", gravlin::PACKRGB(9, 9, 9),
                               chance() ? 0x10 : 0x1);
      int16_t scroll = value(), maxscroll = 0;
      desktop::DRAWLISTBOX(x1, y1, x2, y2, value(), record_item, value(), scroll, maxscroll, chance() ? 1 : 0);
      const int32_t ox = coordinate(w), oy = coordinate(h);
      // Random corners rarely give a bar of ordinary shape, so these two are always 14 pixels
      // thick and from 1 to 81 long.
      desktop::DRAWMOVEBAR(ox, oy, ox + 13, oy + value() + 40, value(), 0, value());  // narrow vertical bars
      desktop::DRAWMOVEBAR(ox, oy, ox + value() + 40, oy + 13, value(), 0, value());
    }
  };
  draw_all(W, H);
  // Taken after the first pass. It serves to check the padding now and, further down, to show that
  // the second pass left the screen alone.
  const std::vector<uint8_t> after = surface.bytes();
  for (int y = 0; y < H; ++y)
    for (int k = 0; k < PAD; ++k) {
      // The padding begins after the last pixel of the row: the row's start plus the width in
      // bytes.
      const size_t at = static_cast<size_t>(y) * surface.pitch() + static_cast<size_t>(W) * surface.bytes_per_pixel() + k;
      ASSERT_EQ(after[at], before[at]) << "row " << y << " padding byte " << k;
    }

  // The same into an off-screen buffer narrower and shorter than the screen:
  // the screen is left alone (and a checked build sees the buffer's edges).
  gravlin::INITVIRTUALBUFFER(23, 17);
  draw_all(23, 17);
  gravlin::DONEVIRTUALBUFFER();
  EXPECT_EQ(surface.bytes(), after);
  desktop::RELEASEFONTCACHE();
  drop_mode();
}

INSTANTIATE_TEST_SUITE_P(Depths, Guarded, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace

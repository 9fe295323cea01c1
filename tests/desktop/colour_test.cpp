// The built-in colour picker: what a press inside and outside its field
// stores, at every depth; the conversion it uses without a hook; hook
// results out of range; placement at the desktop's edges; a quit request.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/input.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;

struct Point {
  int32_t x, y;
};

struct Colour {
  int16_t r, g, b;
  bool operator==(const Colour&) const = default;
};
void PrintTo(const Colour& c, std::ostream* out) { *out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// Hands hue, saturation and value back as red, green and blue.
void hsv_as_rgb(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b) {
  r = static_cast<int16_t>(h), g = static_cast<int16_t>(s), b = static_cast<int16_t>(v);
}
// Out of range on both sides.
void wild_hook(int32_t, int32_t, int32_t, int16_t& r, int16_t& g, int16_t& b) { r = -40, g = 300, b = 1000; }

class ColourPicker : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 320, H = 240;
  ColourPicker() : surface_(GetParam(), W, H) {}
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX1 = 0, BACKY1 = 0, BACKX2 = W - 1, BACKY2 = H - 1;
    HSV_TO_RGB_PROC = hsv_as_rgb;
    XPACKRGB = nullptr;
    CHOOSECOLOR_R = &colour_.r, CHOOSECOLOR_G = &colour_.g, CHOOSECOLOR_B = &colour_.b;
  }
  void TearDown() override {
    HSV_TO_RGB_PROC = nullptr;
    CHOOSECOLOR_R = CHOOSECOLOR_G = CHOOSECOLOR_B = nullptr;
  }

  // The picker opened with the pointer at from and then pressed at to.
  Colour pick(Point from, Point to) {
    colour_ = {7, 8, 9};
    script.step({motion(from.x, from.y)});
    os::PROCESSMESSAGES();
    script.step({motion(to.x, to.y), button_down(1)});
    SYSTEM_COLORPICKER();
    return colour_;
  }

  // What the display makes of a colour, read back as the picker reads it.
  static Colour shown(int r, int g, int b) {
    uint8_t ur, ug, ub;
    gravlin::UNPACKRGB(gravlin::PACKRGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)),
                       ur, ug, ub);
    return {ur, ug, ub};
  }

  GuardedSurface surface_;
  EventScript script;
  TestClock clock{1000};
  Colour colour_{};
};

// With the pointer at (100, 100) the picker is (70, 70)-(205, 205) and its
// field (74, 74)-(201, 201).
constexpr Point OPENED_AT{100, 100};
constexpr Point FIELD{74, 74};

TEST_P(ColourPicker, PressInsideStoresTheScreenPixelUnpacked) {
  struct Case {
    int32_t i, j;  // field column and row
    int h, s, v;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 255},     {10, 0, 20, 0, 255},    {10, 63, 20, 252, 255}, {5, 64, 10, 255, 255},
      {77, 100, 154, 255, 111}, {127, 127, 254, 255, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.i << ", row " << c.j);
    EXPECT_EQ(pick(OPENED_AT, {FIELD.x + c.i, FIELD.y + c.j}), shown(c.h, c.s, c.v));
  }
}

TEST_P(ColourPicker, PressOutsideTheFieldChangesNothing) {
  struct Case {
    const char* name;
    Point at;
    bool inside;
  };
  const Case cases[] = {
      {"field's top-left pixel", {74, 74}, true},   {"field's bottom-right pixel", {201, 201}, true},
      {"frame left of the field", {73, 100}, false}, {"frame below the field", {100, 202}, false},
      {"bevel", {70, 70}, false},                    {"far away", {300, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Colour got = pick(OPENED_AT, c.at);
    if (c.inside)
      EXPECT_NE(got, (Colour{7, 8, 9}));
    else
      EXPECT_EQ(got, (Colour{7, 8, 9}));
  }
}

TEST_P(ColourPicker, QuitRequestEndsItAsACancelAndRepaintsTheDesktop) {
  BACKGROUNDCOLOR = gravlin::PACKRGB(0, 0, 255);
  colour_ = {7, 8, 9};
  script.step({motion(OPENED_AT.x, OPENED_AT.y)});
  os::PROCESSMESSAGES();
  script.step({quit_event()});
  SYSTEM_COLORPICKER();
  EXPECT_EQ(colour_, (Colour{7, 8, 9}));
  EXPECT_EQ(gravlin::GETPIXEL(FIELD.x + 10, FIELD.y + 10), BACKGROUNDCOLOR) << "the field is painted over";
  BACKGROUNDCOLOR = 0;
}

TEST_P(ColourPicker, WithoutAHookTheBuiltInConversionIsUsed) {
  HSV_TO_RGB_PROC = nullptr;
  EXPECT_EQ(pick(OPENED_AT, {FIELD.x + 40, FIELD.y}), shown(255, 255, 255)) << "row 0: no saturation, full value";
  EXPECT_EQ(pick(OPENED_AT, {FIELD.x, FIELD.y + 64}), shown(255, 0, 0)) << "column 0, row 64: pure red";
}

TEST_P(ColourPicker, HookResultsOutOfRangeAreTakenAtTheNearestEnd) {
  HSV_TO_RGB_PROC = wild_hook;
  EXPECT_EQ(pick(OPENED_AT, {FIELD.x + 3, FIELD.y + 3}), shown(0, 255, 255));
}

TEST_P(ColourPicker, NearTheScreensCornerThePickerMovesInside) {
  // Opened at (315, 235) the picker would end at (420, 340); moved in it is
  // (184, 104)-(319, 239) with its field from (188, 108).
  EXPECT_EQ(pick({W - 5, H - 5}, {188 + 20, 108 + 64}), shown(40, 255, 255));
  EXPECT_EQ(pick({W - 5, H - 5}, {187, 108}), (Colour{7, 8, 9})) << "left of the moved field";
}

INSTANTIATE_TEST_SUITE_P(Depths, ColourPicker, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

TEST(HsvConversion, BuiltInConversionGivesTheHueCircle) {
  struct Case {
    int32_t h, s, v;
    Colour rgb;
  };
  const Case cases[] = {
      {0, 0, 255, {255, 255, 255}},  {123, 0, 90, {90, 90, 90}},   {0, 255, 255, {255, 0, 0}},
      {85, 255, 255, {1, 255, 0}},   {170, 255, 255, {0, 3, 255}}, {254, 255, 255, {255, 0, 11}},
      {43, 255, 255, {253, 255, 0}}, {0, 255, 0, {0, 0, 0}},       {-5, 300, 999, {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << ", " << c.s << ", " << c.v);
    Colour got{};
    DEFAULTHSVTORGB(c.h, c.s, c.v, got.r, got.g, got.b);
    EXPECT_EQ(got, c.rgb);
  }
}

// A screen smaller than the picker: it sticks out of the desktop, and not
// one pixel lands beyond the guarded surface.
TEST(SmallColourPicker, DrawsOnlyOnTheScreen) {
  GuardedSurface surface(32, 100, 90);
  adopt(surface);
  reset_windows();
  BACKX1 = 0, BACKY1 = 0, BACKX2 = 99, BACKY2 = 89;
  HSV_TO_RGB_PROC = hsv_as_rgb;
  Colour c{7, 8, 9};
  CHOOSECOLOR_R = &c.r, CHOOSECOLOR_G = &c.g, CHOOSECOLOR_B = &c.b;
  {
    EventScript script;
    script.step({motion(50, 50)});
    os::PROCESSMESSAGES();
    script.step({motion(50, 50), button_down(1)});
    SYSTEM_COLORPICKER();
  }
  // Placed at (0, 0), so the pointer is on field column 46, row 46.
  EXPECT_EQ(c, (Colour{92, 184, 255}));
  HSV_TO_RGB_PROC = nullptr;
  CHOOSECOLOR_R = CHOOSECOLOR_G = CHOOSECOLOR_B = nullptr;
}

}  // namespace

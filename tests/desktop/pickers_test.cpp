// The pop-up pickers through scripted input: the palette grid and the item
// grid open, scroll, choose, close on a press outside or a quit request,
// keep their drawing inside the screen and the cells, and work from the
// objects of a window run by RUNWINDOW.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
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
using Step = std::vector<SDL_Event>;

struct Point {
  int32_t x, y;
};

// A palette whose entries all differ: entry i is (i, 255 - i, 3i).
std::array<uint8_t, 256 * 3> make_palette() {
  std::array<uint8_t, 256 * 3> p{};
  for (int i = 0; i < 256; ++i) {
    p[i * 3] = static_cast<uint8_t>(i);
    p[i * 3 + 1] = static_cast<uint8_t>(255 - i);
    p[i * 3 + 2] = static_cast<uint8_t>(3 * i);
  }
  return p;
}
const std::array<uint8_t, 256 * 3> PALETTE = make_palette();

// What the item routine was asked to draw.
struct Drawn {
  int32_t n, x1, y1, x2, y2;
};
std::vector<Drawn> g_drawn;
void record_item(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) { g_drawn.push_back({n, x1, y1, x2, y2}); }

// An item routine that paints with clipped bars well past its cell.
constexpr uint32_t ITEMCOLOUR = 0x00FF00FF;
void spilling_item(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  record_item(n, x1, y1, x2, y2);
  gravlin::DRAWBARCLIP(x1 - 5, y1 - 5, x2 + 5, y2 + 5, ITEMCOLOUR);
}

class Pickers : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 240;
  explicit Pickers(int w = W, int h = H) : surface_(32, w, h) {}
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { RELEASEFONTCACHE(); }
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX1 = 0, BACKY1 = 0, BACKX2 = surface_.surface()->w - 1, BACKY2 = surface_.surface()->h - 1;
    LASTRUNNINGWINDOW = 0;
    SYSTEM_COLORPICKER_ADDON = nullptr;
    HSV_TO_RGB_PROC = nullptr;
    XPACKRGB = nullptr;
    CHOOSECOLOR_HANDLE = COMBOBOX_HANDLE = 0;
    g_drawn.clear();
  }
  void TearDown() override {
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    reset_windows();
    SYSTEM_COLORPICKER_ADDON = nullptr;
  }

  static Step press_at(Point p) { return {motion(p.x, p.y), button_down(1)}; }
  // A press and its release, each as the picker's pump meets them.
  void click(Point p) {
    script.step(press_at(p));
    script.step({button_up(1)});
  }
  static int open_windows() {
    return static_cast<int>(std::count_if(std::begin(WIN) + 1, std::end(WIN), [](const TWINRECORD& w) { return w.USED; }));
  }

  GuardedSurface surface_;
  EventScript script;
  TestClock clock{1000};
};

// The colour picker opened at (20, 20): the window is (20, 20)-(155, 161),
// cell (c, r) has its outline from (24 + 14c, 24 + 14r).
constexpr Point GRID{24, 24};
constexpr Point cell_centre(int c, int r) { return {GRID.x + 14 * c + 7, GRID.y + 14 * r + 7}; }
constexpr Point OUTSIDE{300, 220};

struct Colour {
  int16_t r, g, b;
  bool operator==(const Colour&) const = default;
};
void PrintTo(const Colour& c, std::ostream* out) { *out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
Colour entry(int i) { return {PALETTE[i * 3], PALETTE[i * 3 + 1], PALETTE[i * 3 + 2]}; }

// ------------------------------------------------------------ colour picker

TEST_F(Pickers, ColourPickerScrollRangeFollowsThePaletteSize) {
  struct Case {
    int32_t size;
    int16_t end;
  };
  for (const Case c : {Case{256, 25}, Case{64, 1}, Case{57, 0}, Case{8, -6}, Case{0, -7}, Case{-20, -7}}) {
    SCOPED_TRACE(c.size);
    Colour v{1, 2, 3};
    script.step(press_at(OUTSIDE));
    CHOOSECOLOR(20, 20, PALETTE.data(), c.size, v.r, v.g, v.b, 0);
    EXPECT_EQ(CHOOSECOLOR_END, c.end);
    EXPECT_EQ(CHOOSECOLOR_START, 0);
    EXPECT_EQ(v, (Colour{1, 2, 3}));
    EXPECT_EQ(CHOOSECOLOR_HANDLE, 0);
    EXPECT_EQ(open_windows(), 0);
  }
}

TEST_F(Pickers, ColourPickerPressOnACellTakesItsEntryAndCloses) {
  struct Case {
    const char* name;
    int32_t size;
    std::vector<Point> presses;  // the last one is outside unless a cell closes it
    bool chosen;
    int index;
  };
  const Case cases[] = {
      {"first cell", 256, {cell_centre(0, 0)}, true, 0},
      {"last cell shown", 256, {cell_centre(7, 7)}, true, 63},
      {"cell's interior corner", 256, {{GRID.x + 14 * 2 + 1, GRID.y + 14 * 3 + 13}}, true, 26},
      {"black line between cells", 256, {{GRID.x + 14, GRID.y + 7}, OUTSIDE}, false, 0},
      {"empty cell of a short palette", 10, {cell_centre(3, 1), OUTSIDE}, false, 0},
      {"window's edge outside the grid", 256, {{20, 20}, OUTSIDE}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Colour v{7, 8, 9};
    for (const Point& p : c.presses) click(p);
    CHOOSECOLOR(20, 20, PALETTE.data(), c.size, v.r, v.g, v.b, 0);
    EXPECT_EQ(v, c.chosen ? entry(c.index) : (Colour{7, 8, 9}));
    EXPECT_EQ(open_windows(), 0);
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
  }
}

TEST_F(Pickers, ColourPickerCancelsOnAPressOutsideOrAQuitRequest) {
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "press outside");
    Colour v{7, 8, 9};
    script.step(quit ? Step{quit_event()} : press_at({5, 200}));
    CHOOSECOLOR(20, 20, PALETTE.data(), 256, v.r, v.g, v.b, 0);
    EXPECT_EQ(v, (Colour{7, 8, 9}));
    EXPECT_EQ(open_windows(), 0);
  }
}

TEST_F(Pickers, ColourPickerScrollBarScrollsWithoutClosing) {
  // The bar is x 138..151, y 24..136; a press on its track below the knob
  // pages down.
  Colour v{0, 0, 0};
  click({144, 110});
  click(cell_centre(0, 0));
  CHOOSECOLOR(20, 20, PALETTE.data(), 256, v.r, v.g, v.b, 0);
  ASSERT_GE(CHOOSECOLOR_START, 1) << "the arrow moves the grid down";
  EXPECT_EQ(v, entry(CHOOSECOLOR_START * 8)) << "the first cell shows the first entry of the row at the top";
}

TEST_F(Pickers, ColourPickerGridShowsEntriesAndMarksTheCallersColour) {
  // Looked at from the desktop's background routine, while the picker waits.
  static std::vector<uint32_t> seen;
  seen.clear();
  const auto look = [] {
    for (const Point p : {Point{GRID.x + 7, GRID.y + 7}, Point{GRID.x + 14 + 1, GRID.y + 1},
                          Point{GRID.x + 14 + 7, GRID.y + 7}, Point{GRID.x + 14 * 7 + 7, GRID.y + 14 * 7 + 7},
                          Point{GRID.x + 14 * 7, GRID.y + 14 * 7 + 7}})
      seen.push_back(gravlin::GETPIXEL(p.x, p.y));
  };
  DESKCOLOR = gravlin::PACKRGB(200, 200, 200);
  ADDBACKPROC(look);
  Colour v = entry(1);
  script.step(press_at(OUTSIDE));
  CHOOSECOLOR(20, 20, PALETTE.data(), 10, v.r, v.g, v.b, 0);
  REMOVEBACKPROC(look);
  DESKCOLOR = 0;
  ASSERT_EQ(seen.size(), 5u);
  const auto pack = [](int i) { return gravlin::PACKRGB(PALETTE[i * 3], PALETTE[i * 3 + 1], PALETTE[i * 3 + 2]); };
  EXPECT_EQ(seen[0], pack(0)) << "cell 0 is filled with entry 0";
  EXPECT_NE(seen[1], pack(1)) << "the caller's colour (entry 1) is marked with a bevel";
  EXPECT_EQ(seen[2], pack(1)) << "inside the mark the entry shows";
  EXPECT_EQ(seen[3], gravlin::PACKRGB(200, 200, 200)) << "a cell past the palette is not filled";
  EXPECT_EQ(seen[4], 0u) << "... but keeps its black outline";
}

// The field of the built-in picker, for a hook that hands the hue, the
// saturation and the value back as red, green and blue.
void hsv_as_rgb(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b) {
  r = static_cast<int16_t>(h), g = static_cast<int16_t>(s), b = static_cast<int16_t>(v);
}

TEST_F(Pickers, OtherOpensTheBuiltInPickerAndClosesOnlyWhenTheColourChanged) {
  // "Other..." is x 24..94, y 142..159. The picker opens 30 pixels up and
  // left of the pointer, (25, 117) for a press at (55, 147), and is moved up
  // into the desktop: its field starts at (29, 108).
  HSV_TO_RGB_PROC = hsv_as_rgb;
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "field pressed" : "field missed");
    Colour v{7, 8, 9};
    click({55, 147});
    click(inside ? Point{29 + 10, 108 + 64} : Point{300, 10});  // column 10 on row 64, or far away
    if (!inside) click(OUTSIDE);                                // the grid stayed: close it
    CHOOSECOLOR(20, 20, PALETTE.data(), 256, v.r, v.g, v.b, 0);
    EXPECT_EQ(v, inside ? (Colour{20, 255, 255}) : (Colour{7, 8, 9}));
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(script.steps_left(), 1u) << "every press went where it was meant to; the last release is left";
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
  }
}

Colour g_addon_saw;
uint32_t addon(uint8_t r, uint8_t g, uint8_t b) {
  g_addon_saw = {r, g, b};
  return 0x00123456;
}

TEST_F(Pickers, CustomCallsTheAddOnWithTheColourAndTakesWhatItReturns) {
  SYSTEM_COLORPICKER_ADDON = addon;
  g_addon_saw = {};
  Colour v{0x1FF, 8, 9};  // handed over as its low byte
  click({55, 147});
  CHOOSECOLOR(20, 20, PALETTE.data(), 256, v.r, v.g, v.b, 0);
  EXPECT_EQ(g_addon_saw, (Colour{0xFF, 8, 9}));
  EXPECT_EQ(v, (Colour{0x12, 0x34, 0x56}));
  EXPECT_EQ(open_windows(), 0);
}

// Every picker answers the keyboard: Escape cancels, Return keeps the
// choice as it stands (the built-in field takes the colour under the
// pointer); either closes it without a press. Other keys are dropped.
TEST_F(Pickers, EscapeCancelsAndReturnAcceptsInEveryPicker) {
  HSV_TO_RGB_PROC = hsv_as_rgb;
  const Step escape{key_down(SDLK_ESCAPE, KMOD_NONE, 27)}, enter{key_down(SDLK_RETURN, KMOD_NONE, 13)};
  const Step other_key{key_down(SDLK_x, KMOD_NONE, 'x')};
  const Point field{29 + 10, 108 + 64};  // the built-in field's column 10, row 64, as "Other..." places it
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Colour colour;
  };
  const Case colour_cases[] = {
      {"Escape in the grid", {other_key, escape}, {7, 8, 9}},
      {"Return in the grid", {enter}, {7, 8, 9}},
      {"Escape in the field, then in the grid", {press_at({55, 147}), {button_up(1)}, escape, escape}, {7, 8, 9}},
      {"Return in the field", {press_at({55, 147}), {button_up(1)}, {motion(field.x, field.y)}, other_key, enter},
       {20, 255, 255}},
  };
  for (const Case& c : colour_cases) {
    SCOPED_TRACE(c.name);
    Colour v{7, 8, 9};
    for (const Step& s : c.steps) script.step(s);
    CHOOSECOLOR(20, 20, PALETTE.data(), 256, v.r, v.g, v.b, 0);
    EXPECT_EQ(v, c.colour);
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_FALSE(os::ISKEYPRESSED()) << "no key is left for the window below";
  }
  for (const Step& key : {escape, enter}) {
    int16_t active = 3, count = 10;
    script.step(key);
    DRAWCOMBOBOX(20, 20, 20, 20, 2, 2, active, count, record_item, 0);
    EXPECT_EQ(active, 3);
    EXPECT_EQ(open_windows(), 0);
    EXPECT_EQ(script.steps_left(), 0u);
  }
}

// -------------------------------------------------------------- item picker

TEST_F(Pickers, ItemPickerScrollRangeAndFirstRowKeepTheActiveItemInView) {
  struct Case {
    int32_t columns, rows;
    int16_t count, active;
    int16_t end, start;
  };
  const Case cases[] = {
      {3, 2, 10, 1, 2, 0},    // four rows, the last holding item 10 alone
      {3, 2, 10, 10, 2, 2},   //   ... opened on item 10: its row at the bottom
      {1, 5, 20, 12, 16, 10},  // items 11 to 15
      {3, 5, 20, 12, 2, 2},   // as far as the end allows
      {3, 5, 60, 12, 16, 2},  // item 12 on the second row shown
      {1, 1, 5, 3, 5, 2},     // one row: the active one
      {4, 3, 5, 0, -1, 0},    // no active item, fewer items than cells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << ", " << c.count << " items, active " << c.active);
    g_drawn.clear();
    int16_t active = c.active, count = c.count;
    script.step(press_at(OUTSIDE));
    DRAWCOMBOBOX(10, 10, 20, 12, c.columns, c.rows, active, count, record_item, 0);
    EXPECT_EQ(COMBOBOX_END, c.end);
    EXPECT_EQ(COMBOBOX_START, c.start);
    EXPECT_EQ(active, c.active);
    EXPECT_EQ(open_windows(), 0);
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_EQ(g_drawn.front().n, c.start * c.columns + 1) << "the first cell shows the first item of the top row";
    if (c.active > 0) {
      EXPECT_TRUE(std::any_of(g_drawn.begin(), g_drawn.end(), [&](const Drawn& d) { return d.n == c.active; }));
    }
  }
}

TEST_F(Pickers, ItemPickerPressOnACellChoosesItsItem) {
  // 3 x 2 cells of 20 x 12 at (10, 10), opened on item 10: rows 2 and 3
  // shown, items 7, 8, 9 and 10 alone. Cell (c, r) is x 14 + 21c .. 35 + 21c.
  const auto cell = [](int c, int r) { return Point{14 + 21 * c + 10, 14 + 13 * r + 6}; };
  struct Case {
    const char* name;
    Point press;
    int16_t active;
  };
  const Case cases[] = {
      {"item 8", cell(1, 0), 8},
      {"item 10", cell(0, 1), 10},
      {"empty cell", cell(1, 1), 10},
      {"line between cells", {14 + 21, 20}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t active = 10, count = 10;
    click(c.press);
    if (c.active == 10) click(OUTSIDE);
    DRAWCOMBOBOX(10, 10, 20, 12, 3, 2, active, count, record_item, 0);
    EXPECT_EQ(active, c.active);
    EXPECT_EQ(open_windows(), 0);
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
  }
}

TEST_F(Pickers, ItemPickerWithoutColumnsOrRowsOpensNothing) {
  for (const auto& [columns, rows] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-1, -1}}) {
    int16_t active = 1, count = 5;
    DRAWCOMBOBOX(10, 10, 20, 12, columns, rows, active, count, record_item, 0);  // would stall the pump if it waited
    EXPECT_EQ(open_windows(), 0);
    EXPECT_TRUE(g_drawn.empty());
  }
}

TEST_F(Pickers, ItemsAreDrawnInsideTheirCells) {
  // The item routine paints 5 pixels past its cell; the outline around the
  // cell, drawn before it, stays black.
  static std::vector<bool> outline_kept;
  outline_kept.clear();
  const auto painter = [](int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    spilling_item(n, x1, y1, x2, y2);
    outline_kept.push_back(gravlin::GETPIXEL(x1 - 1, y1 - 1) == 0 && gravlin::GETPIXEL(x2 + 1, y2 + 1) == 0 &&
                           gravlin::GETPIXEL(x1, y1) == ITEMCOLOUR && gravlin::GETPIXEL(x2, y2) == ITEMCOLOUR);
  };
  int16_t active = 0, count = 4;
  script.step({quit_event()});
  DRAWCOMBOBOX(10, 10, 20, 12, 2, 2, active, count, painter, 0);
  EXPECT_EQ(g_drawn.size(), 4u);
  EXPECT_EQ(outline_kept, std::vector<bool>(4, true));
  EXPECT_EQ(open_windows(), 0) << "a quit request closes the picker";
}

// ------------------------------------------------- from a window's objects

TEST_F(Pickers, SelectorsOfARunWindowOpenThePickersAndTakeTheChoice) {
  // A press on the body of a selector (not its arrow) opens the picker at
  // once, with the press still held: that press is not a choice, the next
  // one is. Client origin (23, 39); the pickers open under the selectors at
  // (33, 67) and (123, 67), their grids 4 pixels in.
  Colour v{7, 8, 9};
  int16_t active = 1, count = 10;
  const uint16_t h = OPENWINDOW(20, 20, 219, 159, "Host", 0);
  INSERT_START();
  INSERT_COLORSELECTOR(10, 10, 80, 27, PALETTE.data(), 256, v.r, v.g, v.b, 0);
  INSERT_COMBOBOX(100, 10, 170, 27, 20, 12, 3, 2, active, count, record_item, 0);
  INSERT_FINISH(h);
  REDRAWWINDOW(h);
  struct Case {
    const char* name;
    Point selector, choice;
  };
  const Case cases[] = {
      {"colour", {43, 54}, {37 + 28 + 7, 71 + 7}},         // cell 2
      {"item", {143, 54}, {127 + 21 + 10, 71 + 6}},        // item 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script.step(press_at(c.selector));
    os::PROCESSMESSAGES();
    ASSERT_TRUE(mouse::BUTTONNEWPRESS(1));
    script.step({button_up(1)});
    click(c.choice);
    RUNWINDOW(h);
    EXPECT_TRUE(WIN[h].USED);
    EXPECT_EQ(open_windows(), 1) << "the picker is closed";
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
  }
  EXPECT_EQ(v, entry(2));
  EXPECT_EQ(active, 2);
}

// ------------------------------------------------- oversized pickers

class SmallScreen : public Pickers {
 protected:
  SmallScreen() : Pickers(100, 80) {}
};

// A desktop area lower than the pickers (a bar above it, a task bar below)
// on a screen that holds them: each picker is moved into the screen, over
// the bars, rather than cut off at the screen's bottom.
class ShortDesktop : public Pickers {
 protected:
  ShortDesktop() : Pickers(200, 160) {}
};
uint16_t g_popup = 0;
int32_t g_popup_y1 = -1, g_popup_y2 = -1;
void note_popup() {
  if (g_popup != 0 && WIN[g_popup].USED) g_popup_y1 = WIN[g_popup].Y1, g_popup_y2 = WIN[g_popup].Y2;
}
void note_grid() { g_popup = CHOOSECOLOR_HANDLE; note_popup(); }

TEST_F(ShortDesktop, PickersStayInsideTheScreen) {
  BACKY1 = 60, BACKY2 = 150;
  HSV_TO_RGB_PROC = hsv_as_rgb;
  ADDBACKPROC(note_grid);
  Colour v{7, 8, 9};
  script.step({key_down(SDLK_ESCAPE, KMOD_NONE, 27)});
  CHOOSECOLOR(10, 100, PALETTE.data(), 256, v.r, v.g, v.b, 0);
  REMOVEBACKPROC(note_grid);
  EXPECT_EQ(g_popup_y2, 159) << "the grid's bottom on the screen's last row";
  EXPECT_EQ(g_popup_y1, 159 - 141);

  // The built-in field, opened with the pointer at (100, 100), ends on the
  // screen's last row too: a press there takes the field's last row.
  CHOOSECOLOR_R = &v.r, CHOOSECOLOR_G = &v.g, CHOOSECOLOR_B = &v.b;
  script.step({motion(100, 100)});
  os::PROCESSMESSAGES();
  script.step({motion(100, 159 - 4), button_down(1)});
  SYSTEM_COLORPICKER();
  EXPECT_EQ(v.b, 255 - 4 * (127 - 64)) << "the press was on the field's row " << (255 - v.b) / 4 + 64;
  while (script.steps_left() > 0) os::PROCESSMESSAGES();
}

TEST_F(SmallScreen, PickersLargerThanTheDesktopDrawOnlyOnTheScreen) {
  // The guarded surface ends at a guard page: a stray pixel past it fails.
  int16_t active = 1, count = 100;
  script.step({quit_event()});
  DRAWCOMBOBOX(0, 0, 20, 20, 10, 10, active, count, spilling_item, 0);
  EXPECT_EQ(open_windows(), 0);
  EXPECT_FALSE(g_drawn.empty());

  os::APPQUIT = 0;
  Colour v{1, 2, 3};
  script.step({quit_event()});
  CHOOSECOLOR(0, 0, PALETTE.data(), 256, v.r, v.g, v.b, 0);
  EXPECT_EQ(v, (Colour{1, 2, 3}));
  EXPECT_EQ(open_windows(), 0);
}

}  // namespace

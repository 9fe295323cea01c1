// Pointer shapes: the platform layer's switch for real shapes (off: SDL's
// arrow and no reported number; on: the shape shown, the lock, the screen's
// pixels left alone, a video session ending) and the tracking that asks for
// them: which window is under the pointer, resize borders and corners,
// object shape areas, and the hover highlight with one redraw per change.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "os/os.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/input.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;

// A real (dummy-driver) video surface while alive, so that SDL has a
// pointer to change; the shape switch and the lock go back to off after.
class VideoMode {
 public:
  VideoMode() {
    os::CURSORSHAPES = 0;
    os::CURSORLOCKED = 0;
    screen_ = SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE);
  }
  ~VideoMode() {
    os::CURSORSHAPES = 0;
    os::CURSORLOCKED = 0;
    os::SETCURSOR(1);  // gives back what was made
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  VideoMode(const VideoMode&) = delete;
  VideoMode& operator=(const VideoMode&) = delete;
  SDL_Surface* screen() const { return screen_; }

 private:
  SDL_Surface* screen_;
};

// Some SDL 1.2 libraries make no cursors on the dummy video driver (the one
// that runs on SDL 2 returns none): there the switch can only show the arrow,
// and the tests that need shapes are skipped, saying why.
bool library_makes_cursors() {
  uint8_t data[32] = {}, mask[32] = {};
  SDL_Cursor* c = SDL_CreateCursor(data, mask, 16, 16, 0, 0);
  if (c == nullptr) return false;
  SDL_FreeCursor(c);
  return true;
}
#define SKIP_WITHOUT_CURSORS() \
  if (!library_makes_cursors()) GTEST_SKIP() << "this SDL library makes no cursors on this video driver"

bool black_at(const SDL_Cursor* c, int x, int y) {
  const int bit = y * c->area.w + x;
  const uint8_t m = static_cast<uint8_t>(0x80 >> (bit % 8));
  return (c->data[bit / 8] & m) && (c->mask[bit / 8] & m);
}

std::vector<uint8_t> picture_of(const SDL_Cursor* c) {
  const size_t bytes = static_cast<size_t>(c->area.w / 8 * c->area.h);
  std::vector<uint8_t> p(c->data, c->data + bytes);
  p.insert(p.end(), c->mask, c->mask + bytes);
  return p;
}

inline constexpr uint32_t kShapes[] = {2, 3, 9, 10, 11, 12, 21};

// ------------------------------------------------------ the shape switch

TEST(PointerShapes, OffTheArrowStaysAndNothingIsReported) {
  const VideoMode mode;
  ASSERT_NE(mode.screen(), nullptr);
  SDL_Cursor* arrow = SDL_GetCursor();
  for (const uint32_t shape : {1u, 2u, 3u, 9u, 12u, 21u, 77u}) {
    os::SETCURSOR(shape);
    EXPECT_EQ(SDL_GetCursor(), arrow) << shape;
    EXPECT_EQ(os::ACTIVECURSOR, 0u) << shape;
    EXPECT_EQ(os::ACTIVECURSORDATA, nullptr);
  }
}

// Each number the system asks for gets a picture of its own whose hot spot
// lies on a black pixel; the normal shape and unknown numbers are SDL's arrow.
TEST(PointerShapes, OnTheShapesAskedForAreShownAndReported) {
  const VideoMode mode;
  SKIP_WITHOUT_CURSORS();
  SDL_Cursor* arrow = SDL_GetCursor();
  os::CURSORSHAPES = 1;
  std::vector<std::vector<uint8_t>> pictures;
  for (const uint32_t shape : kShapes) {
    SCOPED_TRACE(shape);
    os::SETCURSOR(shape);
    SDL_Cursor* c = SDL_GetCursor();
    ASSERT_NE(c, arrow);
    EXPECT_EQ(os::ACTIVECURSOR, shape);
    EXPECT_EQ(os::ACTIVECURSORDATA, c);
    EXPECT_TRUE(black_at(c, c->hot_x, c->hot_y));
    for (const auto& other : pictures) EXPECT_NE(picture_of(c), other) << "looks like an earlier shape";
    pictures.push_back(picture_of(c));
  }
  for (const uint32_t shape : {1u, 0u, 77u}) {
    os::SETCURSOR(12);
    os::SETCURSOR(shape);
    EXPECT_EQ(SDL_GetCursor(), arrow) << shape;
    EXPECT_EQ(os::ACTIVECURSOR, 1u) << shape;
    EXPECT_EQ(os::NORMALCURSORDATA, arrow);
  }
}

// Where SDL draws the pointer itself (as on this driver), changing the
// shape must not leave pointer pixels in the picture, nor put back stale
// ones over what was drawn since.
TEST(PointerShapes, ChangingTheShapeLeavesTheScreensPixelsAlone) {
  const VideoMode mode;
  SKIP_WITHOUT_CURSORS();
  SDL_Surface* s = mode.screen();
  auto* pixels = static_cast<uint8_t*>(s->pixels);
  const size_t size = static_cast<size_t>(s->pitch) * s->h;
  auto paint = [&](uint8_t seed) {
    for (size_t i = 0; i < size; ++i) pixels[i] = static_cast<uint8_t>(i * 7 + seed);
    return std::vector<uint8_t>(pixels, pixels + size);
  };
  os::CURSORSHAPES = 1;
  uint8_t seed = 1;
  for (const uint32_t shape : {3u, 9u, 1u, 21u, 10u}) {
    const std::vector<uint8_t> before = paint(seed++);
    os::SETCURSOR(shape);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size), before) << shape;
    SDL_UpdateRect(s, 0, 0, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + size), before) << "after presenting " << shape;
  }
}

// Requests while locked are ignored; the query dialogs' protocol (remember
// the shown shape and unlock, ask for the normal one, ask for the remembered
// one again and lock) brings the shape back.
TEST(PointerShapes, TheLockHoldsAndTheDialogProtocolRestoresTheShape) {
  const VideoMode mode;
  SKIP_WITHOUT_CURSORS();
  os::CURSORSHAPES = 1;
  os::SETCURSOR(3);
  SDL_Cursor* busy = SDL_GetCursor();
  os::SETCURSOR_LOCK();
  os::SETCURSOR(9);
  EXPECT_EQ(os::ACTIVECURSOR, 3u);
  EXPECT_EQ(SDL_GetCursor(), busy);

  const uint32_t remembered = os::CURSORLOCKED ? os::ACTIVECURSOR : 0;
  if (os::CURSORLOCKED) os::SETCURSOR_UNLOCK();
  os::SETCURSOR(1);
  EXPECT_EQ(os::ACTIVECURSOR, 1u);
  if (remembered != 0) {
    os::SETCURSOR(remembered);
    os::SETCURSOR_LOCK();
  }
  EXPECT_EQ(os::ACTIVECURSOR, 3u);
  EXPECT_EQ(os::CURSORLOCKED, 1);
}

TEST(PointerShapes, SwitchingOffBringsTheArrowBack) {
  const VideoMode mode;
  SKIP_WITHOUT_CURSORS();
  SDL_Cursor* arrow = SDL_GetCursor();
  os::CURSORSHAPES = 1;
  os::SETCURSOR(10);
  os::CURSORSHAPES = 0;
  os::SETCURSOR(10);
  EXPECT_EQ(SDL_GetCursor(), arrow);
  EXPECT_EQ(os::ACTIVECURSOR, 0u);
  EXPECT_EQ(os::ACTIVECURSORDATA, nullptr);
}

// A shape still shown when the video part of SDL stops belongs to a session
// that is over; the next request starts afresh in the new one.
TEST(PointerShapes, ANewVideoSessionStartsAfresh) {
  const VideoMode mode;
  SKIP_WITHOUT_CURSORS();
  os::CURSORSHAPES = 1;
  os::SETCURSOR(11);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  os::SETCURSOR(12);
  EXPECT_EQ(os::ACTIVECURSOR, 0u) << "no video surface yet: nothing to show it on";
  ASSERT_NE(SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE), nullptr);
  SDL_Cursor* arrow = SDL_GetCursor();
  os::SETCURSOR(12);
  EXPECT_EQ(os::ACTIVECURSOR, 12u);
  EXPECT_EQ(SDL_GetCursor(), os::ACTIVECURSORDATA);
  os::SETCURSOR(1);
  EXPECT_EQ(SDL_GetCursor(), arrow) << "the new session's arrow";
}

// ------------------------------------------------------- pointer tracking

uint32_t g_area_shape = 0;
std::vector<std::pair<int32_t, int32_t>> g_area_calls;
uint16_t g_area_window = 0;
void area_shape(int32_t x, int32_t y, uint32_t& shape) {
  g_area_calls.push_back({x, y});
  g_area_window = LASTREDRAWHANDLE;
  shape = g_area_shape;
}

class Tracking : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 240;
  Tracking() : surface_(16, W, H) {}
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { RELEASEFONTCACHE(); }
  void SetUp() override {
    SKIP_WITHOUT_CURSORS();  // the shapes asked for are read back from what is shown
    adopt(surface_);
    reset_windows();
    BACKX2 = W - 1, BACKY2 = H - 1;
    WINCOLOR = gravlin::PACKRGB(180, 170, 160);
    BACKGROUNDCOLOR = gravlin::PACKRGB(60, 80, 200);
    MOUSEOVER_HILIGHT = true;
    os::CURSORSHAPES = 1;
    g_area_calls.clear();
    g_area_shape = 0;
  }
  void TearDown() override {
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    reset_windows();
    MOUSEOVER_HILIGHT = true;
    WINCOLOR = BACKGROUNDCOLOR = 0;
    os::MOUSEX = os::MOUSEY = 0;
  }

  // Window h at the rectangle, resizable in both directions; objects go in
  // between and finish() gives them to it. Its client area starts 3 pixels
  // right of x1 and 19 below y1.
  static void start(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t flags = WF_RESIZE) {
    put_window(h, x1, y1, x2, y2, static_cast<uint8_t>(h), flags);
    WIN[h].MINXSIZE = WIN[h].MINYSIZE = 50;
    WIN[h].MAXXSIZE = WIN[h].MAXYSIZE = 300;
    INSERT_START();
  }
  static void finish(uint16_t h) {
    INSERT_FINISH(h);
    REDRAWWINDOW(h);
  }
  // The shape asked for with the pointer at (x, y).
  static uint32_t shape_at(int32_t x, int32_t y, bool hover = true) {
    os::MOUSEX = x, os::MOUSEY = y;
    CHECK_WIN_CURSOR(hover);
    return os::ACTIVECURSOR;
  }

  const VideoMode mode_;  // before the surface is adopted
  GuardedSurface surface_;
};

// Borders and corners of the outer rectangle (left and top zones four
// pixels deep, right and bottom three), object shape areas, and the border
// winning over an object under it.
TEST_F(Tracking, TheShapeFitsTheSpot) {
  uint32_t ibeam = 2, zero = 0;
  start(1, 40, 30, 199, 149);  // client from (43, 49)
  INSERT_MOUSECURSOR(0, 20, 40, 40, ibeam);
  INSERT_MOUSECURSOR(30, 20, 60, 40, zero);  // later: wins where they overlap
  INSERT_MOUSECURSOR(0, 60, 20, 80, ibeam);  // reaches the left border zone
  finish(1);
  struct Case {
    const char* name;
    int32_t x, y;
    uint32_t shape;
  };
  const Case cases[] = {
      {"desktop", 10, 10, 1},
      {"client background", 120, 100, 1},
      {"title bar", 120, 40, 1},
      {"right edge", 199, 90, 9},
      {"right zone's inner column", 197, 90, 9},
      {"inside the right zone", 196, 90, 1},
      {"left edge", 40, 90, 9},
      {"left zone's inner column", 43, 90, 9},
      {"inside the left zone", 44, 90, 1},
      {"top edge", 120, 30, 10},
      {"top zone's inner row", 120, 33, 10},
      {"below the top zone", 120, 34, 1},
      {"bottom edge", 120, 149, 10},
      {"bottom zone's inner row", 120, 147, 10},
      {"above the bottom zone", 120, 146, 1},
      {"bottom-right corner", 199, 149, 12},
      {"top-left corner", 40, 30, 12},
      {"top-left corner's inner pixel", 42, 32, 12},
      {"bottom-left corner", 40, 149, 11},
      {"top-right corner", 199, 30, 11},
      {"shape area", 50, 75, 2},
      {"later area holding 0", 95, 75, 1},
      {"overlap of both areas", 75, 75, 1},
      {"area under the left border zone", 43, 115, 9},
      {"same area off the zone", 50, 115, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(shape_at(c.x, c.y), c.shape) << c.name;
}

TEST_F(Tracking, FixedDimensionsGiveNoEdgeShapeButCornersStay) {
  start(1, 40, 30, 199, 149);
  WIN[1].MINXSIZE = WIN[1].MAXXSIZE = 160;
  finish(1);
  EXPECT_EQ(shape_at(199, 90), 1u);
  EXPECT_EQ(shape_at(40, 90), 1u);
  EXPECT_EQ(shape_at(120, 30), 10u);
  EXPECT_EQ(shape_at(199, 149), 12u);
  EXPECT_EQ(shape_at(40, 149), 11u);
}

// No border shapes: a window that cannot be resized, one without objects,
// a collapsed one, and a spot outside the desktop area.
TEST_F(Tracking, NoBorderShapesWhereTheyDoNotApply) {
  uint32_t ibeam = 2;
  start(1, 10, 10, 109, 109, 0);
  INSERT_MOUSECURSOR(0, 0, -1, -1, ibeam);
  finish(1);
  put_window(2, 150, 10, 249, 109, 2, WF_RESIZE);  // no objects
  start(3, 150, 130, 249, 229);
  INSERT_MOUSECURSOR(0, 0, -1, -1, ibeam);
  finish(3);
  WIN[3].COLLAPSED = true;
  EXPECT_EQ(shape_at(109, 60), 1u) << "not resizable";
  EXPECT_EQ(shape_at(60, 60), 2u);
  EXPECT_EQ(shape_at(249, 60), 1u) << "no objects";
  EXPECT_EQ(shape_at(200, 180), 1u) << "collapsed";
  BACKX2 = 99;
  EXPECT_EQ(shape_at(105, 60), 1u) << "past the desktop area";
}

// The window under the pointer: a panel over any normal window, then the
// higher gravity, then the higher handle; hidden windows do not count.
TEST_F(Tracking, TheWindowUnderThePointerDecides) {
  uint32_t ibeam = 2, busy = 3, cross = 21;
  start(1, 10, 10, 159, 159, 0);
  INSERT_MOUSECURSOR(0, 0, -1, -1, ibeam);
  finish(1);
  start(2, 60, 60, 209, 209, 0);
  INSERT_MOUSECURSOR(0, 0, -1, -1, busy);
  finish(2);
  WIN[2].GRAVITY = WIN[1].GRAVITY;
  EXPECT_EQ(shape_at(100, 100), 3u) << "equal gravity: the higher handle";
  WIN[1].GRAVITY = 5;
  EXPECT_EQ(shape_at(100, 100), 2u) << "the higher gravity";
  start(3, 80, 80, 129, 129, WF_PANEL);
  INSERT_MOUSECURSOR(0, 0, -1, -1, cross);
  finish(3);
  WIN[3].GRAVITY = 1;
  EXPECT_EQ(shape_at(100, 100), 21u) << "a panel wins";
  WIN[3].HIDDEN = true;
  EXPECT_EQ(shape_at(100, 100), 2u);
}

// The area routine hears the spot relative to the area with flag 1, on the
// screen without, with the window in LASTREDRAWHANDLE.
TEST_F(Tracking, AreaRoutinesDeliverTheShape) {
  start(4, 40, 30, 199, 149, 0);
  INSERT_MOUSECURSOR_AREAPROC(10, 10, 50, 50, area_shape, 1);
  INSERT_MOUSECURSOR_AREAPROC(60, 10, 100, 50, area_shape, 0);
  finish(4);
  g_area_shape = 3;
  EXPECT_EQ(shape_at(43 + 15, 49 + 12), 3u);
  g_area_shape = 0;
  EXPECT_EQ(shape_at(43 + 70, 49 + 20), 1u) << "0 delivered: the normal shape";
  EXPECT_EQ(shape_at(43 + 120, 49 + 20), 1u);
  EXPECT_EQ(g_area_calls, (std::vector<std::pair<int32_t, int32_t>>{{5, 2}, {113, 69}}));
  EXPECT_EQ(g_area_window, 4);
}

// A routine that gives its window a new list ends the walk over the old
// one (which is gone); the new list counts from the next call.
uint32_t g_after = 3;
void replace_list(int32_t, int32_t, uint32_t& shape) {
  shape = 2;
  const uint16_t h = LASTREDRAWHANDLE;
  INSERT_START();
  INSERT_MOUSECURSOR(0, 0, -1, -1, g_after);
  INSERT_FINISH(h);
}

TEST_F(Tracking, AnAreaRoutineMayReplaceTheList) {
  uint32_t cross = 21;
  start(1, 40, 30, 199, 149, 0);
  INSERT_MOUSECURSOR_AREAPROC(0, 0, -1, -1, replace_list, 0);
  INSERT_MOUSECURSOR(0, 0, -1, -1, cross);
  finish(1);
  EXPECT_EQ(shape_at(100, 100), 2u) << "the old list's later area is not read";
  EXPECT_EQ(shape_at(101, 100), 3u);
}

// With real shapes on, a query dialog that finds the lock set shows the
// normal shape while it runs and puts the locked one back, locked again.
TEST_F(Tracking, AQueryDialogGivesBackTheLockedShape) {
  os::SETCURSOR(3);
  os::SETCURSOR_LOCK();
  EventScript script;
  script.step({quit_event()});
  EXPECT_FALSE(QUERY("Delete?"));
  EXPECT_EQ(os::ACTIVECURSOR, 3u);
  EXPECT_EQ(os::CURSORLOCKED, 1);
  os::SETCURSOR_UNLOCK();
}

// ------------------------------------------------------------------ hover

class Hover : public Tracking {
 protected:
  // Window 1 with buttons 1 and 2 at client (10, 10) and (80, 10), window 2
  // with one button.
  void SetUp() override {
    Tracking::SetUp();
    start(1, 10, 10, 169, 109, 0);
    INSERT_BUTTON(10, 10, 69, 29, "One", 0);
    INSERT_BUTTON(80, 10, 139, 29, "Two", 0);
    finish(1);
    start(2, 180, 10, 309, 109, 0);
    INSERT_BUTTON(10, 10, 69, 29, "Three", 0);
    finish(2);
  }
  static constexpr int32_t kOne[2] = {13 + 20, 29 + 15}, kTwo[2] = {13 + 100, 29 + 15},
                           kThree[2] = {183 + 20, 29 + 15};
};

TEST_F(Hover, EachChangeRedrawsTheWindowsConcernedOnce) {
  struct Step {
    const char* name;
    int32_t x, y;
    int16_t over1, over2;
    size_t redraws;
  };
  const Step steps[] = {
      {"onto button one", kOne[0], kOne[1], 1, 0, 1},
      {"resting on it", kOne[0] + 1, kOne[1], 1, 0, 0},
      {"onto button two", kTwo[0], kTwo[1], 2, 0, 1},
      {"client background", 90, 90, 0, 0, 1},
      {"background again", 91, 90, 0, 0, 0},
      {"onto button two", kTwo[0], kTwo[1], 2, 0, 1},
      {"onto the other window's button", kThree[0], kThree[1], 0, 1, 2},
      {"the desktop", 100, 200, 0, 0, 1},
      {"the desktop again", 110, 200, 0, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const PresentRecorder shown;
    shape_at(s.x, s.y);
    EXPECT_EQ(WIN[1].OVEROBJ, s.over1);
    EXPECT_EQ(WIN[2].OVEROBJ, s.over2);
    EXPECT_EQ(shown.shown().size(), s.redraws);
  }
}

// Object drawing shows the hovered button differently, so the redraw is seen.
TEST_F(Hover, TheHoveredButtonLooksDifferent) {
  const std::vector<uint8_t> plain = surface_.bytes();
  shape_at(kOne[0], kOne[1]);
  EXPECT_NE(surface_.bytes(), plain);
  shape_at(90, 90);
  EXPECT_EQ(surface_.bytes(), plain);
}

TEST_F(Hover, WithoutHoverNothingChanges) {
  uint32_t ibeam = 2;
  INSERT_START();
  INSERT_BUTTON(10, 10, 69, 29, "One", 0);
  INSERT_MOUSECURSOR(10, 10, 69, 29, ibeam);
  INSERT_FINISH(1);
  const std::vector<uint8_t> before = surface_.bytes();
  const PresentRecorder shown;
  EXPECT_EQ(shape_at(kOne[0], kOne[1], false), 2u) << "the shape is still asked for";
  EXPECT_EQ(WIN[1].OVEROBJ, 0);
  EXPECT_TRUE(MOUSEOVER_HILIGHT);
  WIN[2].OVEROBJ = 1;
  shape_at(100, 200, false);
  EXPECT_EQ(WIN[2].OVEROBJ, 1) << "stale values are left too";
  EXPECT_TRUE(shown.shown().empty());
  EXPECT_EQ(surface_.bytes(), before);

  MOUSEOVER_HILIGHT = false;
  shape_at(kOne[0], kOne[1]);
  shape_at(100, 200);
  EXPECT_EQ(WIN[1].OVEROBJ, 0);
  EXPECT_EQ(WIN[2].OVEROBJ, 1);
  EXPECT_TRUE(shown.shown().empty());
}

// Buttons on a page not shown, in a hidden group or in a closed scroller
// section are never hovered and do not count; the one after them is button 1.
TEST_F(Hover, HiddenButtonsDoNotCount) {
  int16_t page = 2, group = 0;
  int16_t scroll = 0, extent = 0;
  bool open = false;
  start(3, 10, 120, 309, 229, 0);
  INSERT_SELECTOR("One", page);
  INSERT_BUTTON(10, 30, 49, 49, "P", 0);
  INSERT_SELECTOR("Two", page);
  INSERT_GROUP(100, 30, 200, 60, "G", 1, group, 0);
  INSERT_BUTTON(110, 40, 149, 55, "G", 0);
  INSERT_GROUP_END();
  INSERT_SCROLLER(210, 0, 290, 80, scroll, extent, 0);
  INSERT_SCROLLER_GROUP(40, "S", open, nullptr, 0);
  INSERT_BUTTON(0, 0, 40, 20, "S", 0);
  INSERT_SCROLLER_END();
  INSERT_BUTTON(10, 60, 49, 79, "V", 0);
  finish(3);
  const int32_t cx = 13, cy = 139;
  shape_at(cx + 20, cy + 40);
  EXPECT_EQ(WIN[3].OVEROBJ, 0) << "on the hidden page";
  shape_at(cx + 120, cy + 45);
  EXPECT_EQ(WIN[3].OVEROBJ, 0) << "in the hidden group";
  shape_at(cx + 20, cy + 70);
  EXPECT_EQ(WIN[3].OVEROBJ, 1) << "the shown button is number 1";
}

// With a skinned frame the hover areas are where the buttons are drawn:
// the client area starts past the skin's extra frame sizes too.
TEST_F(Hover, SkinFrameSizesMoveTheAreasWithTheButtons) {
  WINSIZELEFT = 6, WINSIZETOP = 8;
  const int32_t left = 13 + 6 + 10, top = 29 + 8 + 10;  // button one's drawn corner
  shape_at(left, top);
  EXPECT_EQ(WIN[1].OVEROBJ, 1);
  shape_at(left - 3, top - 3);
  EXPECT_EQ(WIN[1].OVEROBJ, 0) << "just outside the drawn button";
  WINSIZELEFT = WINSIZETOP = 0;
}

}  // namespace

// Window moves and resizes driven by scripted pointer input, as outlines and
// live, with what each step repaints and presents; the title double click;
// panels collapsing; minimising and restoring through the task bar; the task
// bar's layout on screens from tiny to very wide; the window menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/input.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;
using Bytes = std::vector<uint8_t>;

struct Box {
  int32_t x1, y1, x2, y2;
  bool operator==(const Box&) const = default;
  friend std::ostream& operator<<(std::ostream& o, const Box& b) {
    return o << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
  }
};
Box box_of(uint16_t h) { return {WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2}; }
Presented presented(const Box& b) { return {b.x1, b.y1, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1}; }
Box bounding(const Box& a, const Box& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// Calls a test's hook each time the pump asks the script for more input,
// that is after the drag has finished the pass before.
class FeedWatch {
 public:
  explicit FeedWatch(std::function<void()> hook) {
    hook_ = std::move(hook);
    original_ = os::EVENTFEEDER;
    os::EVENTFEEDER = feed;
  }
  ~FeedWatch() {
    os::EVENTFEEDER = original_;
    hook_ = nullptr;
  }

 private:
  static void feed() {
    if (hook_) hook_();
    original_();
  }
  static inline std::function<void()> hook_;
  static inline os::TEVENTFEEDER original_ = nullptr;
};

// The screen 320 x 240 (rows padded), the desktop above the 19-row task bar.
class Desk : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 240;
  static constexpr Box kDesktop{0, 0, W - 1, H - 20};

  explicit Desk(int depth = 16) : surface_(depth, W, H, 2) {}
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { RELEASEFONTCACHE(); }
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX1 = kDesktop.x1, BACKY1 = kDesktop.y1, BACKX2 = kDesktop.x2, BACKY2 = kDesktop.y2;
    WMAXX1 = 0, WMAXY1 = 0, WMAXX2 = W - 1, WMAXY2 = H - 20;
    WINCOLOR = gravlin::PACKRGB(180, 170, 160);
    DESKCOLOR = gravlin::PACKRGB(20, 90, 40);
    BACKGROUNDCOLOR = gravlin::PACKRGB(60, 80, 200);
    TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
    DRAWRAMPCACHE(1, 0, 79, 90, 0, 146, 161);
    DRAWRAMPCACHE(2, 90, 90, 90, 170, 170, 170);
    SMOOTHMOVE = true;
    MOVEDOUBLECLICK = false;
    MINIWINTYPE = 1;
    STATUSTEXT = "Ready.";
    STATUS2TEXT = "";
  }
  void TearDown() override {
    reset_windows();
    detail::MOVEBLOCKALLOC = saved_alloc_;
    SMOOTHMOVE = true;
    MINIWINTYPE = 1;
    MOVEDOUBLECLICK = false;
    WINCOLOR = DESKCOLOR = BACKGROUNDCOLOR = TEXTCOLOR = 0;
    for (SHORTSTRING& s : WINDISP) s = "";
    drop_mode();
  }

  Bytes screen() const { return surface_.bytes(); }
  // What a full repaint of the desktop shows with the windows where they are.
  Bytes repainted() {
    REDRAWWINDOWS();
    return screen();
  }

  // Three overlapping windows; 2 in the middle of the stack.
  void three_windows(uint32_t flags = 0) {
    put_window(1, 20, 30, 139, 129, 1, flags);
    put_window(2, 60, 50, 199, 159, 2, flags);
    put_window(3, 150, 20, 269, 99, 3, flags);
    WIN[1].TITLE = "One", WIN[2].TITLE = "Two", WIN[3].TITLE = "Three";
    ACTIVEWINDOW = 3;
    REDRAWWINDOWS();
  }

  // The script of a held drag from (x, y) through the points, released at the last.
  static void held_drag(EventScript& s, int x, int y, const std::vector<std::pair<int, int>>& path) {
    for (const auto& [px, py] : path) s.step({motion(px, py)});
    const auto& [ex, ey] = path.empty() ? std::pair<int, int>{x, y} : path.back();
    s.step({button_up(1, ex, ey)});
  }
  // The press that starts a drag, as the run loop has pumped it.
  static void press_at(EventScript& s, int x, int y) {
    s.step({motion(x, y), button_down(1, x, y)});
    os::PROCESSMESSAGES();
  }

  GuardedSurface surface_;
  detail::TBLOCKALLOC saved_alloc_ = detail::MOVEBLOCKALLOC;
};

// ------------------------------------------------------------- moving

class LiveMove : public Desk, public ::testing::WithParamInterface<int> {
 protected:
  LiveMove() : Desk(GetParam()) {}
};

// Each step repaints and presents only the union of the old and the new
// rectangle, and leaves the screen as a full repaint with the window at its
// new place would; window 3 above stays on top of the moving one.
TEST_P(LiveMove, EachStepRepaintsOnlyTheUnionAndShowsTheStackAsARepaintWould) {
  three_windows();
  EventScript script;
  press_at(script, 100, 55);
  held_drag(script, 100, 55, {{110, 60}, {140, 58}, {60, 90}});
  struct Seen {
    Bytes pixels;
    Box rect;
  };
  std::vector<Seen> seen;
  PresentRecorder shown;
  {
    const FeedWatch watch([&] { seen.push_back({screen(), box_of(2)}); });
    MOVEWINDOW(2, true);
  }
  const Box start{60, 50, 199, 159};
  const std::vector<Box> at = {{70, 55, 209, 164}, {100, 53, 239, 162}, {20, 85, 159, 194}};
  EXPECT_EQ(box_of(2), at.back());
  ASSERT_EQ(shown.shown().size(), 5u) << "one union per move, the ending pass, the final redraw";
  EXPECT_EQ(shown.shown()[0], presented(bounding(start, at[0])));
  EXPECT_EQ(shown.shown()[1], presented(bounding(at[0], at[1])));
  EXPECT_EQ(shown.shown()[2], presented(bounding(at[1], at[2])));
  EXPECT_EQ(shown.shown()[3], presented(at[2])) << "the release repaints the window where it is";
  EXPECT_EQ(shown.shown()[4], presented(at[2]));
  EXPECT_EQ(WINDOWBITMAP, nullptr);
  EXPECT_EQ(WINDOWBITMAPHANDLE, 0);
  EXPECT_FALSE(STOREWINDOWBITMAP);

  const Bytes after = screen();
  // seen[0] is before the first move (the window taken out, not shown).
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i = 1; i < seen.size(); ++i) {
    WIN[2].X1 = seen[i].rect.x1, WIN[2].Y1 = seen[i].rect.y1, WIN[2].X2 = seen[i].rect.x2, WIN[2].Y2 = seen[i].rect.y2;
    EXPECT_TRUE(repainted() == seen[i].pixels) << "step " << i << " at " << seen[i].rect;
  }
  WIN[2].X1 = at.back().x1, WIN[2].Y1 = at.back().y1, WIN[2].X2 = at.back().x2, WIN[2].Y2 = at.back().y2;
  EXPECT_TRUE(repainted() == after);
}

INSTANTIATE_TEST_SUITE_P(Depths, LiveMove, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

TEST_F(Desk, OutlineMoveDrawsOnlyTheOutlineUntilTheEnd) {
  SMOOTHMOVE = false;
  three_windows();
  const Bytes before = screen();
  EventScript script;
  press_at(script, 100, 55);
  held_drag(script, 100, 55, {{130, 75}, {150, 95}});
  std::vector<Bytes> seen;
  {
    const FeedWatch watch([&] { seen.push_back(screen()); });
    MOVEWINDOW(2, true);
  }
  EXPECT_EQ(box_of(2), (Box{110, 90, 249, 199}));
  ASSERT_EQ(seen.size(), 3u);
  // Mid-drag only the dashed outline differs from the start: rows and columns of the rectangle.
  const Box mid{90, 70, 229, 179};
  const int bpp = surface_.bytes_per_pixel();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool edge = (y == mid.y1 || y == mid.y2) && x >= mid.x1 && x <= mid.x2;
      const bool side = (x == mid.x1 || x == mid.x2) && y >= mid.y1 && y <= mid.y2;
      if (edge || side) continue;
      const size_t o = static_cast<size_t>(y) * surface_.pitch() + static_cast<size_t>(x) * bpp;
      ASSERT_TRUE(std::equal(seen[1].begin() + o, seen[1].begin() + o + bpp, before.begin() + o)) << x << "," << y;
    }
  const Bytes after = screen();
  EXPECT_TRUE(repainted() == after) << "the end repaints the desktop, outline gone";
}

// A quit request while a drag runs ends it as a cancel, in both forms: the
// window goes back and the request stays raised for the program's loop.
TEST_F(Desk, QuitDuringADragCancelsIt) {
  for (const bool smooth : {true, false}) {
    SCOPED_TRACE(smooth ? "live" : "outline");
    SMOOTHMOVE = smooth;
    three_windows();
    const Bytes before = screen();
    EventScript script;
    press_at(script, 100, 55);
    script.step({motion(140, 90)}).step({quit_event()});
    MOVEWINDOW(2, true);
    EXPECT_EQ(box_of(2), (Box{60, 50, 199, 159}));
    EXPECT_EQ(os::APPQUIT, 1);
    EXPECT_TRUE(screen() == before);
    EXPECT_FALSE(MOVEDOUBLECLICK);
  }
}

TEST_F(Desk, FixedWindowsDoNotMoveWhateverTheForm) {
  for (const bool smooth : {true, false}) {
    SMOOTHMOVE = smooth;
    put_window(1, 20, 30, 139, 129, 1, WF_FIXED);
    EventScript script;
    press_at(script, 50, 35);
    held_drag(script, 50, 35, {{90, 80}});
    PresentRecorder shown;
    MOVEWINDOW(1, true);
    EXPECT_EQ(box_of(1), (Box{20, 30, 139, 129}));
    EXPECT_EQ(script.steps_left(), 2u) << "no input read";
    EXPECT_TRUE(shown.shown().empty());
  }
}

// Started from the window menu, a move follows the pointer with the button
// up until the next press.
TEST_F(Desk, AMoveNotHeldEndsAtTheNextPress) {
  three_windows();
  EventScript script;
  script.step({motion(100, 55)});
  os::PROCESSMESSAGES();
  script.step({motion(120, 65)}).step({motion(130, 80)}).step({button_down(1, 130, 80)});
  MOVEWINDOW(2, false);
  EXPECT_EQ(box_of(2), (Box{90, 75, 229, 184}));
  EXPECT_EQ(script.steps_left(), 0u);
}

// The live drag's blocks: the window's picture is sized for the window as
// the redraw grows it to its minimum, the snapshot for the desktop area as
// far as it lies on the screen; either missing, the drag is an outline.
TEST_F(Desk, LiveBlocksAreSizedForWhatIsDrawnAndTheirLackFallsBackToTheOutline) {
  static std::vector<size_t> asked;
  static bool refuse;
  asked.clear();
  refuse = false;
  detail::MOVEBLOCKALLOC = [](size_t bytes) -> void* {
    asked.push_back(bytes);
    return refuse ? nullptr : std::malloc(bytes);
  };
  BACKX2 = W + 200;  // the desktop area reaches past the screen
  put_window(1, 20, 30, 69, 59, 1, WF_RESIZE);
  WIN[1].MINXSIZE = 150, WIN[1].MINYSIZE = 100;
  {
    EventScript script;
    press_at(script, 30, 35);
    held_drag(script, 30, 35, {{40, 45}});
    MOVEWINDOW(1, true);
  }
  const size_t bpp = surface_.bytes_per_pixel();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], 8 + static_cast<size_t>(W) * (kDesktop.y2 + 1) * bpp) << "snapshot: desktop cut to the screen";
  EXPECT_EQ(asked[1], 8 + 150u * 100u * bpp) << "picture: the grown window";
  EXPECT_EQ(box_of(1), (Box{30, 40, 179, 139}));

  refuse = true;
  PresentRecorder shown;
  {
    EventScript script;
    press_at(script, 40, 45);
    held_drag(script, 40, 45, {{60, 55}});
    MOVEWINDOW(1, true);
  }
  EXPECT_EQ(box_of(1), (Box{50, 50, 199, 149}));
  bool outline_edge = false;
  for (const Presented& p : shown.shown()) outline_edge |= (p.h == 1 || p.w == 1);
  EXPECT_TRUE(outline_edge) << "the outline's edges were shown";
  EXPECT_EQ(shown.shown().back(), presented({0, 0, W - 1, kDesktop.y2})) << "then the whole desktop";
  EXPECT_EQ(WINDOWBITMAPHANDLE, 0);
}

// ------------------------------------------------------------ resizing

struct ResizeCase {
  const char* name;
  bool keepleft, keeptop, keepright, keepbottom, relative;
  int mx, my;      // where the pointer goes from the press at (200, 150)
  Box expected;    // the window started at (100, 80)-(199, 149), minimum 60 x 40
  bool lockx = false;
  friend void PrintTo(const ResizeCase& c, std::ostream* o) { *o << c.name; }
};

// The press is at the bottom-right corner (200, 150) whatever edge moves, so
// absolute and relative differ exactly by that corner's offset.
const ResizeCase kResizes[] = {
    {"right", true, true, false, true, false, 230, 170, {100, 80, 230, 149}},
    {"bottom", true, true, true, false, false, 230, 170, {100, 80, 199, 170}},
    {"left", false, true, true, true, false, 70, 170, {70, 80, 199, 149}},
    {"top", true, false, true, true, false, 230, 60, {100, 60, 199, 149}},
    {"top_left", false, false, true, true, false, 70, 60, {70, 60, 199, 149}},
    {"top_right", true, false, false, true, false, 230, 60, {100, 60, 230, 149}},
    {"bottom_left", false, true, true, false, false, 70, 170, {70, 80, 199, 170}},
    {"bottom_right", true, true, false, false, false, 230, 170, {100, 80, 230, 170}},
    {"relative_right", true, true, false, true, true, 230, 170, {100, 80, 229, 149}},
    {"relative_top_left", false, false, true, true, true, 180, 140, {80, 70, 199, 149}},
    {"relative_all_edges_moves", false, false, false, false, true, 210, 160, {110, 90, 209, 159}},
    {"right_below_minimum", true, true, false, true, false, 120, 150, {100, 80, 159, 149}},
    {"left_past_right", false, true, true, true, false, 260, 150, {140, 80, 199, 149}},
    {"top_past_bottom", true, false, true, true, false, 200, 190, {100, 110, 199, 149}},
    {"width_locked", false, true, false, false, false, 250, 190, {100, 80, 199, 190}, true},
};

class Resize : public Desk, public ::testing::WithParamInterface<std::tuple<ResizeCase, bool>> {};

TEST_P(Resize, EdgesFollowThePointerWithinTheMinimum) {
  const auto& [c, smooth] = GetParam();
  SMOOTHMOVE = smooth;
  put_window(1, 100, 80, 199, 149, 1, WF_RESIZE);
  WIN[1].MINXSIZE = 60, WIN[1].MINYSIZE = 40;
  WIN[1].MAXXSIZE = c.lockx ? 60 : 300, WIN[1].MAXYSIZE = 300;
  REDRAWWINDOWS();
  EventScript script;
  press_at(script, 200, 150);
  held_drag(script, 200, 150, {{(200 + c.mx) / 2, (150 + c.my) / 2}, {c.mx, c.my}});
  PresentRecorder shown;
  std::vector<Box> at;
  {
    const FeedWatch watch([&] { at.push_back(box_of(1)); });
    RESIZEWINDOW(1, true, c.keepleft, c.keeptop, c.keepright, c.keepbottom, c.relative);
  }
  EXPECT_EQ(box_of(1), c.expected);
  if (smooth) {  // each step the union of the rectangles before and after, then the window
    ASSERT_EQ(at.size(), 3u);
    const std::vector<Presented> expected = {presented(bounding(at[0], at[1])), presented(bounding(at[1], at[2])),
                                             presented(c.expected)};
    EXPECT_EQ(shown.shown(), expected);
  }
  const Bytes after = screen();
  EXPECT_TRUE(repainted() == after);
}

INSTANTIATE_TEST_SUITE_P(Edges, Resize, ::testing::Combine(::testing::ValuesIn(kResizes), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_live" : "_outline");
                         });

TEST_F(Desk, QuitDuringAResizePutsTheWindowBack) {
  for (const bool smooth : {true, false}) {
    SMOOTHMOVE = smooth;
    put_window(1, 100, 80, 199, 149, 1, WF_RESIZE);
    WIN[1].MINXSIZE = 60, WIN[1].MINYSIZE = 40, WIN[1].MAXXSIZE = WIN[1].MAXYSIZE = 300;
    EventScript script;
    press_at(script, 200, 150);
    script.step({motion(240, 190)}).step({quit_event()});
    RESIZEWINDOW(1, true, true, true, false, false, false);
    EXPECT_EQ(box_of(1), (Box{100, 80, 199, 149}));
  }
}

// ----------------------------------------------------------- double click

void normal_size(uint16_t, int32_t& xsize, int32_t& ysize) { xsize = 120, ysize = 80; }

struct Click {
  int x, y;
  uint32_t after_ms;  // since the press before
  int dx = 0;         // a drag this far to the right before the release
};

struct DoubleClickCase {
  const char* name;
  uint32_t flags;
  std::vector<Click> clicks;
  bool maximized;  // at the end
  friend void PrintTo(const DoubleClickCase& c, std::ostream* o) { *o << c.name; }
};

class DoubleClick : public Desk, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClick, TwoStillPressesAtOnePixelInTime) {
  const DoubleClickCase& c = GetParam();
  TestClock clock;
  SMOOTHMOVE = false;
  put_window(1, 100, 60, 219, 139, 1, c.flags);
  WIN[1].RESTORESIZEPROC = normal_size;
  for (const Click& k : c.clicks) {
    clock.advance(k.after_ms);
    EventScript script;
    press_at(script, k.x, k.y);
    held_drag(script, k.x, k.y, k.dx ? std::vector<std::pair<int, int>>{{k.x + k.dx, k.y}} : std::vector<std::pair<int, int>>{});
    MOVEWINDOW(1, true);
  }
  EXPECT_EQ(detail::is_maximized(1), c.maximized) << box_of(1);
}

const DoubleClickCase kDoubleClicks[] = {
    {"two_presses_maximize", WF_MAXIMIZE, {{110, 65, 0}, {110, 65, 200}}, true},
    {"at_the_limit", WF_MAXIMIZE, {{110, 65, 0}, {110, 65, 500}}, true},
    {"too_late", WF_MAXIMIZE, {{110, 65, 0}, {110, 65, 501}}, false},
    {"too_late_then_in_time", WF_MAXIMIZE, {{110, 65, 0}, {110, 65, 900}, {110, 65, 300}}, true},
    {"minutes_apart", WF_MAXIMIZE, {{110, 65, 0}, {110, 65, 180000}}, false},
    {"other_pixel", WF_MAXIMIZE, {{110, 65, 0}, {111, 65, 100}}, false},
    {"other_pixel_then_same", WF_MAXIMIZE, {{110, 65, 0}, {111, 65, 100}, {111, 65, 100}}, true},
    {"moving_press_between", WF_MAXIMIZE, {{110, 65, 0}, {110, 65, 100, 30}, {110, 65, 100}}, false},
    {"no_maximize_flag", 0, {{110, 65, 0}, {110, 65, 100}}, false},
    {"four_presses_restore", WF_MAXIMIZE, {{110, 65, 0}, {110, 65, 100}, {110, 5, 100}, {110, 5, 100}}, false},
};

INSTANTIATE_TEST_SUITE_P(Presses, DoubleClick, ::testing::ValuesIn(kDoubleClicks),
                         [](const auto& info) { return std::string(info.param.name); });

// Quick clicks: each press's release comes with it, so each drag sees the
// button already up and ends at once, waiting for nothing; the program's loop
// takes the second press and the second drag maximises.
TEST_F(Desk, TwoQuickClicksMaximize) {
  TestClock clock;
  put_window(1, 100, 60, 219, 139, 1, WF_MAXIMIZE);
  EventScript script;
  script.step({motion(110, 65), button_down(1, 110, 65), button_up(1, 110, 65)});
  os::PROCESSMESSAGES();
  ASSERT_TRUE(mouse::BUTTONNEWPRESS(1));  // the program's loop took the first press
  MOVEWINDOW(1, true);
  EXPECT_TRUE(MOVEDOUBLECLICK);
  EXPECT_FALSE(detail::is_maximized(1));
  script.step({button_down(1, 110, 65), button_up(1, 110, 65)});
  os::PROCESSMESSAGES();
  EXPECT_TRUE(mouse::BUTTONNEWPRESS(1)) << "the second press is there for the program's loop";
  MOVEWINDOW(1, true);
  EXPECT_TRUE(detail::is_maximized(1));
  EXPECT_EQ(script.steps_left(), 0u);
}

// Restoring: the size RESTORESIZEPROC gives, centred; without one, the
// rectangle the window had before it was maximised, or its own size
// centred when it was never maximised here; a new window in the slot does
// not inherit the old one's procedure.
TEST_F(Desk, RestoringFromTheMaximum) {
  put_window(1, 100, 60, 219, 139, 1, WF_MAXIMIZE);
  WIN[1].RESTORESIZEPROC = normal_size;
  detail::maximize_window(1);
  EXPECT_EQ(box_of(1), (Box{0, 0, W - 1, H - 20}));
  detail::restore_window_size(1);
  int32_t x1, y1, x2, y2;
  CENTERWINDOW(120, 80, x1, y1, x2, y2);
  EXPECT_EQ(box_of(1), (Box{x1, y1, x2, y2})) << "the procedure's size, centred";
  EXPECT_FALSE(CENTERDISTORTION);

  WIN[1].RESTORESIZEPROC = nullptr;
  WIN[1].X1 = 30, WIN[1].Y1 = 40, WIN[1].X2 = 129, WIN[1].Y2 = 99;
  detail::maximize_window(1);
  detail::restore_window_size(1);
  EXPECT_EQ(box_of(1), (Box{30, 40, 129, 99})) << "the kept rectangle";

  BACKX1 = BACKY1 = 0;
  put_window(2, 0, 0, W - 1, H - 20, 2, WF_MAXIMIZE);  // put at the maximum by the program
  CENTERDISTORTION = true;
  CENTERWINDOW(W, H - 19, x1, y1, x2, y2);
  detail::restore_window_size(2);
  EXPECT_EQ(box_of(2), (Box{x1, y1, x2, y2})) << "its own size, centred";

  reset_windows();
  BACKX1 = kDesktop.x1, BACKY1 = kDesktop.y1, BACKX2 = kDesktop.x2, BACKY2 = kDesktop.y2;
  uint16_t h = OPENWINDOW(10, 30, 100, 90, "First", WF_MAXIMIZE);
  WIN[h].RESTORESIZEPROC = normal_size;
  CLOSEWINDOW(h);
  LASTEMPTYWINDOW = 0;
  h = OPENWINDOW(10, 30, 100, 90, "Second", WF_MAXIMIZE);
  EXPECT_EQ(WIN[h].RESTORESIZEPROC, nullptr);
}

// ---------------------------------------------------- panels, minimising

TEST_F(Desk, PanelsCollapseToAStripAndExpandBack) {
  put_window(1, 0, 20, 99, 119, 1, WF_PANEL | WF_MINIMIZE);     // at the desktop's left edge
  put_window(2, 180, 20, 279, 119, 1, WF_PANEL | WF_MINIMIZE);  // anywhere else
  PresentRecorder shown;
  MINIMIZEWINDOW(1);
  MINIMIZEWINDOW(2);
  EXPECT_TRUE(WIN[1].COLLAPSED && WIN[2].COLLAPSED);
  EXPECT_EQ(box_of(1), (Box{0, 20, 21, 119})) << "keeps its left edge";
  EXPECT_EQ(box_of(2), (Box{258, 20, 279, 119})) << "keeps its right edge";
  EXPECT_EQ(WIN[1].EXPANDEDWIDTH, 99);
  ASSERT_EQ(shown.shown().size(), 2u);
  EXPECT_EQ(shown.shown()[0], presented({0, 20, 99, 119})) << "the old rectangle repainted";

  RESTOREMINIMIZED(1);  // a panel toggles
  MINIMIZEWINDOW(2);
  EXPECT_FALSE(WIN[1].COLLAPSED || WIN[2].COLLAPSED);
  EXPECT_EQ(box_of(1), (Box{0, 20, 99, 119})) << "pushed back inside the desktop";
  EXPECT_EQ(box_of(2), (Box{180, 20, 279, 119}));

  // A double click on a panel's title collapses it.
  TestClock clock;
  for (int i = 0; i < 2; ++i) {
    EventScript script;
    press_at(script, 200, 25);
    script.step({button_up(1, 200, 25)});
    MOVEWINDOW(2, true);
  }
  EXPECT_TRUE(WIN[2].COLLAPSED);
}

// Minimised windows leave the desktop and the activation; the task bar
// brings them back, and a press on the button of an open one activates it.
TEST_F(Desk, MinimiseAndRestoreThroughTheTaskBar) {
  three_windows(WF_MINIMIZE);
  MINIWINTYPE = 2;
  MINIMIZEWINDOW(3);
  EXPECT_TRUE(WIN[3].MINIMIZED);
  EXPECT_EQ(ACTIVEWINDOW, 2);
  const Bytes after = screen();
  EXPECT_TRUE(repainted() == after) << "the desktop shows without it";

  // 320 pixels leave no room for buttons (319 - 432 < 0): a press finds none.
  EXPECT_EQ(detail::taskbar_button_width(3), 0);
  EventScript script;
  script.step({motion(110, H - 5)});
  os::PROCESSMESSAGES();
  MINIWINMENU(false, 0);
  EXPECT_TRUE(WIN[3].MINIMIZED) << "no button, nothing restored";
}

class WideDesk : public Desk {
 protected:
  static constexpr int WW = 640, WH = 200;
  WideDesk() : wide_(16, WW, WH) {}
  void SetUp() override {
    Desk::SetUp();
    adopt(wide_);
    BACKX2 = WMAXX2 = WW - 1, BACKY2 = WMAXY2 = WH - 20;
  }
  GuardedSurface wide_;
};

// (639 - 432) div 3 = 69: the buttons start at 106, 175 and 244, each 67
// pixels of it pressable; between them nothing is hit.
TEST_F(WideDesk, TaskBarButtonsShareTheMiddleAndAnswerPresses) {
  MINIWINTYPE = 2;
  put_window(1, 20, 30, 139, 129, 1, WF_MINIMIZE);
  put_window(2, 60, 50, 199, 159, 2, WF_MINIMIZE);
  put_window(4, 150, 20, 269, 99, 3, WF_MINIMIZE);
  put_window(5, 300, 20, 399, 99, 1, WF_PANEL);  // panels get no button
  ACTIVEWINDOW = 4;
  EXPECT_EQ(detail::taskbar_button_width(3), 69);
  EXPECT_EQ(detail::taskbar_button_width(2), 100);
  MINIMIZEWINDOW(1);
  struct Press {
    int x;
    uint16_t window;  // restored or activated, 0 = none hit
  };
  for (const Press p : {Press{105, 0}, Press{106, 1}, Press{172, 1}, Press{173, 0}, Press{175, 2}, Press{244, 4},
                        Press{310, 4}, Press{311, 0}}) {
    SCOPED_TRACE(p.x);
    WIN[1].MINIMIZED = true;
    SETACTIVEWINDOW(4);
    EventScript script;
    script.step({motion(p.x, WH - 10)});
    os::PROCESSMESSAGES();
    MINIWINMENU(false, 0);
    EXPECT_EQ(WIN[1].MINIMIZED, p.window != 1);
    EXPECT_EQ(ACTIVEWINDOW, p.window ? p.window : 4);
  }
  MINIWINTYPE = 1;
  WIN[1].MINIMIZED = true;
  EventScript script;
  script.step({motion(120, WH - 10)});
  os::PROCESSMESSAGES();
  MINIWINMENU(false, 0);
  EXPECT_TRUE(WIN[1].MINIMIZED) << "the status-text style has no buttons";
}

// Only what the name shows reaches a button: control bytes and an
// "@suffix" with the blank before it are left out, the program's label
// comes first.
TEST_F(WideDesk, ButtonLabels) {
  MINIWINTYPE = 2;
  put_window(1, 20, 30, 139, 129, 1);
  ACTIVEWINDOW = 0;
  const auto bar_with = [&](const char* title, const char* disp) {
    WIN[1].TITLE = title;
    WINDISP[1] = disp;
    SHOWMINIWINDOWS();
    return wide_.bytes();
  };
  const Bytes plain = bar_with("Editor", "");
  EXPECT_TRUE(bar_with("Edi\x07tor @host", "") == plain);
  EXPECT_FALSE(bar_with("Editor2", "") == plain);
  EXPECT_TRUE(bar_with("Editor", "") == plain);
  EXPECT_TRUE(bar_with("x", "Doc") == bar_with("Doc x", "")) << "the label, a blank, the title";
}

// The program's own drawing comes after the bar's, and REPAIREDGE 0 leaves
// the left section unpresented.
TEST_F(WideDesk, TheProgramDrawsIntoTheBarAfterItAndTheEdgeCanStayUnshown) {
  static int calls;
  static uint32_t top_row;
  calls = 0;
  SHOWMINIWINDOWS_OTHER = [] {
    ++calls;
    top_row = gravlin::GETPIXEL(WW - 10, WH - 19);
    gravlin::PUTPIXEL(WW - 10, WH - 19, 1);
  };
  gravlin::PUTPIXEL(WW - 10, WH - 19, 7);
  REPAIREDGE = 0;
  PresentRecorder shown;
  SHOWMINIWINDOWS();
  SHOWMINIWINDOWS_OTHER = nullptr;
  REPAIREDGE = 1;
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(top_row, 0u) << "the bar was drawn before";
  EXPECT_EQ(wide_.pixel(WW - 10, WH - 19), 1u);
  ASSERT_EQ(shown.shown().size(), 1u);
  EXPECT_EQ(shown.shown()[0], (Presented{100, WH - 19, WW - 100, 19}));
}

// ----------------------------------------------------------- task bar

struct BarScreen {
  int depth, w, h;
};

class TaskBar : public ::testing::TestWithParam<BarScreen> {
 protected:
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { RELEASEFONTCACHE(); }
  void TearDown() override {
    reset_windows();
    MINIWINTYPE = 1;
    drop_mode();
  }
};

// Screens too narrow or too low for the bar's fixed part, and very wide
// ones with many buttons: everything drawn stays on the screen (the guard
// pages and the sanitizers watch), and the presented part is on it too.
TEST_P(TaskBar, DrawsWhatFitsOnAnyScreen) {
  const BarScreen s = GetParam();
  GuardedSurface surface(s.depth, s.w, s.h);
  adopt(surface);
  reset_windows();
  BACKX1 = BACKY1 = 0, BACKX2 = s.w - 1, BACKY2 = std::max(0, s.h - 20);
  DESKCOLOR = gravlin::PACKRGB(120, 120, 120);
  TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
  STATUS2TEXT = "Left status";
  STATUSTEXT = "A status text long enough to need cutting on most screens";
  for (const uint8_t type : {uint8_t{1}, uint8_t{2}}) {
    MINIWINTYPE = type;
    for (uint16_t h = 1; h <= 12; ++h) put_window(h, 0, 0, 10, 10, static_cast<uint8_t>(h));
    ACTIVEWINDOW = 3;
    PresentRecorder shown;
    SHOWMINIWINDOWS();
    ASSERT_EQ(shown.shown().size(), 1u);
    const Presented p = shown.shown()[0];
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.w, s.w);
    EXPECT_EQ(p.y + p.h, s.h);
    EXPECT_EQ(p.h, std::min(s.h, 19));
  }
  // The bar's top row is black across the screen where the screen is tall enough.
  if (s.h >= 19) {
    for (int x = 0; x < s.w; x += std::max(1, s.w / 7)) EXPECT_EQ(surface.pixel(x, s.h - 19), 0u) << x;
  }
}

std::vector<BarScreen> bar_screens() {
  std::vector<BarScreen> v;
  for (const int d : kDepths)
    for (const auto& [w, h] : {std::pair{3840, 40}, std::pair{1920, 30}, std::pair{432, 60}, std::pair{300, 40},
                              std::pair{90, 19}, std::pair{40, 8}})
      v.push_back({d, w, h});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Screens, TaskBar, ::testing::ValuesIn(bar_screens()), [](const auto& info) {
  return std::to_string(info.param.depth) + "bits_" + std::to_string(info.param.w) + "x" +
         std::to_string(info.param.h);
});

// ---------------------------------------------------------- window menu

// The menu runs on keys here, the pointer off it: Down moves over the
// enabled items, Enter chooses.
TEST_F(WideDesk, WindowMenuMaximisesMovesToAWorkspaceAndCloses) {
  put_window(1, 100, 60, 219, 139, 1, WF_MAXIMIZE | WF_CLOSE);
  WIN[1].WINKIND = 3;
  WIN[1].TITLE = "Kind";
  ACTIVEWINDOW = 1;
  TestClock clock;  // the menu's pauses pass at once
  const bool anim = CFG_MENUANIM;
  CFG_MENUANIM = false;  // no frames to wait for
  const auto choose = [&](std::vector<SDLKey> keys) {
    EventScript script;
    script.step({motion(150, 70)});
    os::PROCESSMESSAGES();
    script.step({motion(600, 10)});  // off the menu, which opened at the pointer
    for (const SDLKey k : keys) script.step({key_down(k)});
    MINIWINMENU(true, 1);
  };
  put_window(2, 10, 10, 50, 50, 1);  // kind 0: no menu
  {
    EventScript script;
    PresentRecorder shown;
    MINIWINMENU(true, 2);
    EXPECT_TRUE(shown.shown().empty());
  }

  choose({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});  // Move, Maximize
  EXPECT_TRUE(detail::is_maximized(1));
  choose({SDLK_DOWN, SDLK_RETURN});  // Restore, now enabled
  EXPECT_EQ(box_of(1), (Box{100, 60, 219, 139}));

  ACTIVEWORKSPACE = 1;
  WIN[1].WORKSPACE = 1;
  choose({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_EQ(WIN[1].WORKSPACE, 3) << "Move to, Workspace 3";
  EXPECT_EQ(ACTIVEWINDOW, 2) << "the top window left on this workspace";

  WIN[1].WORKSPACE = 1;
  ACTIVEWINDOW = 1;
  choose({SDLK_UP, SDLK_RETURN});  // Close, the last item
  EXPECT_FALSE(WIN[1].USED);
  EXPECT_EQ(LASTEXITPROCHANDLE, 1);
  EXPECT_EQ(LASTRUNNINGWINDOW, 1);
  CFG_MENUANIM = anim;
}

}  // namespace

namespace {

// Placing a window: it takes the rectangle (kept to its minimum size), and
// the screen shows what a full repaint with the window there shows.
TEST_F(Desk, PlaceWindowTakesTheRectangleAndRepaintsAsAFullRedrawWould) {
  three_windows();
  WIN[2].MINXSIZE = 40, WIN[2].MINYSIZE = 30;
  struct Case {
    Box to, expected;
  };
  const Case cases[] = {
      {{10, 10, 300, 200}, {10, 10, 300, 200}},  // grown
      {{80, 90, 20, 40}, {20, 40, 80, 90}},      // corners in any order
      {{5, 5, 10, 10}, {5, 5, 44, 34}},          // kept to its minimum
  };
  for (const Case& c : cases) {
    PLACEWINDOW(2, c.to.x1, c.to.y1, c.to.x2, c.to.y2);
    EXPECT_EQ(box_of(2), c.expected);
    const Bytes placed = screen();
    EXPECT_TRUE(placed == repainted()) << c.expected;
  }
  PLACEWINDOW(7, 0, 0, 50, 50);  // no such window: nothing
  EXPECT_FALSE(WIN[7].USED);
}

}  // namespace

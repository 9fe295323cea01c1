// The window run loop through scripted input and the test clock: buttons
// released on and off, the title bar and border, the modal gate, raising,
// tab headers, toggles, editing with Tab between fields, spin buttons, the
// slider, scroller groups, list boxes, menus, pressing without the mouse,
// and a window closed or given a new list by the routines it calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/input.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;
using Step = std::vector<SDL_Event>;

// Serves both for screen positions and for positions relative to an area, so the test has to keep
// track of which one it holds. The defaulted equality is what lets EXPECT_EQ compare single points
// and whole vectors of them.
struct Point {
  int32_t x, y;
  bool operator==(const Point&) const = default;
};

// What the application's routines saw.
std::vector<Point> g_actions;  // user actions: the press relative to the area
// The total also tells which routine ran: some tests install routines that add 10 or 100 instead
// of 1, so 10 can only be one minimise call and 0 means that nothing was called.
int g_calls = 0;               // button actions, close and minimise routines, selections
void record_action(int32_t x, int32_t y) { g_actions.push_back({x, y}); }
void count_call() { ++g_calls; }

// Each test builds a window with open(), inserts objects, calls finish(), then queues input with
// press() or click() and lets RUNWINDOW consume it. Objects are walked in the order they were
// inserted, so a full-size user action put in last records the presses that the objects before it
// let through. The object routines are plain functions, which is why their findings go into
// globals that SetUp clears.
class RunLoop : public DesktopScreen<320, 240> {
 protected:
  void SetUp() override {
    DesktopScreen::SetUp();
    // The maximise area is the whole test screen, 0..319 by 0..239, so a maximised window can be
    // recognised by comparing its edges with these four values.
    WMAXX1 = 0, WMAXY1 = 0, WMAXX2 = W - 1, WMAXY2 = H - 1;
    LASTOBJECTCLICKED = LASTEXITPROCHANDLE = LASTRUNNINGWINDOW = 0;
    TABPRESSED = 0;
    g_actions.clear();
    g_calls = 0;
  }
  void TearDown() override {
    // Handles run from 1 to MAXWINDOWS inclusive. Windows that a test left open still own their
    // object lists, which are freed here while the records can still be read, before
    // reset_windows().
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    reset_windows();
    WMAXX1 = WMAXY1 = WMAXX2 = WMAXY2 = 0;
  }

  // A framed window; its client area starts 3 pixels right of x1 and 19
  // below y1. Objects go in between open() and finish().
  uint16_t open(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t flags = 0) {
    // The order matters: the window is opened first and then a fresh object list is started, so
    // the INSERT_ calls that follow build the list that finish() hands to this handle.
    const uint16_t h = OPENWINDOW(x1, y1, x2, y2, "Test", flags);
    INSERT_START();
    return h;
  }
  // Attaches the list begun in open() to the window and draws it, so drawing done here precedes
  // any recorder or counter a test sets up afterwards.
  static void finish(uint16_t h) {
    INSERT_FINISH(h);
    REDRAWWINDOW(h);
  }
  // For a framed window opened at (20, 20) this gives (23, 39). It does not hold for a frameless
  // window, whose client area starts at X1, Y1 itself.
  static Point client(uint16_t h) { return {WIN[h].X1 + 3, WIN[h].Y1 + 19}; }

  // The press as the application's loop saw it, then what follows it.
  // Whatever an earlier press left unread is pumped and read away first.
  void press(Point p, const std::vector<Step>& then = {}) {
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
    while (os::ISKEYPRESSED()) os::GETKEYCODE();
    // Motion and button down share one step, so a single pump delivers the pointer position
    // together with the press. The steps in `then` are queued after that pump and are therefore
    // left for RUNWINDOW to read.
    script.step({motion(p.x, p.y), button_down(1)});
    os::PROCESSMESSAGES();
    // The answer is dropped on purpose: asking uses up the new press, just as run_application()
    // does before it calls RUNWINDOW.
    mouse::BUTTONNEWPRESS(1);
    for (const Step& s : then) script.step(s);
  }
  // Pressed and released where it was pressed.
  void click(uint16_t h, Point p) {
    // The motion after the release repeats the same position, so it gives a loop one more step to
    // pump without moving the pointer. If nobody reads it, the next press() pumps it away.
    press(p, {{button_up(1)}, {motion(p.x, p.y)}});
    RUNWINDOW(h);
  }

  EventScript script;
  TestClock clock{1000};
};

// ------------------------------------------------------------- push buttons

TEST_F(RunLoop, PlainButtonsReportTheirObjectNumberOnlyWhenReleasedOnThem) {
  // `press` and `release` are relative to the client area, and a `clicked` of 0 means that no
  // button was reported. The buttons cover x 10..69 and 80..139, both at y 10..29.
  struct Case {
    const char* name;
    Point press, release;
    uint16_t clicked;
    bool walk_went_on;  // the user action under both buttons saw the press
  };
  const Case cases[] = {
      {"released on the first", {20, 15}, {20, 15}, 1, false},
      {"released on the second", {90, 15}, {95, 20}, 2, false},
      {"dragged off the first", {20, 15}, {20, 60}, 0, false},
      {"on neither", {20, 60}, {20, 60}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_actions.clear();
    const uint16_t h = open(20, 20, 219, 159);
    INSERT_BUTTON(10, 10, 69, 29, "One", 0);
    INSERT_BUTTON(80, 10, 139, 29, "Two", 0);
    // Negative coordinates count from the right and bottom edges, so 0, 0, -1, -1 covers the whole
    // client area. Being inserted last, the action sees a press only if neither button has ended
    // the walk.
    INSERT_USERACTION(0, 0, -1, -1, record_action);
    finish(h);
    const Point o = client(h);
    press({o.x + c.press.x, o.y + c.press.y},
          {{motion(o.x + c.release.x, o.y + c.release.y)}, {button_up(1)}, {motion(0, 0)}});
    RUNWINDOW(h);
    // The number is the object's place in the list, 1 for the first button and 2 for the second.
    // The cases with 0 come after one that reported 2, so they also show that a call does not
    // leave the previous number standing.
    EXPECT_EQ(LASTOBJECTCLICKED, c.clicked);
    // A plain button ends the walk even when the pointer is dragged off it: the third case reports
    // no click, yet the user action sees nothing. Action buttons behave differently in the next
    // test.
    EXPECT_EQ(!g_actions.empty(), c.walk_went_on);
    // Whichever way the button was let go, the window must not keep an object marked as pressed
    // after the call.
    EXPECT_EQ(WIN[h].PRESSEDOBJ, 0);
    // CLOSEWINDOW takes its handle by reference and `h` is const, hence the copy. Closing at the
    // end of each pass lets the next case start with a new window and a new list.
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, ActionButtonsCallTheirRoutineOnReleaseAndOtherwiseLetTheWalkGoOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "released on it" : "released off it");
    g_actions.clear();
    g_calls = 0;
    const uint16_t h = open(20, 20, 219, 159);
    INSERT_BUTTONACTION(10, 10, 69, 29, "Go", count_call, 0);
    INSERT_USERACTION(0, 0, -1, -1, record_action);
    finish(h);
    const Point o = client(h);
    // The button covers client y 10..29, so y 20 is on it and y 80 is well below it. Both points
    // lie inside the user action.
    const Point release = on ? Point{o.x + 30, o.y + 20} : Point{o.x + 30, o.y + 80};
    press({o.x + 30, o.y + 20}, {{motion(release.x, release.y)}, {button_up(1)}, {motion(0, 0)}});
    RUNWINDOW(h);
    EXPECT_EQ(g_calls, on ? 1 : 0);
    // Released off the button, the press counts as not taken and goes on to the user action behind
    // it, unlike a plain button, which swallows it.
    EXPECT_EQ(g_actions.size(), on ? 0u : 1u);
    EXPECT_EQ(LASTOBJECTCLICKED, 0) << "only plain buttons report";
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

// ---------------------------------------------------------------- title bar

TEST_F(RunLoop, CloseButtonReleasedOnItGives255AndClosesOrCallsTheCloseRoutine) {
  // Both passes press the same spot. What differs is who decides about the window: without a
  // routine the run loop closes it, with one it calls the routine and leaves the window open.
  for (const bool with_routine : {false, true}) {
    SCOPED_TRACE(with_routine ? "close routine" : "no close routine");
    g_calls = 0;
    const uint16_t h = open(20, 20, 219, 159, WF_CLOSE);
    finish(h);
    if (with_routine) WIN[h].CLOSEPROC = count_call;
    // With X2 = 219 the button runs from X2 - 16 = 203 to X2 - 5 = 214, and with Y1 = 20 from Y1 +
    // 5 = 25 to Y1 + 16 = 36.
    click(h, {208, 30});  // the close button: x 203..214, y 25..36
    EXPECT_EQ(LASTOBJECTCLICKED, 255);
    // The handle is recorded in both cases, so it still names the window after the window has been
    // closed.
    EXPECT_EQ(LASTEXITPROCHANDLE, h);
    EXPECT_EQ(WIN[h].USED, with_routine);
    EXPECT_EQ(g_calls, with_routine ? 1 : 0);
    // In the pass without a routine the window is already closed here, so this call is made with a
    // handle that is no longer in use.
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, CloseButtonReleasedOffItDoesNothing) {
  const uint16_t h = open(20, 20, 219, 159, WF_CLOSE);
  INSERT_USERACTION(0, 0, -1, -1, record_action);
  finish(h);
  // The release at (150, 100) lies inside the client area, which the user action covers. An empty
  // g_actions therefore also shows that the release point is not treated as a press.
  press({208, 30}, {{motion(150, 100)}, {button_up(1)}, {motion(0, 0)}});
  RUNWINDOW(h);
  EXPECT_EQ(LASTOBJECTCLICKED, 0);
  EXPECT_TRUE(WIN[h].USED);
  EXPECT_TRUE(g_actions.empty()) << "a press in the title bar never reaches the objects";
}

// Installed as MOVEPROC and worth 100, so that a drag of the title bar can be told from a close
// (1) and a minimise (10) in the same counter.
void count_move() { g_calls += 100; }

TEST_F(RunLoop, TitleButtonsLieRightToLeftThirteenPixelsApart) {
  // X2 = 300: close 284..295, maximise 271..282, minimise 258..269, then
  // the drag area from X1 + 4 to 256.
  struct Case {
    int32_t x;
    int calls;        // 1 close routine, 10 minimise routine, 100 move routine
    bool maximised;
  };
  // From X2 = 300 the close button starts at 300 - 16 = 284, and each further button starts 13
  // pixels to the left, at 271 and 258. The buttons are 12 pixels wide, so 283 falls into a
  // one-pixel gap and does nothing, as does 257 between minimise and the drag area. The cases sit
  // on the outermost pixels to catch a shift by one.
  const Case cases[] = {{284, 1, false}, {295, 1, false}, {283, 0, false}, {271, 0, true}, {282, 0, true},
                        {258, 10, false}, {269, 10, false}, {257, 0, false}, {256, 100, false}, {104, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    g_calls = 0;
    const uint16_t h = open(100, 20, 300, 150, WF_CLOSE | WF_MAXIMIZE | WF_MINIMIZE);
    finish(h);
    // With a close routine installed the window survives a press on the close button, so its edges
    // can still be inspected below.
    WIN[h].CLOSEPROC = count_call;
    WIN[h].MINIMIZEPROC = [] { g_calls += 10; };
    WIN[h].MOVEPROC = count_move;
    click(h, {c.x, 30});
    EXPECT_EQ(g_calls, c.calls);
    // The window is opened at x 100..300 and the maximise area is x 0..319, so both edges match
    // only if the press really maximised it.
    EXPECT_EQ(WIN[h].X2 == WMAXX2 && WIN[h].X1 == WMAXX1, c.maximised);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

// The help button is drawn whenever the window has a help page, so it takes
// the press there whether or not a message routine is installed (without one
// the press was a drag of the window).
TEST_F(RunLoop, TheHelpButtonTakesItsPressWithOrWithoutAMessageRoutine) {
  // Static, so that the lambda below can write to it without a capture.
  static std::string shown;
  for (const bool routine : {true, false}) {
    SCOPED_TRACE(routine ? "with a message routine" : "without");
    g_calls = 0;
    shown.clear();
    APPMESSAGEBOX = routine ? TAPPMESSAGEBOX([](const std::string& text) { shown = text; }) : nullptr;
    const uint16_t h = open(100, 20, 300, 150, WF_CLOSE);
    finish(h);
    WIN[h].HELPPAGE = "index";
    WIN[h].CLOSEPROC = count_call;
    WIN[h].MOVEPROC = count_move;
    // There is no maximise button here, so the help button takes the next place to the left of
    // close: 284 - 13 = 271 up to 282. In the test above the same pixels belong to maximise.
    click(h, {276, 30});  // close at 284..295, help at 271..282
    EXPECT_EQ(g_calls, 0) << "neither closed nor dragged";
    // The page name reaches the routine with a question mark in front. Without a routine the press
    // is still used up, which the zero in g_calls shows.
    EXPECT_EQ(shown, routine ? "?index" : "");
    WIN[h].HELPPAGE.clear();
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
  // The fixture does not reset this global, so a routine left installed would carry over into
  // later tests.
  APPMESSAGEBOX = nullptr;
}

TEST_F(RunLoop, MaximiseThenRestoreWithoutASizeRoutineGivesBackTheRectangle) {
  const uint16_t h = open(20, 30, 219, 159, WF_CLOSE | WF_MAXIMIZE);
  finish(h);
  // X2 = 219 puts close at 203..214 and maximise 13 pixels further left. The window starts at y
  // 30, so y 40 is ten rows down, in the middle of the buttons.
  click(h, {195, 40});  // maximise: x 190..201
  EXPECT_EQ(std::vector<int32_t>({WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2}),
            std::vector<int32_t>({0, 0, W - 1, H - 1}));
  // The button has moved with the right edge: X2 is now 319, which puts maximise at 290..301, and
  // the expression gives 296. The top edge is at 0, hence y 10.
  click(h, {W - 1 - 5 - 13 - 5, 10});  // the same button at the maximised window's right
  EXPECT_EQ(std::vector<int32_t>({WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2}),
            std::vector<int32_t>({20, 30, 219, 159}));
}

// Stands in for an application's size routine: it answers through the two references with 100 by
// 80 and counts the call.
void restore_size(uint16_t, int32_t& xsize, int32_t& ysize) {
  ++g_calls;
  xsize = 100, ysize = 80;
}

TEST_F(RunLoop, RestoreAsksTheSizeRoutineWhenThereIsOne) {
  const uint16_t h = open(20, 30, 219, 159, WF_MAXIMIZE);
  finish(h);
  WIN[h].RESTORESIZEPROC = restore_size;
  // The edges are set by hand instead of by a press on the button, so the window counts as
  // maximised just because it fills the maximise area, and the next press has to be a restore.
  WIN[h].X1 = WMAXX1, WIN[h].Y1 = WMAXY1, WIN[h].X2 = WMAXX2, WIN[h].Y2 = WMAXY2;
  // Without WF_CLOSE the maximise button takes the rightmost place, 303..314 for X2 = 319, and the
  // expression gives 309.
  click(h, {W - 1 - 5 - 5, 10});
  EXPECT_EQ(g_calls, 1);
  EXPECT_NE(WIN[h].X2, WMAXX2) << "no longer maximised";
}

// Where a press on the plain border goes: the edges not kept follow the
// pointer, the kept ones stay.
TEST_F(RunLoop, BorderPressesResizeTheEdgeOrCornerUnderThePointer) {
  struct Case {
    const char* name;
    Point at;
    bool left, top, right, bottom;  // the edges that move
  };
  // The window spans 50..249 x 40..189.
  const Case cases[] = {
      {"top-left", {51, 41}, true, true, false, false},     {"top-right", {248, 42}, false, true, true, false},
      {"top", {150, 40}, false, true, false, false},        {"bottom-left", {50, 188}, true, false, false, true},
      {"bottom-right", {249, 189}, false, false, true, true}, {"bottom", {150, 187}, false, false, false, true},
      {"left", {52, 120}, true, false, false, false},       {"right", {247, 120}, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t h = open(50, 40, 249, 189, WF_RESIZE);
    finish(h);
    // The steps differ in x and y so that swapped axes would show. The edge lands on the pointer
    // itself: pressed at 51 and released at 58, X1 becomes 58, not 50 + 7 = 57.
    const Point to{c.at.x + 7, c.at.y + 5};
    press(c.at, {{motion(to.x, to.y)}, {button_up(1)}, {motion(to.x, to.y)}});
    RUNWINDOW(h);
    const TWINRECORD& w = WIN[h];
    EXPECT_EQ(w.X1, c.left ? to.x : 50);
    EXPECT_EQ(w.Y1, c.top ? to.y : 40);
    EXPECT_EQ(w.X2, c.right ? to.x : 249);
    EXPECT_EQ(w.Y2, c.bottom ? to.y : 189);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, TheSizeGripFollowsThePointerByItsMovement) {
  const uint16_t h = open(50, 40, 249, 189, WF_RESIZE | WF_SIZEGRIP);
  finish(h);
  // Here the distance moved counts, not the pointer position: 243 to 253 is +10, so X2 goes from
  // 249 to 259, and 183 to 186 is +3, so Y2 goes from 189 to 192. The top left corner stays.
  press({243, 183}, {{motion(253, 186)}, {button_up(1)}, {motion(253, 186)}});
  RUNWINDOW(h);
  EXPECT_EQ(std::vector<int32_t>({WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2}),
            std::vector<int32_t>({50, 40, 259, 192}));
}

// An image block of the current depth, for skins whose pixels do not matter.
std::vector<uint8_t> plain_block(int32_t w, int32_t h) {
  std::vector<uint8_t> b(gravlin::IMAGEHEADER + static_cast<size_t>(w) * h * gravlin::BYTESPERPIXEL);
  std::memcpy(b.data(), &w, 4);
  std::memcpy(b.data() + 4, &h, 4);
  return b;
}

TEST_F(RunLoop, SkinnedTitleBarControlsAreHotZonesFromTheWindowsEdges) {
  std::vector<uint8_t> skin = plain_block(8, 20);
  WINTITLESKIN = skin.data();
  WINCLOSEBUTTON = WINMINBUTTON = true;
  // Negative x values count back from one past the right edge. With the window ending at 299, -30
  // gives 300 - 30 = 270 and -19 gives 281, which is why the cases hit at 270 and 281 and miss at
  // 269 and 282.
  WINCLOSE_X1 = -30, WINCLOSE_Y1 = 4, WINCLOSE_X2 = -19, WINCLOSE_Y2 = 15;
  WINMIN_X1 = -45, WINMIN_Y1 = 4, WINMIN_X2 = -34, WINMIN_Y2 = 15;
  MOVE_X1 = 4, MOVE_Y1 = 0, MOVE_X2 = -50, MOVE_Y2 = 17;
  struct Case {
    int32_t style, x;
    int calls;  // 1 close, 10 minimise, 100 move
  };
  // The window spans x 100..299; in dialog style 2 its title tab ends at 100 + 150.
  const Case cases[] = {{1, 270, 1},  {1, 281, 1},   {1, 282, 0},  {1, 269, 0}, {1, 260, 10},
                        {1, 200, 100}, {2, 225, 1}, {2, 270, 0}, {2, 150, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " at " + std::to_string(c.x));
    g_calls = 0;
    const uint16_t h = open(100, 20, 299, 150, WF_CLOSE | WF_MINIMIZE);
    finish(h);
    // Set after the window has been opened and drawn, so it is the handling of the press that
    // meets the style under test. It goes back to 1 before the window is closed.
    DIALOGSTYLE = c.style;
    WIN[h].TITLEWIDTH = 150;
    WIN[h].CLOSEPROC = count_call;
    WIN[h].MINIMIZEPROC = [] { g_calls += 10; };
    WIN[h].MOVEPROC = count_move;
    click(h, {c.x, 30});
    EXPECT_EQ(g_calls, c.calls);
    DIALOGSTYLE = 1;
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
  // The pointer must be cleared before `skin` goes out of scope. The flags and zones below are
  // globals that SetUp leaves alone, so without this clean-up later tests would press a skinned
  // title bar.
  WINTITLESKIN = nullptr;
  WINCLOSEBUTTON = WINMINBUTTON = false;
  WINCLOSE_X1 = WINCLOSE_Y1 = WINCLOSE_X2 = WINCLOSE_Y2 = WINMIN_X1 = WINMIN_Y1 = WINMIN_X2 = WINMIN_Y2 = 0;
  MOVE_X1 = MOVE_Y1 = MOVE_X2 = MOVE_Y2 = 0;
}

TEST_F(RunLoop, AFramelessWindowHasNoTitleBarToPress) {
  const uint16_t h = open(20, 20, 219, 159, WF_NOFRAME | WF_CLOSE);
  INSERT_USERACTION(0, 0, -1, -1, record_action);
  finish(h);
  // Proves the point about dragging: if the press at (40, 25) were taken for the title bar, this
  // routine would add 100 to g_calls.
  WIN[h].MOVEPROC = count_move;
  click(h, {40, 25});   // where a framed window's drag area would be
  click(h, {208, 30});  // ... and its close button
  EXPECT_EQ(g_calls, 0);
  EXPECT_TRUE(WIN[h].USED);
  // The client area begins at the window's corner, so (40, 25) less (20, 20) is (20, 5), and (208,
  // 30) becomes (188, 10). client() is not used because its offsets fit framed windows.
  EXPECT_EQ(g_actions, std::vector<Point>({{20, 5}, {188, 10}}));
}

// ----------------------------------------------------- modal gate, raising

TEST_F(RunLoop, AModalActiveWindowBlocksEveryOtherWindowEntirely) {
  bool value = false;
  const uint16_t other = open(150, 100, 300, 230);
  INSERT_CHECKBOX(10, 10, value, "Check", 0);
  finish(other);
  // Opened last, so it is the active window. It ends at x 140 while the other begins at x 150: the
  // press below is blocked by the modal flag and not by the modal window lying on top.
  const uint16_t modal = open(10, 10, 140, 90, WF_MODAL);
  finish(modal);
  ASSERT_EQ(ACTIVEWINDOW, modal);
  const auto gravities_before = gravities({other, modal});
  const Point o = client(other);
  // Created after both windows have been drawn, so what it records comes from the press alone.
  PresentRecorder presents;
  click(other, {o.x + 12, o.y + 12});
  EXPECT_FALSE(value);
  EXPECT_EQ(gravities({other, modal}), gravities_before) << "not raised";
  EXPECT_TRUE(presents.shown().empty()) << "nothing redrawn";

  // The control half of the test: with the flag gone, the identical press flips the check box, so
  // the earlier failure cannot have come from a missed position.
  WIN[modal].FLAGS &= ~WF_MODAL;
  click(other, {o.x + 12, o.y + 12});
  EXPECT_TRUE(value) << "the same press goes through once the gate is open";
}

TEST_F(RunLoop, APressOnNothingRaisesTheWindowToTheTop) {
  const uint16_t low = open(10, 10, 200, 150);
  finish(low);
  const uint16_t middle = open(50, 50, 250, 200);
  finish(middle);
  const uint16_t high = open(100, 100, 300, 230);
  finish(high);
  ASSERT_EQ(gravities({low, middle, high}), std::vector<int>({1, 2, 3}));
  // The point lies left of x 50, where the middle window begins, so just the lowest window is
  // under it, and that window has no objects to take the press.
  click(low, {20, 60});
  // Gravity 3 is the top. The raised window takes it and the two that were above it each drop by
  // one, keeping their order to each other.
  EXPECT_EQ(gravities({low, middle, high}), std::vector<int>({3, 1, 2}));
}

// ---------------------------------------------------------------- tab pages

TEST_F(RunLoop, TabHeadersShowTheirPageAndTheShownOneChangesNothing) {
  struct Case {
    int header;  // 1 or 2
    int16_t page_before, page_after;
    bool presented;
  };
  // All four pairs of pressed header and shown page. Pressing the header of the page already shown
  // must leave the variable alone and must not redraw either.
  const Case cases[] = {{2, 1, 2, true}, {1, 2, 1, true}, {1, 1, 1, false}, {2, 2, 2, false}};
  for (const Case& c : cases) {
    // Reads as two digits: 21 is header 2 pressed while page 1 is shown.
    SCOPED_TRACE(c.header * 10 + c.page_before);
    int16_t page = c.page_before;
    const uint16_t h = open(20, 20, 219, 159);
    // A selector starts a page, and the objects inserted after it belong to that page until the
    // next selector. Both selectors share one page variable.
    INSERT_SELECTOR("One", page);
    INSERT_USERACTION(0, 30, -1, -1, record_action);
    INSERT_SELECTOR("Two", page);
    finish(h);
    ACTIVEFONT = 0;
    const Point o = client(h);
    // The first header starts 2 pixels into the client area and is as wide as its text plus 10, so
    // the start of the second depends on the font selected just before. The press goes 3 pixels
    // into the chosen header.
    const int32_t left1 = o.x + 2, left2 = left1 + XFGETTEXTLENGTH("One") + 10;
    PresentRecorder presents;
    click(h, {(c.header == 1 ? left1 : left2) + 3, o.y + 8});
    EXPECT_EQ(page, c.page_after);
    EXPECT_EQ(!presents.shown().empty(), c.presented);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, ObjectsOnAHiddenPageAreNotHit) {
  int16_t page = 2;
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_SELECTOR("One", page);
  INSERT_USERACTION(0, 30, -1, -1, record_action);
  INSERT_SELECTOR("Two", page);
  finish(h);
  const Point o = client(h);
  click(h, {o.x + 40, o.y + 60});
  EXPECT_TRUE(g_actions.empty());
  // The list refers to the variable itself, so assigning to it is enough to switch the page for
  // the next press, with no redraw in between.
  page = 1;
  click(h, {o.x + 40, o.y + 60});
  // Positions are relative to the action's own area, which starts at client y 30: the press at y
  // 60 arrives as 30.
  EXPECT_EQ(g_actions, std::vector<Point>({{40, 30}}));
}

// ------------------------------------------------------------------ toggles

TEST_F(RunLoop, CheckBoxesAndSwitchesToggleTheirByte) {
  struct Case {
    bool checkbox;
    uint8_t before, after;
  };
  // The byte 2 separates the two kinds: a check box turns anything but 1 into 1, so 2 becomes 1,
  // while a switch turns anything but 0 into 0, so 2 becomes 0.
  const Case cases[] = {{true, 0, 1}, {true, 1, 0}, {true, 2, 1}, {false, 0, 1}, {false, 1, 0}, {false, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.checkbox ? "check box " : "switch ") + std::to_string(c.before));
    bool value;
    // Copied as a raw byte, because assigning 2 to a bool would store 1 and the cases with 2 would
    // be lost. The result is read back the same way.
    std::memcpy(&value, &c.before, 1);
    const uint16_t h = open(20, 20, 219, 159);
    if (c.checkbox)
      INSERT_CHECKBOX(10, 10, value, "Check", 0);
    else
      INSERT_BUTTONSWITCH(10, 10, 69, 29, "Switch", "", value, 0);
    finish(h);
    const Point o = client(h);
    click(h, {o.x + 12, o.y + 12});
    uint8_t after;
    std::memcpy(&after, &value, 1);
    EXPECT_EQ(after, c.after);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, ADisabledCheckBoxIsPassedOver) {
  bool value = false;
  const uint16_t h = open(20, 20, 219, 159);
  // The user action comes after the check box in the list, so it sees the press only if the
  // disabled box neither toggles nor ends the walk.
  INSERT_CHECKBOX(10, 10, value, "Check", OF_DISABLED);
  INSERT_USERACTION(0, 0, -1, -1, record_action);
  finish(h);
  const Point o = client(h);
  click(h, {o.x + 12, o.y + 12});
  EXPECT_FALSE(value);
  EXPECT_EQ(g_actions.size(), 1u) << "the press falls through to what lies under it";
}

// The application's loop: RUNWINDOW on the window under the pointer for
// every press the given query reports, until the quit at the script's end.
int run_application(bool (*pressed)(int32_t), uint16_t h, const bool& value) {
  int flips = 0;
  bool last = value;
  while (!os::APPQUIT) {
    os::PROCESSMESSAGES();
    if (pressed(1)) RUNWINDOW(h);
    if (value != last) ++flips, last = value;
  }
  os::APPQUIT = 0;
  return flips;
}

TEST_F(RunLoop, ALongPressWithMotionTogglesACheckBoxExactlyOnce) {
  bool value = false;
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_CHECKBOX(10, 10, value, "Check", 0);
  finish(h);
  const Point o = client(h);
  const auto long_press = [&] {
    script.step({motion(o.x + 12, o.y + 12), button_down(1)});
    // Six motions, alternating by one pixel, keep events coming while the button is down. The
    // pointer stays on the check box throughout, so a repeated answer to the same press would
    // toggle it again.
    for (int i = 0; i < 6; ++i) script.step({motion(o.x + 12 + i % 2, o.y + 12)});
    script.step({button_up(1)}).step({quit_event()});
  };
  long_press();
  EXPECT_EQ(run_application(mouse::BUTTONNEWPRESS, h, value), 1);
  EXPECT_TRUE(value);

  // The held query answers again for the same press: the fault the edge mends.
  value = false;
  // Brings the seen counts level with the press counts for all four buttons, so the second run
  // starts with no press outstanding from the first.
  for (int b = 0; b < 4; ++b) mouse::PRESSESSEEN[b] = os::MOUSEPRESSES[b];
  long_press();
  EXPECT_GT(run_application(mouse::BUTTONPRESSED, h, value), 1);
}

TEST_F(RunLoop, OptionsSelectTheirValue) {
  int16_t selected = 1;
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_OPTIONLIST(10, 10, "First", 1, selected, 0);
  // The value 7 differs from the option's place in the list, so storing the place instead of the
  // value would be noticed.
  INSERT_OPTIONLIST(10, 30, "Second", 7, selected, 0);
  finish(h);
  const Point o = client(h);
  click(h, {o.x + 12, o.y + 32});
  EXPECT_EQ(selected, 7);
  click(h, {o.x + 12, o.y + 12});
  EXPECT_EQ(selected, 1);
}

// ------------------------------------------------------------- spin buttons

TEST_F(RunLoop, SpinButtonsStepTheEditIntegerWithinItsRange) {
  struct Case {
    int16_t before;
    bool up;
    int16_t after;
  };
  // The first and third cases step outward at a limit, up from 10 and down from 0, and must leave
  // the value where it is.
  const Case cases[] = {{10, true, 10}, {10, false, 9}, {0, false, 0}, {5, true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.up ? " up" : " down"));
    int16_t value = c.before;
    const uint16_t h = open(20, 20, 219, 159);
    INSERT_EDITINTEGER(10, 10, 69, 27, value, 0, 10, 0);  // spin buttons x 61..67; up y 12..18, down 19..25
    finish(h);
    const Point o = client(h);
    click(h, {o.x + 64, o.y + (c.up ? 15 : 22)});
    EXPECT_EQ(value, c.after);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

// ---------------------------------------------------------------- editing

// One step per key; Shift+Tab is written "^", Return "\r".
std::vector<Step> keys(std::string_view text) {
  std::vector<Step> steps;
  for (char c : text) {
    if (c == '^')
      steps.push_back({key_down(SDLK_TAB, KMOD_LSHIFT, '\t')});
    else
      steps.push_back({key_down(static_cast<SDLKey>(c), KMOD_NONE, static_cast<Uint16>(c))});
  }
  return steps;
}

// Three string fields one under another, at client y 10, 40 and 70.
struct ThreeFields {
  SHORTSTRING text[3] = {"one", "two", "three"};
  std::vector<std::string> values() const { return {text[0].str(), text[1].str(), text[2].str()}; }
};
// The fields store straight into `f`, so it has to outlive the window. The rows are 30 pixels
// apart: 10..27, 40..57 and 70..87.
void insert_three_fields(ThreeFields& f) {
  for (int i = 0; i < 3; ++i) INSERT_EDITBOX(10, 10 + 30 * i, 109, 27 + 30 * i, &f.text[i], EF_STRING);
}

TEST_F(RunLoop, TabAndShiftTabMoveTheEditAcrossThreeFields) {
  struct Case {
    const char* name;
    int field;             // pressed
    std::string typed;     // after the release
    std::vector<std::string> after;
  };
  // The first key typed in a field replaces its contents. So in the first case "a" replaces "one",
  // "b" replaces "two", "c" replaces "three", and after Shift+Tab "d" replaces the "b" just typed.
  // In the other two cases the "y" comes after editing has ended and must not reach a field.
  const Case cases[] = {
      {"Tab, Tab, Shift+Tab, Return", 0, "a\tb\tc^d\r", {"a", "d", "c"}},
      {"Shift+Tab in the first field ends editing", 0, "x^y\r", {"x", "two", "three"}},
      {"Tab in the last field ends editing", 2, "z\ty\r", {"one", "two", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeFields f;
    const uint16_t h = open(20, 20, 219, 159);
    insert_three_fields(f);
    finish(h);
    const Point o = client(h);
    std::vector<Step> then{{button_up(1)}};
    for (const Step& k : keys(c.typed)) then.push_back(k);
    // Client y 15 is inside the first field, and adding 30 for each field gives 45 and 75 for the
    // others.
    press({o.x + 30, o.y + 15 + 30 * c.field}, then);
    RUNWINDOW(h);
    EXPECT_EQ(f.values(), c.after);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
    // The flag is global and these cases press Tab, so it is cleared to keep one case from
    // influencing the next.
    TABPRESSED = 0;
  }
}

TEST_F(RunLoop, ATabToTheNextFieldPressesNothingThePointerRestsOn) {
  ThreeFields f;
  // The close button is there as a trap: no close routine is installed, so a press repeated at the
  // resting pointer after the Tab would close the window.
  const uint16_t h = open(20, 20, 219, 159, WF_CLOSE);
  INSERT_USERACTION(0, 0, -1, -1, record_action);  // under everything, first in the list
  insert_three_fields(f);
  finish(h);
  const Point o = client(h);
  // While the first field is edited the pointer goes to rest on the close
  // button (x 203..214, y 25..36).
  std::vector<Step> then{{button_up(1)}, {motion(208, 30)}};
  for (const Step& k : keys("a\tb\r")) then.push_back(k);
  press({o.x + 30, o.y + 15}, then);
  RUNWINDOW(h);
  EXPECT_TRUE(WIN[h].USED) << "the close button was not pressed";
  EXPECT_EQ(g_actions.size(), 1u) << "only the real press reached the user action";
  EXPECT_EQ(f.values(), std::vector<std::string>({"a", "b", "three"}));
}

TEST_F(RunLoop, APressThatEndsAnEditIsHandledWhereItFell) {
  ThreeFields f;
  const uint16_t h = open(20, 20, 219, 159);
  insert_three_fields(f);
  finish(h);
  const Point o = client(h);
  // The second press falls at client y 75, inside the third field. It has to do two things: end
  // the first edit, storing "a", and open the field it hit, which then takes "c". The middle field
  // is never touched.
  std::vector<Step> then{{button_up(1)}, {key_down(SDLK_a, KMOD_NONE, 'a')},
                         {motion(o.x + 30, o.y + 75), button_down(1)}, {button_up(1)}};
  for (const Step& k : keys("c\r")) then.push_back(k);
  press({o.x + 30, o.y + 15}, then);
  RUNWINDOW(h);
  EXPECT_EQ(f.values(), std::vector<std::string>({"a", "two", "c"}));
}

TEST_F(RunLoop, AnEditEndedWhileTheOpeningPressIsStillDownIsNotOpenedAgain) {
  ThreeFields f;
  const uint16_t h = open(20, 20, 219, 159);
  insert_three_fields(f);
  finish(h);
  const Point o = client(h);
  // The script ends after the release: a field opened again would wait for
  // input that never comes.
  std::vector<Step> then = keys("a\r");
  then.push_back({motion(o.x + 31, o.y + 15)});
  then.push_back({button_up(1)});
  press({o.x + 30, o.y + 15}, then);
  RUNWINDOW(h);
  EXPECT_EQ(f.values(), std::vector<std::string>({"a", "two", "three"}));
}

TEST_F(RunLoop, NumberFieldsKeepTheirValueInTheVariablesRange) {
  struct Case {
    uint16_t type;
    std::string typed;
    int32_t after;
  };
  // Values beyond the type's range go to the nearest limit and do not wrap: 300 in a byte gives
  // 255, where cutting off the upper bits would give 44. The same 40000 that is limited in a small
  // integer fits a long one unchanged.
  const Case cases[] = {{EF_SMALLINT, "40000", 32767}, {EF_SMALLINT, "-40000", -32768}, {EF_SMALLINT, "-123", -123},
                        {EF_BYTE, "300", 255},         {EF_BYTE, "-5", 0},           {EF_LONGINT, "40000", 40000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The field gets the address of a 4-byte variable whatever its type, so a store that is too
    // wide shows up as a damaged pattern.
    int32_t storage = 0x55555555;  // bytes beyond the variable's width must stay as they are
    const uint16_t h = open(20, 20, 219, 159);
    INSERT_EDITBOX(10, 10, 109, 27, &storage, c.type);
    finish(h);
    const Point o = client(h);
    std::vector<Step> then{{button_up(1)}};
    for (const Step& k : keys(c.typed + "\r")) then.push_back(k);
    press({o.x + 30, o.y + 15}, then);
    RUNWINDOW(h);
    if (c.type == EF_SMALLINT) {
      int16_t v;
      std::memcpy(&v, &storage, 2);
      EXPECT_EQ(v, c.after);
      // On a little-endian machine a 2-byte store changes the low half, so the upper half must
      // still hold the pattern. For a byte field the same is checked on the upper 24 bits.
      EXPECT_EQ(static_cast<uint32_t>(storage) >> 16, 0x5555u);
    } else if (c.type == EF_BYTE) {
      EXPECT_EQ(static_cast<int32_t>(storage & 0xFF), c.after);
      EXPECT_EQ(static_cast<uint32_t>(storage) >> 8, 0x555555u);
    } else {
      EXPECT_EQ(storage, c.after);
    }
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, AReadOnlyFieldHeldDownWaitsForTheReleaseThenTheWalkGoesOn) {
  SHORTSTRING text = "fixed";
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_EDITBOX(10, 10, 109, 27, &text, EF_STRING | EF_READONLY);
  INSERT_USERACTION(0, 0, -1, -1, record_action);
  finish(h);
  const Point o = client(h);
  // Two motions pass while the button is down, so a walk that answered the held press repeatedly
  // would record more than one action.
  press({o.x + 30, o.y + 15}, {{motion(o.x + 31, o.y + 15)}, {motion(o.x + 32, o.y + 15)}, {button_up(1)},
                               {motion(o.x + 32, o.y + 15)}});
  RUNWINDOW(h);
  EXPECT_EQ(text, "fixed");
  EXPECT_EQ(g_actions.size(), 1u) << "the press reached what lies under the field once, after the release";
}

TEST_F(RunLoop, SpinButtonsStepAnEditRealByOneWithinItsRange) {
  struct Case {
    float before;
    bool up;
    float after;
  };
  // A step that would pass a limit stops on it: 2.0 + 1 gives 2.5 and 0.7 - 1 gives 0.5. Away from
  // the limits it is a full one, as in 1.0 to 2.0.
  const Case cases[] = {{2.0f, true, 2.5f}, {1.0f, true, 2.0f}, {0.7f, false, 0.5f}, {2.5f, false, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.up ? " up" : " down"));
    float value = c.before;
    const uint16_t h = open(20, 20, 219, 159);
    INSERT_EDITREAL(10, 10, 69, 27, value, 0.5f, 2.5f, 1, 0);
    finish(h);
    const Point o = client(h);
    click(h, {o.x + 64, o.y + (c.up ? 15 : 22)});
    EXPECT_FLOAT_EQ(value, c.after);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

// ------------------------------------------------------------------- slider

TEST_F(RunLoop, SliderDrags) {
  // A meter from client x 10 to 109 (100 pixels) at y 10..15.
  struct Case {
    const char* name;
    int16_t minimum, maximum, before;
    int32_t press;               // x in the meter
    std::vector<int32_t> moves;  // x while held
    int16_t after;
  };
  // With the range 0..100 a pixel is worth about one unit, so the knob for 50 sits near x 50. A
  // press there drags the knob, a press at 20 first jumps to 20. In the range -50..50, x 25 gives
  // -50 + 25 = -25. An empty or reversed range has no positions to map to, so the value stays.
  const Case cases[] = {
      {"knob dragged", 0, 100, 50, 50, {60, 80}, 80},
      {"knob dragged past the right end", 0, 100, 50, 51, {170}, 100},
      {"knob dragged past the left end", 0, 100, 50, 49, {-40}, 0},
      {"jump to the pointer", 0, 100, 50, 20, {}, 20},
      {"jump, then dragged", 0, 100, 50, 20, {30, 70}, 70},
      {"a coarse range jumps and drags", 0, 2, 0, 30, {95}, 2},
      {"negative range", -50, 50, 0, 25, {}, -25},
      {"no range", 5, 5, 5, 30, {60}, 5},
      {"reversed range", 10, 0, 3, 30, {60}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t value = c.before;
    // The window starts at x 100 so that the far drags stay on the screen: x -40 in the meter is
    // 113 - 40 = 73, and 170 is 283.
    const uint16_t h = open(100, 20, 299, 159);
    INSERT_METER(10, 109, 10, value, c.minimum, c.maximum);
    finish(h);
    const Point o = client(h);
    std::vector<Step> then;
    for (int32_t x : c.moves) then.push_back({motion(o.x + 10 + x, o.y + 12)});
    then.push_back({button_up(1)});
    // Comes after the release, so the value must no longer follow the pointer when it goes to the
    // far left.
    then.push_back({motion(0, 0)});
    press({o.x + 10 + c.press, o.y + 12}, then);
    RUNWINDOW(h);
    EXPECT_EQ(value, c.after);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, AQuitDuringASliderDragPutsTheValueBackAndEndsTheCall) {
  int16_t value = 50;
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_METER(10, 109, 10, value, 0, 100);
  INSERT_USERACTION(0, 0, -1, -1, record_action);
  finish(h);
  const Point o = client(h);
  // The press at client x 60 is on the knob for 50 and the motion would carry it to about 80. The
  // quit arrives with the button still down, so the drag has no release to end it.
  press({o.x + 60, o.y + 12}, {{motion(o.x + 90, o.y + 12)}, {quit_event()}});
  RUNWINDOW(h);
  EXPECT_EQ(value, 50);
  EXPECT_TRUE(g_actions.empty()) << "the walk ended with the cancel";
  EXPECT_NE(os::APPQUIT, 0) << "left for the application to see";
  // The fixture does not clear the flag in its own code, so the test does it to keep the quit from
  // reaching later ones.
  os::APPQUIT = 0;
}

// ---------------------------------------------------------- scroller groups

int g_header_mode = 0;
void header_routine(int32_t mode, int32_t, int32_t, int32_t, int32_t) { g_header_mode = mode; }

TEST_F(RunLoop, ScrollerGroupHeadersCollapseAndExpandTheirGroup) {
  // A section 91 rows high from client y 10; groups of 40 and 60 rows: the
  // largest scroll position is 16 + 40 + 16 + 60 - 91 = 41.
  int16_t position = 41, extent = 0;
  bool first = true, second = true;
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_SCROLLER(10, 10, 160, 100, position, extent, 0);
  INSERT_SCROLLER_GROUP(40, "First", first, nullptr, 0);
  INSERT_SCROLLER_GROUP(60, "Second", second, header_routine, 0x1);
  INSERT_SCROLLER_END();
  finish(h);
  ASSERT_EQ(extent, 41);
  const Point o = client(h);
  const int32_t gx1 = o.x + 10, gx2 = o.x + 146;
  // The top of the second header on the screen: section top, less the scroll position, plus the 16
  // rows of the first header and the 40 of its group. It is a lambda because the position changes
  // between the clicks: at 41 the header starts at client y 25, at 0 at client y 66.
  const auto second_header = [&] { return o.y + 10 - position + 16 + (first ? 40 : -1); };

  click(h, {gx2 - 5, second_header() + 5});  // the grip dots
  // The press on the dots reaches the header routine as mode 2 and must not fold the group,
  // although it falls on the same header.
  EXPECT_EQ(g_header_mode, 2);
  EXPECT_TRUE(second);

  click(h, {gx1 + 20, second_header() + 6});
  EXPECT_FALSE(second);
  EXPECT_EQ(position, 0) << "41 is beyond what is left once the group folds: 41 - 60 < 0";

  // Computed again from the new position 0, so the press finds the header where it now stands.
  // Just the variable `second` flips back.
  click(h, {gx1 + 20, second_header() + 6});
  EXPECT_TRUE(second);
}

// ---------------------------------------------------------------- list boxes

// Per drawing of the list: the scroll offset its items were drawn at.
int32_t g_list_top = 0;
std::vector<int32_t> g_drawn_scroll;
bool g_first_item = false;
void list_drawn(int32_t, int32_t, int32_t, int32_t) { g_first_item = true; }
// Records the first item after list_drawn() has raised the flag and skips the rest of that
// drawing. Unscrolled, item n would sit at g_list_top + (n - 1) * 15, so the difference from y1 is
// the scroll: item 2 drawn 5 rows above the top gives 15 + 5 = 20.
void draw_item(int32_t, int32_t y1, int32_t, int32_t, int32_t n) {
  if (!g_first_item) return;
  g_first_item = false;
  g_drawn_scroll.push_back(g_list_top + (n - 1) * 15 - y1);
}

TEST_F(RunLoop, AListBoxPressSelectsTheItemAndCallsTheSelectionRoutine) {
  int16_t selected = 0, count = 10;
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_LISTBOX(10, 10, 109, 69, selected, count, nullptr, count_call, 15, 0);
  finish(h);
  const Point o = client(h);
  // The items begin 2 pixels inside the box, at client y 12, and are 15 rows high. Two full rows
  // plus 4 land in the third item, and numbering starts at 1.
  click(h, {o.x + 30, o.y + 12 + 2 * 15 + 4});
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(g_calls, 1);
  click(h, {o.x + 30, o.y + 12 + 2});
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(g_calls, 2);
}

TEST_F(RunLoop, DraggingAListBoxScrollBarScrollsTheListAsItMoves) {
  int16_t selected = 0, count = 20;
  const uint16_t h = open(20, 20, 219, 159);
  // Must be inserted before the list box: objects are drawn in list order, and the flag has to be
  // up when the first item is drawn.
  INSERT_USEROBJECT(0, 0, 0, 0, list_drawn);  // marks each drawing
  INSERT_LISTBOX(10, 10, 109, 99, selected, count, draw_item, nullptr, 15, 0);
  finish(h);
  const Point o = client(h);
  g_list_top = o.y + 10 + 2;
  // finish() has already drawn the list once, with g_list_top not yet set for this window, so
  // those records are dropped before the drag.
  g_drawn_scroll.clear();
  // The knob starts right below the upper arrow of the bar at x 96..109.
  const Point knob{o.x + 102, o.y + 10 + 15 + 3};
  press(knob, {{motion(knob.x, knob.y + 6)}, {motion(knob.x, knob.y + 12)}, {button_up(1)}, {motion(0, 0)}});
  RUNWINDOW(h);
  ASSERT_FALSE(g_drawn_scroll.empty());
  EXPECT_GT(g_drawn_scroll.front(), 0) << "the first drawing of the drag shows the list scrolled";
  EXPECT_GT(g_drawn_scroll.back(), g_drawn_scroll.front()) << "and it followed the knob step by step";
  // A press on the scroll bar lies within the box's rectangle but must not select an item.
  EXPECT_EQ(selected, 0);
}

// ----------------------------------------------------------------- menus

int16_t g_menu_width = -1;
// Runs while the menu is open, which is when MENUXSIZE is set, and then ends the menu at once by
// clearing `keep`. The starting value -1 in g_menu_width would show that the menu never ran.
void close_menu_seeing_width(int32_t, int32_t, bool& keep) {
  g_menu_width = MENUXSIZE;
  keep = false;
}

TEST_F(RunLoop, AMenuObjectRunsItsMenuAsWideAsItselfAndKeepsTheItemWhenNothingIsChosen) {
  std::vector<uint8_t> menu(256);
  // GENERATEMENU advances the cursor, so repeated calls append items one behind the other in the
  // same block. The block has to outlive the window, which is given its address.
  uint8_t* cursor = menu.data();
  GENERATEMENU(cursor, "First", 0);
  GENERATEMENU(cursor, "Second", 0);
  uint16_t item = 2;
  const uint16_t h = open(20, 20, 219, 159);
  INSERT_MENU(10, 10, 109, 29, menu.data(), item);
  finish(h);
  MENU_MAIN_CALLBACK = close_menu_seeing_width;
  const Point o = client(h);
  press({o.x + 30, o.y + 15}, {{motion(o.x + 31, o.y + 15)}, {motion(o.x + 32, o.y + 15)}});
  RUNWINDOW(h);
  MENU_MAIN_CALLBACK = nullptr;
  // The width is the object's x2 - x1, 109 - 10 = 99. It applies to this one menu and is back at 0
  // after the call.
  EXPECT_EQ(g_menu_width, 99);
  EXPECT_EQ(MENUXSIZE, 0);
  EXPECT_EQ(item, 2);
}

TEST_F(RunLoop, AMenuInADependentSectionRedrawsTheDependentWindowToo) {
  std::vector<uint8_t> menu(64);
  uint8_t* cursor = menu.data();
  GENERATEMENU(cursor, "Only", 0);
  for (const bool dependent : {true, false}) {
    SCOPED_TRACE(dependent ? "inside the section" : "no section");
    uint16_t item = 1;
    // Not const, because CLOSEWINDOW takes it by reference below. The window lies to the right of
    // the other one, 230 against 219, so redrawing that one alone has no need to touch it.
    uint16_t other = open(230, 20, 310, 100);
    finish(other);
    const uint16_t h = open(20, 20, 219, 159);
    // The section has to be opened before the menu is inserted for the menu to belong to it. The
    // pass without it is the control: the same menu then leaves the other window alone.
    if (dependent) INSERT_DEPENDENTWINDOW(0, 0, -1, -1, other);
    INSERT_MENU(10, 10, 109, 29, menu.data(), item);
    finish(h);
    MENU_MAIN_CALLBACK = close_menu_seeing_width;
    const Point o = client(h);
    press({o.x + 30, o.y + 15}, {{motion(o.x + 31, o.y + 15)}, {motion(o.x + 32, o.y + 15)}});
    PresentRecorder presents;
    RUNWINDOW(h);
    MENU_MAIN_CALLBACK = nullptr;
    // Position and size of the other window: 310 - 230 + 1 = 81 columns and 100 - 20 + 1 = 81
    // rows.
    const Presented whole{230, 20, 81, 81};
    EXPECT_EQ(std::count(presents.shown().begin(), presents.shown().end(), whole) > 0, dependent);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
    CLOSEWINDOW(other);
  }
}

TEST_F(RunLoop, MenuArrowsRunTheMenuAndStoreTheChoiceByTheObjectsKind) {
  std::vector<uint8_t> menu(256);
  uint8_t* cursor = menu.data();
  GENERATEMENU(cursor, "12", 0);
  GENERATEMENU(cursor, "Name\tmore", 0);
  GENERATEMENU(cursor, "x7", 0);
  struct Case {
    const char* name;
    bool menuex;
    uint16_t flags;
    int downs;  // arrow-down presses before Return: the item chosen
    std::string after;
  };
  // No item is chosen when the menu opens, so one arrow-down reaches the first item. 0x1 stores
  // the item's text as a number and 0x2 as text, and 0x4 cuts that text at the tab. The third
  // item, "x7", is no number and leaves the -5 in place.
  const Case cases[] = {
      {"menu: the item number", false, 0, 2, "2"},
      {"number from the item", true, 0x1, 1, "12"},
      {"an item that is no number leaves the value", true, 0x1, 3, "-5"},
      {"text cut at the tab", true, 0x2 | 0x4, 2, "Name"},
      {"whole text", true, 0x2, 2, "Name\tmore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t item = 0;
    int16_t number = -5;
    SHORTSTRING text = "old";
    const uint16_t h = open(20, 20, 219, 159);
    if (!c.menuex)
      INSERT_MENU(10, 10, 109, 29, menu.data(), item);
    else if (c.flags & 0x1)
      INSERT_MENUEX(10, 10, 109, 29, menu.data(), &number, c.flags);
    else
      INSERT_MENUEX(10, 10, 109, 29, menu.data(), &text, c.flags);
    finish(h);
    const Point o = client(h);
    std::vector<Step> then{{button_up(1)}};
    for (int i = 0; i < c.downs; ++i) then.push_back({key_down(SDLK_DOWN)});
    then.push_back({key_down(SDLK_RETURN)});
    // A press on the arrow opens the menu. A press further left, on the field itself, starts an
    // edit instead, as the next test shows.
    press({o.x + 109 - 8, o.y + 18}, then);  // the arrow button: x 94..107
    RUNWINDOW(h);
    const std::string after =
        !c.menuex ? std::to_string(item) : (c.flags & 0x1) ? std::to_string(number) : text.str();
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(MENUXSIZE, 0);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

TEST_F(RunLoop, AMenuExFieldEditsItsNumberInPlaceWithinSixteenBits) {
  for (const auto& [typed, after] : {std::pair{"123", 123}, std::pair{"99999", 32767}}) {
    SCOPED_TRACE(typed);
    std::vector<uint8_t> menu(64);
    uint8_t* cursor = menu.data();
    GENERATEMENU(cursor, "1", 0);
    int16_t number = 4;
    const uint16_t h = open(20, 20, 219, 159);
    INSERT_MENUEX(10, 10, 109, 29, menu.data(), &number, 0x1);
    finish(h);
    const Point o = client(h);
    std::vector<Step> then{{button_up(1)}};
    for (const Step& k : keys(std::string(typed) + "\r")) then.push_back(k);
    // Client x 30 is left of the arrow button at 94..107, so the number is edited directly and the
    // menu does not open. 99999 is limited to 32767, as in the plain number fields.
    press({o.x + 30, o.y + 18}, then);
    RUNWINDOW(h);
    EXPECT_EQ(number, after);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

// -------------------------------------------------------------- WINDOWFOCUS

TEST_F(RunLoop, WindowFocusPressesTheCentreOfAClientRectangle) {
  const uint16_t h = open(100, 50, 299, 199);
  INSERT_USERACTION(0, 0, -1, -1, record_action);
  finish(h);
  // An arbitrary place away from the window, so that the checks below can tell whether the pointer
  // was put back after the call borrowed it.
  os::MOUSEX = 7, os::MOUSEY = 9;
  WINDOWFOCUS(h, 10, 10, 20, 20);
  // The centre of 10..20 is 15, and the client area starts at (103, 69), which gives (118, 84) on
  // the screen and 15, 15 in the action.
  EXPECT_EQ(g_actions, std::vector<Point>({{118 - 103, 84 - 69}})) << "the screen point (118, 84)";
  EXPECT_EQ(os::MOUSEX, 7);
  EXPECT_EQ(os::MOUSEY, 9);
  g_actions.clear();
  WINDOWFOCUS(h, -21, -21, -11, -11);  // from the right and bottom edges
  // The centre of -21..-11 is -16, counted back from 297 and 197, one past the client area's last
  // column and row: 297 - 16 = 281 and 197 - 16 = 181.
  EXPECT_EQ(g_actions, std::vector<Point>({{281 - 103, 181 - 69}})) << "the screen point (281, 181)";
}

TEST_F(RunLoop, WindowFocusOnAButtonTriggersItAtOnce) {
  const uint16_t h = open(100, 50, 299, 199);
  INSERT_BUTTON(10, 10, 20, 20, "", 0);
  finish(h);
  WINDOWFOCUS(h, 10, 10, 20, 20);  // no input: the button is up all along
  EXPECT_EQ(LASTOBJECTCLICKED, 1);
}

// A spin button asks where the pointer is when it is released.
TEST_F(RunLoop, WindowFocusOnASpinButtonStepsThoughThePointerWasReportedElsewhere) {
  int16_t value = 5;
  const uint16_t h = open(100, 50, 299, 199);
  INSERT_EDITINTEGER(10, 10, 69, 27, value, 0, 10, 0);  // the up button: x 61..67, y 12..18
  finish(h);
  // Pushed straight into SDL's queue, so the first pump inside WINDOWFOCUS delivers it and moves
  // the reported pointer off the spin button while the press is being handled.
  SDL_Event report = motion(250, 150);  // queued before the call, not yet pumped
  ASSERT_EQ(SDL_PushEvent(&report), 0);
  WINDOWFOCUS(h, 62, 13, 66, 17);
  EXPECT_EQ(value, 6);
  // The position put back is the newly reported one and not the one from before the call, which
  // would undo a genuine movement.
  EXPECT_EQ(Point({os::MOUSEX, os::MOUSEY}), Point({250, 150}));
}

// Some SDL libraries report where the pointer rests as soon as the window
// appears: that report must neither move the pressed spot onto a button
// under the pointer nor be undone when the pointer position is put back.
TEST_F(RunLoop, WindowFocusPressesItsSpotWhereverThePumpSaysThePointerIs) {
  for (const bool pending : {true, false}) {
    SCOPED_TRACE(pending ? "the pointer reported before the call" : "the pointer reported during the edit");
    while (script.steps_left() > 0) os::PROCESSMESSAGES();  // what a failed case left
    while (os::ISKEYPRESSED()) os::GETKEYCODE();
    SHORTSTRING text = "preset";
    const uint16_t h = open(100, 50, 299, 199);
    INSERT_EDITBOX(10, 10, -11, 27, &text, EF_STRING);
    INSERT_BUTTON(-71, -24, -11, -6, "OK", BF_BOLD);
    finish(h);
    // A point inside the OK button: with the window ending at (299, 199) the button covers x
    // 226..286 and y 173..191, and this is (259, 184).
    const Point ok{WIN[h].X2 - 40, WIN[h].Y2 - 15};
    os::MOUSEX = os::MOUSEY = 0;
    // The two passes deliver the same report at different times: already queued when WINDOWFOCUS
    // starts, or pumped as the first step while the field waits for keys.
    if (pending) {
      SDL_Event report = motion(ok.x, ok.y);
      ASSERT_EQ(SDL_PushEvent(&report), 0);
    } else {
      script.step({motion(ok.x, ok.y)});
    }
    for (const Step& k : keys("x\r")) script.step(k);
    WINDOWFOCUS(h, 10, 10, -11, 27);
    EXPECT_EQ(LASTOBJECTCLICKED, 0) << "OK was never pressed";
    EXPECT_EQ(text.str(), "x") << "the field was edited";
    EXPECT_EQ(Point({os::MOUSEX, os::MOUSEY}), ok) << "the pointer is where it was last reported";
    // The field must have consumed both keys, and in the second pass the motion too. Steps left
    // over would mean that the call returned early.
    EXPECT_EQ(script.steps_left(), 0u);
    uint16_t handle = h;
    CLOSEWINDOW(handle);
  }
}

// ---------------------------------------- routines that close or replace

uint16_t g_window = 0;
bool g_spare = false;
// Closes the window while RUNWINDOW is still walking its objects. The handle is copied because
// CLOSEWINDOW takes it by reference and g_window should keep its value.
void close_it() {
  uint16_t h = g_window;
  CLOSEWINDOW(h);
}
// Gives the running window a new list whose check box lies at the same place as the old one. A
// walk that went on into the new list would therefore hit it and flip g_spare.
void replace_list() {
  INSERT_START();
  INSERT_CHECKBOX(10, 10, g_spare, "New", 0);
  INSERT_FINISH(g_window);
}

TEST_F(RunLoop, TheWalkStopsWhenACalledRoutineClosesTheWindowOrReplacesItsList) {
  struct Case {
    const char* name;
    bool listbox;  // the routine is a list box's selection routine, else a user action
    void (*effect)();
  };
  const Case cases[] = {{"user action closes", false, close_it},
                        {"user action replaces the list", false, replace_list},
                        {"selection closes", true, close_it},
                        {"selection replaces the list", true, replace_list}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Static, so that the lambdas without captures can call it. It is set anew for each case
    // because a static would be initialised just once.
    static void (*effect)();
    effect = c.effect;
    bool value = false;
    g_spare = false;
    int16_t selected = 0, count = 3;
    const uint16_t h = open(20, 20, 219, 159);
    g_window = h;
    if (c.listbox)
      INSERT_LISTBOX(0, 0, 99, 59, selected, count, nullptr, [] { effect(); }, 15, 0);
    else
      INSERT_USERACTION(0, 0, 99, 59, [](int32_t, int32_t) { effect(); });
    // Lies under the same press and behind the object whose routine runs, so continuing the walk
    // after the routine returns would toggle it.
    INSERT_CHECKBOX(10, 10, value, "Under", 0);
    finish(h);
    const Point o = client(h);
    click(h, {o.x + 12, o.y + 12});
    EXPECT_FALSE(value) << "the old list was not read on";
    EXPECT_FALSE(g_spare) << "nor the new one";
    // The closing routines have already released the window, so it is closed here just in the
    // cases that replaced the list.
    if (WIN[h].USED) {
      uint16_t handle = h;
      CLOSEWINDOW(handle);
    }
  }
}

}  // namespace

// The batch window: the log's 512 lines and its scroll offsets, rewriting
// the newest line, "OK" disabled until the batch is done, the close button,
// a second window in place of the first, a quit request, the status line
// and where the log area draws its lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/internal.h"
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

// Drives the batch window through its own calls on a 320 x 240 screen and checks the BATCH_
// globals, the WIN records and the drawn pixels. A test opens the window with init, feeds it with
// BATCH_INSERT or BATCH_UPDATE, and may end it by a click, a quit request or a close from
// elsewhere. Once the batch has let go of its window, BATCH_HANDLE is 0 and BATCH_TEXT is null, so
// a test that looks at the old slot afterwards saves the handle first.
struct Point {
  int32_t x, y;
};

// Line n counts from 1 at the oldest line held. An entry is a length byte followed by its
// characters, in a slot of BATCHENTRYBYTES. Call it only while the batch is open, since BATCH_TEXT
// is null afterwards.
std::string log_line(int32_t n) {
  const uint8_t* e = BATCH_TEXT + static_cast<ptrdiff_t>(n - 1) * BATCHENTRYBYTES;
  return std::string(reinterpret_cast<const char*>(e + 1), e[0]);
}
SHORTSTRING numbered(int n) { return SHORTSTRING("line " + std::to_string(n)); }

class Batch : public DesktopScreen<320, 240> {
 protected:
  void SetUp() override {
    DesktopScreen::SetUp();
    TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
    EDITBACK = gravlin::PACKRGB(255, 255, 255);
  }
  void TearDown() override {
    BATCH_DONE2();
    // Frees the object lists of windows still open while their WIN records can be read, so this
    // has to come before reset_windows.
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    reset_windows();
  }

  // The window centred on the 320 x 240 desktop is (30, 18)-(289, 222):
  // "OK" at x 209..269, y 200..217, the close button at x 273..284, y 23..34.
  static void init(const SHORTSTRING& text = "") { BATCH_INIT(260, "Copying", text); }

  // Pressed and released in place, handed to RUNWINDOW as the
  // application's loop would.
  void click(Point p) {
    script.step({motion(p.x, p.y), button_down(1)});
    os::PROCESSMESSAGES();
    ASSERT_TRUE(mouse::BUTTONNEWPRESS(1));
    // The release and the last motion are queued, not pumped, so that RUNWINDOW finds them when it
    // pumps messages itself. The loop at the end drains what it left, or the next click would
    // start with stale events.
    script.step({button_up(1)});
    script.step({motion(p.x, p.y)});
    RUNWINDOW(WINDOWINSIDE(p.x, p.y));
    while (script.steps_left() > 0) os::PROCESSMESSAGES();
  }

  EventScript script;
  TestClock clock{1000};
};

constexpr Point OK{240, 208};
constexpr Point CLOSE{278, 28};

TEST_F(Batch, LogKeepsTheNewest512LinesAndScrollsToTheNewest) {
  struct Case {
    int lines;
    int32_t held;
    // Both are in pixels, 12 to a line, with 12 lines fitting the log: last is (held - 12) * 12,
    // so 1 line gives -132 and 13 give 12. pos is the same but not below 0.
    int16_t last, pos;
    int first;  // number of the oldest line held
  };
  const Case cases[] = {
      {1, 1, -132, 0, 1}, {12, 12, 0, 0, 1}, {13, 13, 12, 12, 1}, {512, 512, 6000, 6000, 1}, {600, 512, 6000, 6000, 89},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    init();
    for (int n = 1; n <= c.lines; ++n) BATCH_INSERT(numbered(n));
    EXPECT_EQ(BATCH_TEXTS, c.held);
    EXPECT_EQ(BATCH_LAST, c.last);
    EXPECT_EQ(BATCH_POS, c.pos);
    EXPECT_EQ(log_line(1), numbered(c.first).str());
    EXPECT_EQ(log_line(c.held), numbered(c.lines).str());
    if (c.held > 1) {
      EXPECT_EQ(log_line(2), numbered(c.first + 1).str());
    }
  }
}

TEST_F(Batch, UpdateRewritesTheNewestLineAndLeavesTheScrollPosition) {
  init();
  BATCH_UPDATE("before any line");
  EXPECT_EQ(BATCH_TEXTS, 1) << "with no line yet the update is the first line";
  EXPECT_EQ(log_line(1), "before any line");

  for (int n = 2; n <= 30; ++n) BATCH_INSERT(numbered(n));
  BATCH_POS = 24;  // the user scrolled back
  BATCH_UPDATE("30 percent");
  EXPECT_EQ(BATCH_TEXTS, 30);
  EXPECT_EQ(log_line(30), "30 percent");
  EXPECT_EQ(log_line(29), "line 29");
  EXPECT_EQ(BATCH_POS, 24);
  EXPECT_EQ(BATCH_LAST, 216);
}

// A caller taking many lines at once stores them without a redraw per line
// and shows them with one redraw.
TEST_F(Batch, DeferredRedrawStoresWithoutDrawing) {
  init();
  BATCH_INSERT("first");
  const std::vector<uint8_t> before = surface_.bytes();
  BATCH_DEFERREDRAW = true;
  for (int n = 2; n <= 40; ++n) BATCH_INSERT(numbered(n));
  BATCH_UPDATE("40 percent");
  BATCH_DONE();
  BATCH_DEFERREDRAW = false;
  EXPECT_TRUE(surface_.bytes() == before) << "nothing drawn while deferred";
  EXPECT_EQ(BATCH_TEXTS, 40);
  EXPECT_EQ(log_line(40), "40 percent");
  EXPECT_TRUE(BATCH_FINISHED);
  REDRAWWINDOW(BATCH_HANDLE);
  const std::vector<uint8_t> deferred = surface_.bytes();
  EXPECT_FALSE(deferred == before);
  // The same lines given one by one, each drawn: the same picture.
  BATCH_DONE2();
  init();
  BATCH_INSERT("first");
  for (int n = 2; n <= 40; ++n) BATCH_INSERT(numbered(n));
  BATCH_UPDATE("40 percent");
  BATCH_DONE();
  EXPECT_TRUE(surface_.bytes() == deferred);
}

TEST_F(Batch, OkIsDisabledUntilTheBatchIsDone) {
  init();
  BATCH_INSERT("working");
  uint16_t flags = 0;
  BATCH_DONE_FLAG(flags);
  EXPECT_EQ(flags, OF_DISABLED);
  click(OK);
  EXPECT_NE(BATCH_HANDLE, 0) << "a press on the disabled OK does nothing";
  EXPECT_EQ(WIN[BATCH_HANDLE].TITLE, "Copying");

  BATCH_DONE();
  BATCH_DONE_FLAG(flags);
  EXPECT_EQ(flags, BF_BOLD);
  EXPECT_EQ(WIN[BATCH_HANDLE].TITLE, "Finished...");
  const uint16_t h = BATCH_HANDLE;
  click(OK);
  EXPECT_EQ(BATCH_HANDLE, 0);
  EXPECT_EQ(BATCH_TEXT, nullptr);
  EXPECT_FALSE(WIN[h].USED);
}

TEST_F(Batch, CloseButtonEndsARunningBatchAndLaterCallsDoNothing) {
  init();
  BATCH_INSERT("working");
  const uint16_t h = BATCH_HANDLE;
  click(CLOSE);
  EXPECT_EQ(BATCH_HANDLE, 0);
  EXPECT_EQ(BATCH_TEXT, nullptr);
  EXPECT_FALSE(WIN[h].USED);
  BATCH_INSERT("more");
  BATCH_UPDATE("more still");
  BATCH_DONE();
  EXPECT_EQ(BATCH_HANDLE, 0);
  EXPECT_EQ(BATCH_TEXT, nullptr);
  EXPECT_FALSE(WIN[h].USED);
}

TEST_F(Batch, SecondInitReplacesTheOpenWindow) {
  init();
  BATCH_INSERT("first batch");
  const uint16_t first = BATCH_HANDLE;
  init();
  // With the same slot number, the USED check below would read the new window's record.
  ASSERT_NE(BATCH_HANDLE, first) << "slots are handed out in rotation";
  EXPECT_FALSE(WIN[first].USED);
  int open = 0;
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) open += WIN[h].USED;
  EXPECT_EQ(open, 1) << "only the new window is open";
  EXPECT_EQ(BATCH_TEXTS, 0);
  EXPECT_FALSE(BATCH_FINISHED);
  ASSERT_NE(BATCH_HANDLE, 0);
  BATCH_INSERT("second batch");
  EXPECT_EQ(log_line(1), "second batch");
}

TEST_F(Batch, QuitRequestClosesTheWindowAsItsCloseButtonWould) {
  init();
  BATCH_INSERT("working");
  const uint16_t h = BATCH_HANDLE;
  os::APPQUIT = 1;
  // No message is pumped in between: the insert itself has to notice the quit flag and close the
  // window.
  BATCH_INSERT("next step");
  EXPECT_EQ(BATCH_HANDLE, 0);
  EXPECT_EQ(BATCH_TEXT, nullptr);
  EXPECT_FALSE(WIN[h].USED);
}

TEST_F(Batch, WindowClosedThroughACopyOfItsHandleIsLetGo) {
  init();
  // Closing through a copy leaves BATCH_HANDLE at the old number, which the next window then takes
  // over. USED alone can no longer tell that the batch's window is gone.
  uint16_t copy = BATCH_HANDLE;
  CLOSEWINDOW(copy);
  LASTEMPTYWINDOW = static_cast<int16_t>(BATCH_HANDLE - 1);  // the slot goes to the next window
  const uint16_t other = OPENWINDOW(10, 10, 100, 100, "Other", 0);
  ASSERT_EQ(other, BATCH_HANDLE);
  BATCH_INSERT("step");
  BATCH_DONE();
  EXPECT_EQ(BATCH_HANDLE, 0);
  EXPECT_EQ(BATCH_TEXT, nullptr) << "the log is freed";
  EXPECT_EQ(WIN[other].TITLE, "Other") << "another window is not taken for the batch's";
}

TEST_F(Batch, StatusLineOnlyWithAText) {
  for (const bool text : {false, true}) {
    SCOPED_TRACE(text ? "with text" : "without");
    init(text ? "Please wait" : "");
    const TWINRECORD& w = WIN[BATCH_HANDLE];
    std::vector<uint8_t> kinds;
    // Steps from record to record by header plus tail size, up to OBJ_END or the end of the list.
    for (int32_t at = 0; at < w.OBJSIZE && w.OBJECTS[at] != OBJ_END;) {
      const TOBJHEADER o = READOBJHEADER(w.OBJECTS + at);
      kinds.push_back(o.KIND);
      at += OBJHEADER + o.TAILSIZE;
    }
    std::vector<uint8_t> expected{OBJ_USEROBJECT, OBJ_MOVEBAR, OBJ_BORDERLINE, OBJ_BUTTONACTIONEX};
    if (text) expected.push_back(OBJ_TEXT);
    EXPECT_EQ(kinds, expected);
  }
}

// The log area drawn at (20, 20)-(220, 180): the lines are compared with the
// same texts drawn where they belong.
TEST_F(Batch, LogAreaStacksLinesUpwardsFromTheBottom) {
  struct Case {
    const char* name;
    int lines;
    int16_t back;     // pixels scrolled back from the newest line
    int line;         // this line is drawn at y, the others 12 rows apart
    int32_t y;
  };
  const Case cases[] = {
      {"few lines", 3, 0, 3, 164},
      {"at the newest", 20, 0, 20, 164},
      {"scrolled back two lines", 20, 24, 18, 164},
      {"at the oldest", 20, 96, 1, 32},
  };
  constexpr int32_t X1 = 20, Y1 = 20, X2 = 220, Y2 = 180;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    init();
    for (int n = 1; n <= c.lines; ++n) BATCH_INSERT(numbered(n));
    BATCH_POS = static_cast<int16_t>(BATCH_POS - c.back);

    // Both pictures start from the same cleared surface, so stray pixels outside the log area fail
    // the comparison too.
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, 0);
    EDITBOX(X1, Y1, X2, Y2);
    {
      detail::ClipScope clip(X1 + 2, Y1 + 2, X2 - 2, Y2 - 2);
      for (int n = 1; n <= c.lines; ++n) XFPRINTCLIP(X1 + 7, c.y + 12 * (n - c.line), numbered(n), TEXTCOLOR);
    }
    const std::vector<uint8_t> expected = surface_.bytes();

    gravlin::DRAWBAR(0, 0, W - 1, H - 1, 0);
    BATCH_CLIENTAREA(X1, Y1, X2, Y2);
    EXPECT_TRUE(surface_.bytes() == expected);
    BATCH_DONE2();
  }
}

}  // namespace

namespace {

// As a program's only window the batch window covers the display, frameless
// and modal, its objects laid out from the display's edges.
TEST_F(Batch, FillingTheDisplayItCoversItAndOkSitsAtItsCorner) {
  struct Fill {
    Fill() { DIALOGSFILLDISPLAY = true; }
    ~Fill() { DIALOGSFILLDISPLAY = false; }
  } fill;
  init();
  ASSERT_NE(BATCH_HANDLE, 0);
  const TWINRECORD& w = WIN[BATCH_HANDLE];
  EXPECT_EQ((std::array<int32_t, 4>{w.X1, w.Y1, w.X2, w.Y2}), (std::array<int32_t, 4>{0, 0, 319, 239}));
  EXPECT_EQ(w.FLAGS & (WF_NOFRAME | WF_FIXED | WF_MODAL), WF_NOFRAME | WF_FIXED | WF_MODAL);
  BATCH_DONE();
  click({319 - 47, 239 - 10});  // OK, 17 pixels in from the right and 2 up from the bottom
  EXPECT_EQ(BATCH_HANDLE, 0) << "OK did not close it";
}

}  // namespace

// The demo's batch run driven by its background procedure on a test clock,
// headless: a step only when one is due, the log as the steps leave it, the
// end told once, and a window closed early or late taking the procedure
// with it; and which points bubble help answers for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"
#include "tests/support/input.h"
#include "tests/support/surfaces.h"
#include "theme/theme.h"

namespace {

using namespace testsupport;
using desktop::WIN;

std::vector<std::string> told;

struct Session {
  GuardedSurface surface{32, demo::DEFAULTWIDTH, demo::DEFAULTHEIGHT};
  TestClock clock;
  Session() {
    adopt(surface);
    theme::APPLY();
    if (!desktop::CACHETRUETYPEFONT(desktop::SHORTSTRING(MOVRALA_FONT_FILE)))
      ADD_FAILURE() << "cannot load " << MOVRALA_FONT_FILE;
    told.clear();
    demo::REPORTPROC = [](const std::string& line) { told.push_back(line); };
  }
  ~Session() {
    desktop::DESKTOPBACKPROC();  // a batch still open is closed below; its procedure goes then
    demo::CLOSEDESKTOP();
    desktop::DESKTOPBACKPROC();
    demo::REPORTPROC = nullptr;
    theme::RELEASE();
    desktop::RELEASEFONTCACHE();
    drop_mode();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

std::string log_line(int32_t n) {
  const uint8_t* e = desktop::BATCH_TEXT + static_cast<ptrdiff_t>(n - 1) * desktop::BATCHENTRYBYTES;
  return std::string(reinterpret_cast<const char*>(e + 1), e[0]);
}

TEST(DemoBatch, StepsComeWhenDueAndTheEndIsToldOnce) {
  Session s;
  demo::STARTBATCH();
  ASSERT_NE(desktop::BATCH_HANDLE, 0);
  EXPECT_EQ(desktop::BACKPROCS, 1);
  EXPECT_TRUE(demo::BACKGROUNDBUSY());

  // The first step is due at once, the next not before the clock moves on.
  desktop::DESKTOPBACKPROC();
  desktop::DESKTOPBACKPROC();
  EXPECT_EQ(desktop::BATCH_TEXTS, 1);
  EXPECT_EQ(log_line(1), "Part 1: step 1 of 600");
  demo::STARTBATCH();  // one batch at a time: the running one goes on
  EXPECT_EQ(desktop::BACKPROCS, 1);

  // Every tenth step starts a new line; the steps between count it on.
  for (int i = 2; i <= 25; ++i) {
    s.clock.advance(demo::BATCHSTEPMS);
    desktop::DESKTOPBACKPROC();
  }
  EXPECT_EQ(desktop::BATCH_TEXTS, 3);
  EXPECT_EQ(log_line(2), "Part 2: step 20 of 600");
  EXPECT_EQ(log_line(3), "Part 3: step 25 of 600");
  EXPECT_FALSE(desktop::BATCH_FINISHED);

  for (int i = 26; i <= demo::BATCHSTEPS + 5; ++i) {
    s.clock.advance(demo::BATCHSTEPMS);
    desktop::DESKTOPBACKPROC();
  }
  EXPECT_TRUE(desktop::BATCH_FINISHED);
  EXPECT_FALSE(demo::BACKGROUNDBUSY());
  EXPECT_EQ(desktop::BATCH_TEXTS, 61);
  EXPECT_EQ(log_line(60), "Part 60: step 600 of 600");
  EXPECT_EQ(log_line(61), "All parts done.");
  EXPECT_EQ(told, (std::vector<std::string>{"batch: started", "batch: 600 steps"}));

  // OK closes the window; the procedure notices and takes itself away.
  desktop::BATCH_DONE2();
  desktop::DESKTOPBACKPROC();
  EXPECT_EQ(desktop::BACKPROCS, 0);
  EXPECT_EQ(told.back(), "batch: closed");
}

TEST(DemoBatch, AWindowClosedBeforeTheEndStopsTheRun) {
  Session s;
  demo::STARTBATCH();
  for (int i = 1; i <= 7; ++i) {
    desktop::DESKTOPBACKPROC();
    s.clock.advance(demo::BATCHSTEPMS);
  }
  uint16_t h = desktop::BATCH_HANDLE;
  desktop::CLOSEWINDOW(h);  // as its close button does
  desktop::DESKTOPBACKPROC();
  EXPECT_EQ(desktop::BACKPROCS, 0);
  EXPECT_FALSE(demo::BACKGROUNDBUSY());
  EXPECT_EQ(told, (std::vector<std::string>{"batch: started", "batch: stopped after 7 steps"}));
  // A new run starts from the first step.
  demo::STARTBATCH();
  desktop::DESKTOPBACKPROC();
  EXPECT_EQ(desktop::BATCH_TEXTS, 1);
  EXPECT_EQ(log_line(1), "Part 1: step 1 of 600");
}

// The form's OK and Cancel have help areas; the gap between them, the title
// bar, a field and a point under a window above give none.
TEST(DemoBubbles, OnlyShownHelpAreasOfTheWindowOnTopCount) {
  Session s;
  demo::OPENDESKTOP();
  const uint16_t form = demo::WINDOWNAMED("Form");
  ASSERT_NE(form, 0);
  desktop::SETACTIVEWINDOW(form);
  const desktop::TWINRECORD& w = WIN[form];
  int32_t cx1, cy1, cx2, cy2;
  desktop::CLIENTRECT(form, w.X1, w.Y1, w.X2, w.Y2, cx1, cy1, cx2, cy2);
  const int32_t okx = cx1 + 200, oky = cy2 - 18;  // the middle of OK
  EXPECT_TRUE(demo::HELPAREAAT(okx, oky));
  EXPECT_TRUE(demo::HELPAREAAT(cx1 + 290, oky));   // Cancel
  EXPECT_FALSE(demo::HELPAREAAT(cx1 + 245, oky));  // between the two
  EXPECT_FALSE(demo::HELPAREAAT(w.X1 + 40, w.Y1 + 8));  // the title bar
  EXPECT_FALSE(demo::HELPAREAAT(cx1 + 200, cy1 + 40));  // the name field
  demo::REPORTCHANGES();

  // Covered by a window above it, the button has no say.
  const uint16_t above = demo::OPENCLIENT("Above", okx - 20, oky - 20, 60, 40, 0);
  ASSERT_NE(above, 0);
  EXPECT_FALSE(demo::HELPAREAAT(okx, oky));
  uint16_t a = above;
  desktop::CLOSEWINDOW(a);
  EXPECT_TRUE(demo::HELPAREAAT(okx, oky));
}

}  // namespace

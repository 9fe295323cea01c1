// The demo's "Widgets" window at every depth on a guarded surface: each tab
// page drawn straight onto the screen and drawn through the masked buffer
// (another window over a corner) gives the same pixels, and nothing lands
// outside the window; the "Read me" window shows the README, or a line
// saying there is none; the README's UTF-8 becomes what the fonts hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"
#include "tests/support/surfaces.h"
#include "theme/theme.h"

namespace {

using namespace testsupport;
using desktop::WIN;

constexpr uint32_t SENTINEL_RGB[] = {250, 0, 250};

struct Session {
  GuardedSurface surface;
  explicit Session(int depth) : surface(depth, demo::DEFAULTWIDTH, demo::DEFAULTHEIGHT) {
    adopt(surface);
    theme::APPLY();
    if (!desktop::CACHETRUETYPEFONT(desktop::SHORTSTRING(MOVRALA_FONT_FILE)))
      ADD_FAILURE() << "cannot load " << MOVRALA_FONT_FILE;
  }
  ~Session() {
    demo::CLOSEDESKTOP();
    demo::SHOWWIDGETSPAGE(1);
    theme::RELEASE();
    desktop::RELEASEFONTCACHE();
    drop_mode();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

uint32_t sentinel() { return gravlin::PACKRGB(SENTINEL_RGB[0], SENTINEL_RGB[1], SENTINEL_RGB[2]); }

std::vector<uint32_t> screen() {
  std::vector<uint32_t> px;
  px.reserve(static_cast<size_t>(gravlin::GETMAXX + 1) * (gravlin::GETMAXY + 1));
  for (int y = 0; y <= gravlin::GETMAXY; ++y)
    for (int x = 0; x <= gravlin::GETMAXX; ++x) px.push_back(gravlin::GETPIXEL(x, y));
  return px;
}

class WidgetsAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(WidgetsAtDepth, EveryPageDrawsTheSameDirectAndBuffered) {
  Session s(GetParam());
  const int w = demo::DEFAULTWIDTH;
  // Dithered packing follows the drawing target's own coordinates, which are
  // the buffer's during a masked redraw: the window lies on the 16 x 16
  // dither grid so both ways see the same matrix.
  const uint16_t h = demo::OPENWIDGETS(48, 32);
  ASSERT_NE(h, 0);
  const desktop::TWINRECORD& r = WIN[h];
  ASSERT_LT(r.X2, w);
  ASSERT_LT(r.Y2, demo::DEFAULTHEIGHT);
  std::vector<std::vector<uint32_t>> pages;
  for (int16_t page = 1; page <= demo::WIDGETSPAGES; ++page) {
    demo::SHOWWIDGETSPAGE(page);
    const std::string where = "page " + std::to_string(page) + " at " + std::to_string(GetParam()) + " bits";
    gravlin::DRAWBAR(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, sentinel());
    desktop::REDRAWWINDOW(h);  // nothing above it: straight onto the screen
    EXPECT_EQ(gravlin::CLIPSTACKPOS, 0) << where;
    EXPECT_EQ(gravlin::MASKAREAS, 0) << where;
    const std::vector<uint32_t> direct = screen();
    int outside = 0;
    for (int y = 0; y <= gravlin::GETMAXY; ++y)
      for (int x = 0; x < w; ++x)
        if (x < r.X1 || x > r.X2 || y < r.Y1 || y > r.Y2) {
          const bool bad = direct[static_cast<size_t>(y) * w + x] != sentinel();
          outside += bad;
        }
    EXPECT_EQ(outside, 0) << where << ": pixels drawn outside the window";

    // A panel over the bottom right corner (it takes no activation): the
    // redraw goes through the buffer.
    uint16_t cover = desktop::OPENWINDOW(r.X2 - 80, r.Y2 - 60, r.X2 + 40, r.Y2 + 30, desktop::SHORTSTRING("Cover"),
                                         desktop::WF_PANEL | desktop::WF_NOFRAME);
    ASSERT_NE(cover, 0);
    const desktop::TWINRECORD c = WIN[cover];
    gravlin::DRAWBAR(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, sentinel());
    desktop::REDRAWWINDOW(h);
    const std::vector<uint32_t> buffered = screen();
    int differ = 0, compared = 0;
    for (int y = r.Y1; y <= r.Y2; ++y)
      for (int x = r.X1; x <= r.X2; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        const bool covered = x >= c.X1 && x <= c.X2 && y >= c.Y1 && y <= c.Y2;
        if (covered) {
          EXPECT_EQ(buffered[i], sentinel()) << where << ": drawn under the window above at " << x << "," << y;
          if (buffered[i] != sentinel()) break;
        } else {
          ++compared;
          differ += buffered[i] != direct[i];
        }
      }
    EXPECT_GT(compared, 100000) << where;
    EXPECT_EQ(differ, 0) << where << ": buffered pixels unlike the direct ones";
    desktop::CLOSEWINDOW(cover);
    pages.push_back(direct);
  }
  for (size_t a = 0; a < pages.size(); ++a)
    for (size_t b = a + 1; b < pages.size(); ++b) EXPECT_NE(pages[a], pages[b]) << "pages " << a + 1 << " and " << b + 1;
}

INSTANTIATE_TEST_SUITE_P(Depths, WidgetsAtDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

// Pixels of the window's client area other than its top-left one.
int drawn_in_client(uint16_t h) {
  const desktop::TWINRECORD& r = WIN[h];
  int cx1, cy1, cx2, cy2;
  desktop::CLIENTRECT(h, r.X1, r.Y1, r.X2, r.Y2, cx1, cy1, cx2, cy2);
  const uint32_t face = gravlin::GETPIXEL(cx2 - 2, cy2 - 2);
  int n = 0;
  for (int y = cy1 + 2; y <= cy2 - 2; ++y)
    for (int x = cx1 + 2; x <= cx2 - 2; ++x) n += gravlin::GETPIXEL(x, y) != face;
  return n;
}

TEST(ReadMe, ShowsTheReadmeOrSaysThereIsNone) {
  for (int depth : kDepths) {
    Session s(depth);
    // The source folder's README, as the demo falls back to it.
    uint16_t h = demo::OPENREADME(20, 20, {"/nonexistent/README.md", std::string(MOVRALA_SOURCE_DIR) + "/README.md"});
    ASSERT_NE(h, 0);
    EXPECT_TRUE(demo::READMESHOWN());
    desktop::REDRAWWINDOW(h);
    const int text = drawn_in_client(h);
    EXPECT_GT(text, 3000) << depth << " bits: the viewer shows lines";
    desktop::CLOSEWINDOW(h);

    h = demo::OPENREADME(20, 20, {"/nonexistent/README.md", std::string(MOVRALA_SOURCE_DIR)});  // a folder is no file
    ASSERT_NE(h, 0);
    EXPECT_FALSE(demo::READMESHOWN());
    desktop::REDRAWWINDOW(h);
    const int line = drawn_in_client(h);
    EXPECT_GT(line, 300) << depth << " bits: a line tells the file is missing";
    EXPECT_LT(line, text / 2) << depth << " bits";
    desktop::CLOSEWINDOW(h);
  }
}

TEST(ReadMe, Utf8BecomesTheLatin1TheFontsHold) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain ASCII\n", "plain ASCII\n"},
      {"caf\xC3\xA9 \xC3\x97 2", "caf\xE9 \xD7 2"},
      {"a \xE2\x80\x94 b \xE2\x80\x93 c", "a - b - c"},
      {"\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x98s\xE2\x80\x99", "\"q\" 's'"},
      {"wait\xE2\x80\xA6 \xE2\x86\x92 on", "wait... -> on"},
      {"\xF0\x9F\x98\x80!", "?!"},
      {"lone \xE9 byte", "lone \xE9 byte"},
      {"cut \xE2\x80", "cut \xE2\x80"},
  };
  for (const auto& c : cases) {
    const std::string got = demo::LATIN1TEXT(c.in);
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_LE(got.size(), c.in.size()) << c.in;
  }
}

}  // namespace

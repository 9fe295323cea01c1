// The desktop redraw: windows drawn only where they show, compared with a
// back-to-front painting of the same stack; what is presented; the client
// redraw, frameless and fixed windows, the animation, re-entrant requests,
// the background and its procedures, shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;
using Bytes = std::vector<uint8_t>;

struct Box {
  int32_t x1, y1, x2, y2;
  bool contains(int32_t x, int32_t y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// Text of any printable values, for failure messages.
template <class... T>
std::string cat(const T&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

inline constexpr uint16_t UNTOUCHED = 0xFFFF;  // owner of a pixel no redraw may write

// The screen 160 x 120 (rows padded by 3 bytes) with the desktop area inset.
class Redraw : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 160, H = 120, PAD = 3;
  static constexpr Box kDesktop{8, 10, 151, 109};

  Redraw() : surface_(GetParam(), W, H, PAD) {}
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX1 = kDesktop.x1, BACKY1 = kDesktop.y1, BACKX2 = kDesktop.x2, BACKY2 = kDesktop.y2;
    WINCOLOR = gravlin::PACKRGB(180, 170, 160);
    DESKCOLOR = gravlin::PACKRGB(20, 90, 40);
    BACKGROUNDCOLOR = gravlin::PACKRGB(60, 80, 200);
    TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
    DRAWRAMPCACHE(1, 0, 79, 90, 0, 146, 161);  // title bars shade, dithered where the depth needs it
    DRAWRAMPCACHE(2, 90, 90, 90, 170, 170, 170);
  }
  void TearDown() override {
    reset_windows();
    WINCOLOR = DESKCOLOR = BACKGROUNDCOLOR = TEXTCOLOR = 0;
    SHADOWBL = SHADOWB = SHADOWBR = SHADOWTR = SHADOWR = nullptr;
  }

  int bpp() const { return surface_.bytes_per_pixel(); }
  size_t offset(int x, int y) const { return static_cast<size_t>(y) * surface_.pitch() + static_cast<size_t>(x) * bpp(); }

  // Window h drawn alone into a buffer of its size, as its pixels would show.
  // Unfilled parts (a window without background fill) show `under`.
  Bytes picture(uint16_t h, const Bytes* under = nullptr) const {
    const TWINRECORD& w = WIN[h];
    const int32_t ww = w.X2 - w.X1 + 1, wh = w.Y2 - w.Y1 + 1;
    gravlin::INITVIRTUALBUFFER(ww, wh);
    if (under)
      for (int32_t y = 0; y < wh; ++y)
        for (int32_t x = 0; x < ww; ++x)
          if (x + w.X1 >= 0 && x + w.X1 < W && y + w.Y1 >= 0 && y + w.Y1 < H)
            std::memcpy(gravlin::BUFFER + (y * ww + x) * bpp(), under->data() + offset(x + w.X1, y + w.Y1), bpp());
    REDRAWWINDOWHANDLE(h, 0, 0, ww - 1, wh - 1);
    Bytes b(gravlin::BUFFER, gravlin::BUFFER + gravlin::BUFFERSIZE);
    gravlin::DONEVIRTUALBUFFER();
    return b;
  }

  // The stack painted back to front over `start`: the background in the
  // desktop area, then every visible window that reaches the desktop area,
  // cut to it (fixed windows only to the screen). owner[] names the window
  // each pixel shows, 0 the background.
  struct Painted {
    Bytes bytes;
    std::vector<uint16_t> owner;
    uint16_t at(int x, int y) const { return owner[static_cast<size_t>(y) * W + x]; }
  };
  Painted paint_back_to_front(const Bytes& start) const {
    Painted p{start, std::vector<uint16_t>(static_cast<size_t>(W) * H, UNTOUCHED)};
    const uint32_t back = BACKGROUNDCOLOR;
    for (int y = kDesktop.y1; y <= kDesktop.y2; ++y)
      for (int x = kDesktop.x1; x <= kDesktop.x2; ++x) {
        std::memcpy(p.bytes.data() + offset(x, y), &back, bpp());
        p.owner[static_cast<size_t>(y) * W + x] = 0;
      }
    std::vector<uint16_t> order;
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
      const TWINRECORD& w = WIN[h];
      if (detail::window_visible(h) && w.X1 <= kDesktop.x2 && w.X2 >= kDesktop.x1 && w.Y1 <= kDesktop.y2 &&
          w.Y2 >= kDesktop.y1)
        order.push_back(h);
    }
    std::stable_sort(order.begin(), order.end(), [](uint16_t a, uint16_t b) { return detail::window_above(b, a); });
    for (uint16_t h : order) {
      const TWINRECORD& w = WIN[h];
      const Bytes pic = picture(h);
      const Box area = (w.FLAGS & WF_FIXED) ? Box{0, 0, W - 1, H - 1} : kDesktop;
      const int32_t ww = w.X2 - w.X1 + 1;
      for (int32_t y = std::max(w.Y1, area.y1); y <= std::min(w.Y2, area.y2); ++y)
        for (int32_t x = std::max(w.X1, area.x1); x <= std::min(w.X2, area.x2); ++x) {
          std::memcpy(p.bytes.data() + offset(x, y), pic.data() + ((y - w.Y1) * ww + (x - w.X1)) * bpp(), bpp());
          p.owner[static_cast<size_t>(y) * W + x] = h;
        }
    }
    return p;
  }

  // The first byte (row padding included) that differs, reported by pixel.
  void expect_bytes(const Bytes& want, const std::string& what) const {
    const Bytes now = surface_.bytes();
    ASSERT_EQ(now.size(), want.size());
    for (size_t i = 0; i < now.size(); ++i)
      ASSERT_EQ(now[i], want[i]) << what << ": first difference at pixel (" << (i % surface_.pitch()) / bpp() << ", "
                                 << i / surface_.pitch() << ")";
  }

  // start, with p's pixels wherever the owner passes the test.
  template <class Test>
  Bytes painted_where(const Painted& p, const Bytes& start, Test test) const {
    Bytes want = start;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (test(p.at(x, y))) std::memcpy(want.data() + offset(x, y), p.bytes.data() + offset(x, y), bpp());
    return want;
  }
  // Only the pixels showing `h` in p change, to what p shows there.
  Bytes only_window(const Painted& p, const Bytes& start, uint16_t h) const {
    return painted_where(p, start, [h](uint16_t o) { return o == h; });
  }

  GuardedSurface surface_;
};

// A random stack of ten windows over the screen's edges and the desktop
// area's: panels, fixed, frameless, hidden, minimized and other-workspace
// windows, gravities 1..n within each class as the table keeps them.
void random_stack(std::mt19937& rng, bool inside_desktop = false) {
  reset_windows();
  BACKX1 = 8, BACKY1 = 10, BACKX2 = 151, BACKY2 = 109;
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int N = 10;
  std::vector<uint8_t> gravity(N);
  for (int i = 0; i < N; ++i) gravity[i] = static_cast<uint8_t>(i + 1);
  std::shuffle(gravity.begin(), gravity.end(), rng);
  for (uint16_t h = 1; h <= N; ++h) {
    const int w = pick(30, 90), ht = pick(25, 70);
    const int x = inside_desktop ? pick(8, 151 - w + 1) : pick(-20, 150);
    const int y = inside_desktop ? pick(10, 109 - ht + 1) : pick(-20, 110);
    uint32_t flags = 0;
    if (pick(0, 4) == 0) flags |= WF_PANEL;
    if (pick(0, 6) == 0) flags |= WF_NOFRAME;
    if (!inside_desktop && pick(0, 6) == 0) flags |= WF_FIXED;
    put_window(h, x, y, x + w - 1, y + ht - 1, gravity[h - 1], flags);
    WIN[h].TITLE = cat("W", h);
    switch (pick(0, 9)) {
      case 0: WIN[h].HIDDEN = true; break;
      case 1: WIN[h].MINIMIZED = true; break;
      case 2: WIN[h].WORKSPACE = 2; break;
      case 3: WIN[h].WORKSPACE = 0; break;
      default: break;
    }
  }
  ACTIVEWINDOW = FINDTOPWINDOW();
}

TEST_P(Redraw, AFullRepaintShowsTheStackAsPaintedBackToFront) {
  std::mt19937 rng(1234);
  for (int stack = 0; stack < 12; ++stack) {
    random_stack(rng);
    surface_.scribble(stack);
    const Painted want = paint_back_to_front(surface_.bytes());
    PresentRecorder shown;
    REDRAWWINDOWS();
    expect_bytes(want.bytes, cat("stack ", stack));
    EXPECT_EQ(shown.shown(), (std::vector<Presented>{{8, 10, 144, 100}})) << "the desktop area, once";
  }
}

// The region repaint finds windows hidden under others from the stack and
// skips them; drawing each window on its own through its mask shows the same
// pixels and leaves the same globals behind.
TEST_P(Redraw, HiddenWindowsLeaveWhatDrawingThemLeaves) {
  struct After {
    Bytes bytes;
    int32_t values[9];
    bool operator==(const After&) const = default;
  };
  auto after = [this] {
    return After{surface_.bytes(),
                 {LASTREDRAWEDWINDOW, ACTIVEFONT, SHOWSHORTCUTS, gravlin::BUFFERXSIZE, gravlin::BUFFERYSIZE,
                  gravlin::MASKAREAS, gravlin::DITHERX, gravlin::DITHERY, SHOWPARTAFTERREDRAW}};
  };
  std::mt19937 rng(4321);
  int hidden = 0;
  for (int stack = 0; stack < 24; ++stack) {
    random_stack(rng, stack % 2 == 0);
    const Painted painted = paint_back_to_front(surface_.bytes());
    for (uint16_t h = 1; h <= 10; ++h)
      hidden += detail::window_visible(h) && std::count(painted.owner.begin(), painted.owner.end(), h) == 0;
    REDRAWHIGHER = true;  // every window in the region, not only those below a given one
    surface_.scribble(stack);
    LASTREDRAWEDWINDOW = 0, ACTIVEFONT = 3, SHOWSHORTCUTS = false, gravlin::DITHERX = gravlin::DITHERY = -1;
    REDRAWWINDOWS();
    const After repainted = after();
    surface_.scribble(stack);
    LASTREDRAWEDWINDOW = 0, ACTIVEFONT = 3, SHOWSHORTCUTS = false, gravlin::DITHERX = gravlin::DITHERY = -1;
    SHOWPARTAFTERREDRAW = false;
    REDRAWBACKGROUND(BACKX1, BACKY1, BACKX2, BACKY2);
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h) {
      SHOWPARTAFTERREDRAW = false;
      if (detail::window_visible(h)) REDRAWWINDOW(h);
    }
    SHOWPARTAFTERREDRAW = true;
    const After one_by_one = after();
    EXPECT_EQ(repainted.bytes, one_by_one.bytes) << "stack " << stack;
    EXPECT_TRUE(std::equal(std::begin(repainted.values), std::end(repainted.values), one_by_one.values))
        << "stack " << stack;
  }
  EXPECT_GT(hidden, 5) << "the stacks hide windows";
}

// A raise draws only what changes (the raised window's newly visible parts,
// its title strip and the old active window's), presents all it changed,
// and leaves the screen as a full repaint of the new stack shows it.
TEST_P(Redraw, ARaiseLeavesWhatAFullRepaintOfTheNewStackShows) {
  std::mt19937 rng(777);
  for (int stack = 0; stack < 16; ++stack) {
    random_stack(rng, stack % 2 == 0);
    surface_.scribble(stack);
    REDRAWWINDOWS();
    std::vector<uint16_t> normal;
    for (uint16_t h = 1; h <= 10; ++h)
      if (detail::window_visible(h) && !(WIN[h].FLAGS & WF_PANEL)) normal.push_back(h);
    if (normal.empty()) continue;
    const uint16_t h = normal[std::uniform_int_distribution<size_t>(0, normal.size() - 1)(rng)];
    const Bytes before = surface_.bytes();
    PresentRecorder shown;
    SETACTIVEWINDOW(h);
    const Bytes raised = surface_.bytes();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        if (std::memcmp(&before[offset(x, y)], &raised[offset(x, y)], bpp()) == 0) continue;
        const bool presented = std::any_of(shown.shown().begin(), shown.shown().end(), [x, y](const Presented& p) {
          return p.x <= x && x < p.x + p.w && p.y <= y && y < p.y + p.h;
        });
        ASSERT_TRUE(presented) << "stack " << stack << ": pixel (" << x << ", " << y << ") changed unpresented";
      }
    REDRAWWINDOWS();  // the new stack in full
    expect_bytes(raised, cat("stack ", stack, ", window ", h, " raised"));
  }
}

// Redrawing one window over a scribbled screen changes exactly the pixels
// where it shows: never a higher window, never outside the desktop area or
// the screen, and there the same pixels a back-to-front painting gives.
TEST_P(Redraw, AWindowChangesOnlyThePixelsWhereItShows) {
  std::mt19937 rng(99);
  for (int stack = 0; stack < 12; ++stack) {
    random_stack(rng);
    surface_.scribble(100 + stack);
    const Painted p = paint_back_to_front(surface_.bytes());
    for (uint16_t h = 1; h <= 10; ++h) {
      surface_.scribble(200 + stack * 10 + h);
      const Bytes start = surface_.bytes();
      PresentRecorder shown;
      REDRAWWINDOW(h);
      const std::string what = cat("stack ", stack, " window ", h);
      const TWINRECORD& w = WIN[h];
      const bool drawn = detail::window_visible(h) && w.X1 <= kDesktop.x2 && w.X2 >= kDesktop.x1 &&
                         w.Y1 <= kDesktop.y2 && w.Y2 >= kDesktop.y1;
      expect_bytes(drawn ? only_window(p, start, h) : start, what);
      if (drawn) {
        const int x1 = std::max(w.X1, 0), y1 = std::max(w.Y1, 0);
        const int x2 = std::min(w.X2, W - 1), y2 = std::min(w.Y2, H - 1);
        EXPECT_EQ(shown.shown(), (std::vector<Presented>{{x1, y1, x2 - x1 + 1, y2 - y1 + 1}})) << what;
      } else {
        EXPECT_TRUE(shown.shown().empty()) << what;
      }
      EXPECT_FALSE(DESKTOP_BUSY);
    }
  }
}

// Leaves freed heap blocks of the given size filled with a pattern, so a
// buffer allocated next starts with that pattern rather than zeros.
void dirty_heap(int32_t bytes) {
  std::vector<uint8_t*> blocks(4, nullptr);
  for (uint8_t*& b : blocks) {
    os::HEAPALLOC(b, bytes);
    std::memset(b, 0xA5, static_cast<size_t>(bytes));
  }
  for (uint8_t*& b : blocks) os::HEAPFREE(b);
}

// A covered window that paints its whole rectangle is drawn into a buffer
// that is not zeroed first, and a window of only its frame only where it can
// show: whatever the heap held there never shows, and what shows is the
// window drawn whole, in every look that paints all of it.
TEST_P(Redraw, AWholeWindowShowsNothingOfAnUnclearedBuffer) {
  std::mt19937 rng(4242);
  Bytes texture(static_cast<size_t>(gravlin::IMAGESIZE(0, 0, 6, 4)));
  surface_.scribble(77);
  gravlin::GETIMAGE(0, 0, 6, 4, texture.data());
  struct Look {
    const char* what;
    uint32_t flags;
    bool textured, collapsed;
    int32_t style;
  };
  const Look looks[] = {{"plain", WF_CLOSE | WF_MINIMIZE, false, false, 0},
                        {"buttons and grip", WF_CLOSE | WF_MINIMIZE | WF_MAXIMIZE | WF_SIZEGRIP, false, false, 0},
                        {"frameless", WF_NOFRAME, false, false, 0},
                        {"frameless textured", WF_NOFRAME, true, false, 0},
                        {"textured corner", WF_CLOSE, true, false, 1},
                        {"textured tiles", WF_CLOSE, true, false, 0},
                        {"collapsed", WF_CLOSE, false, true, 0}};
  for (const Look& look : looks) {
    WINTEXTURE = look.textured ? texture.data() : nullptr;
    TEXTURESTYLE = look.style;

    for (int stack = 0; stack < 4; ++stack) {
      random_stack(rng, true);
      for (uint16_t h = 1; h <= 10; ++h) {
        WIN[h].FLAGS = (WIN[h].FLAGS & WF_PANEL) | look.flags;
        WIN[h].COLLAPSED = look.collapsed;
        WIN[h].TITLE = cat("Window ", h, " of stack ", stack);
        if (h % 3 == 0) WIN[h].HELPPAGE = "help";
      }
      surface_.scribble(400 + stack);
      const Painted p = paint_back_to_front(surface_.bytes());
      for (uint16_t h = 1; h <= 10; ++h) {
        if (!detail::window_visible(h)) continue;
        const TWINRECORD& w = WIN[h];
        const Bytes start = surface_.bytes();
        dirty_heap((w.X2 - w.X1 + 1) * (w.Y2 - w.Y1 + 1) * bpp());
        REDRAWWINDOW(h);
        expect_bytes(only_window(p, start, h), cat(look.what, " stack ", stack, " window ", h));
      }
    }
  }
  WINTEXTURE = nullptr;
  TEXTURESTYLE = 1;
}

// A covered window goes through the buffer; the same window alone is drawn
// straight onto the screen. The pixels where it shows are the same, for the
// whole window and for the client only, with and without background fill.
TEST_P(Redraw, BufferedAndDirectRedrawsShowTheSamePixels) {
  std::mt19937 rng(7);
  for (int stack = 0; stack < 10; ++stack) {
    random_stack(rng, true);
    for (uint16_t h = 1; h <= 10; ++h)
      if (rng() % 2) WIN[h].FLAGS |= WF_NOBACKFILL;
    for (uint16_t h = 1; h <= 10; ++h) {
      if (!detail::window_visible(h)) continue;
      for (const bool client : {false, true}) {
        const std::string what =
            cat("stack ", stack, " window ", h, client ? " client" : "");
        surface_.scribble(300 + stack);
        client ? REDRAWWINDOWCLIENT(h) : REDRAWWINDOW(h);
        const Bytes masked = surface_.bytes();

        std::vector<TWINRECORD> saved(WIN + 1, WIN + 11);
        for (uint16_t i = 1; i <= 10; ++i)
          if (i != h) WIN[i].HIDDEN = true;
        surface_.scribble(300 + stack);
        client ? REDRAWWINDOWCLIENT(h) : REDRAWWINDOW(h);
        const Bytes direct = surface_.bytes();
        std::copy(saved.begin(), saved.end(), WIN + 1);

        // A client redraw is compared inside the client; outside it the
        // direct path may draw the frame as well.
        const TWINRECORD& w = WIN[h];
        const bool frame = client && !(w.FLAGS & WF_NOFRAME);
        const Box compared = frame ? Box{w.X1 + WINFRAME, w.Y1 + WINCLIENTTOP, w.X2 - WINFRAME, w.Y2 - WINFRAME}
                                   : Box{w.X1, w.Y1, w.X2, w.Y2};
        for (int y = compared.y1; y <= compared.y2; ++y)
          for (int x = compared.x1; x <= compared.x2; ++x) {
            bool covered = false;
            for (uint16_t i = 1; i <= 10; ++i)
              covered |= i != h && detail::window_visible(i) && detail::window_above(i, h) &&
                         Box{WIN[i].X1, WIN[i].Y1, WIN[i].X2, WIN[i].Y2}.contains(x, y);
            if (covered) continue;
            ASSERT_EQ(0, std::memcmp(masked.data() + offset(x, y), direct.data() + offset(x, y), bpp()))
                << what << " at (" << x << ", " << y << ")";
          }
      }
    }
  }
}

TEST_P(Redraw, ClosingAWindowRepaintsWhatItCovered) {
  std::mt19937 rng(55);
  for (int stack = 0; stack < 12; ++stack) {
    random_stack(rng);
    surface_.scribble(400 + stack);
    REDRAWWINDOWS();
    const Bytes before = surface_.bytes();
    uint16_t h = FINDTOPWINDOW();
    if (h == 0) continue;
    const Box closed{WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2};
    CLOSEWINDOW(h);
    const Painted after = paint_back_to_front(before);
    const std::string what = cat("stack ", stack);
    expect_bytes(after.bytes, what);
    // Outside the closed rectangle only the new active window may have changed.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (!closed.contains(x, y) && (ACTIVEWINDOW == 0 || after.at(x, y) != ACTIVEWINDOW)) {
          ASSERT_EQ(0, std::memcmp(before.data() + offset(x, y), surface_.bytes().data() + offset(x, y), bpp()))
              << what << " at (" << x << ", " << y << ")";
        }
  }
}

// Client redraws of a covered window with a skin's extra frame: the frame,
// the title bar and the row just above the client keep what the screen
// showed; the client shows the window.
TEST_P(Redraw, AClientRedrawLeavesTheFrameAsItWas) {
  WINSIZELEFT = 2, WINSIZETOP = 3, WINSIZERIGHT = 1, WINSIZEBOTTOM = 2;
  put_window(1, 20, 20, 119, 99, 1);
  put_window(2, 100, 60, 140, 105, 2);  // covers the bottom-right corner
  ACTIVEWINDOW = 2;
  surface_.scribble(5);
  const Painted p = paint_back_to_front(surface_.bytes());
  surface_.scribble(6);
  const Bytes start = surface_.bytes();
  PresentRecorder shown;
  REDRAWWINDOWCLIENT(1);
  const Box client{20 + 2 + WINFRAME, 20 + 3 + WINCLIENTTOP, 119 - 1 - WINFRAME, 99 - 2 - WINFRAME};
  Bytes want = start;
  for (int y = client.y1; y <= client.y2; ++y)
    for (int x = client.x1; x <= client.x2; ++x)
      if (p.at(x, y) == 1) std::memcpy(want.data() + offset(x, y), p.bytes.data() + offset(x, y), bpp());
  expect_bytes(want, "client of a covered window");
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{client.x1, client.y1, client.x2 - client.x1 + 1,
                                                     client.y2 - client.y1 + 1}}));
  EXPECT_FALSE(REDRAWCLIENTONLY);
}

// A window that leaves its client unfilled shows what the screen showed
// there, through the buffer as well as drawn directly.
TEST_P(Redraw, AnUnfilledClientShowsTheScreenNeverTheBuffer) {
  put_window(1, 20, 20, 119, 99, 1, WF_NOBACKFILL);
  put_window(2, 100, 60, 140, 105, 2);  // covered: drawn through the buffer
  surface_.scribble(15);
  const Bytes start = surface_.bytes();
  REDRAWWINDOW(1);
  const Bytes whole = surface_.bytes();
  surface_.scribble(15);
  REDRAWWINDOWCLIENT(1);
  const Bytes client = surface_.bytes();
  // The inside of the client, below the strip the frame fill covers.
  for (int y = 20 + 22; y <= 99 - 4; ++y)
    for (int x = 20 + 4; x <= 119 - 4; ++x) {
      if (Box{100, 60, 140, 105}.contains(x, y)) continue;
      ASSERT_EQ(0, std::memcmp(whole.data() + offset(x, y), start.data() + offset(x, y), bpp())) << x << ", " << y;
      ASSERT_EQ(0, std::memcmp(client.data() + offset(x, y), start.data() + offset(x, y), bpp())) << x << ", " << y;
    }
}

// Where a window leaves pixels unpainted (no background fill, the title row
// beside a tab) a full repaint shows the background there.
TEST_P(Redraw, AFullRepaintShowsTheBackgroundWhereWindowsLeaveItVisible) {
  put_window(1, 20, 20, 119, 99, 1, WF_NOBACKFILL);
  put_window(2, 30, 30, 60, 60, 2, WF_FIXED | WF_NOFRAME);
  put_window(3, 50, 12, 149, 50, 3);
  WIN[3].TITLE = "T";
  DIALOGSTYLE = 2;
  surface_.scribble(16);
  REDRAWWINDOWS();
  const uint32_t back = BACKGROUNDCOLOR;
  auto shows_background = [&](int x, int y) {
    return std::memcmp(surface_.bytes().data() + offset(x, y), &back, bpp()) == 0;
  };
  for (int y = 20 + 22; y <= 99 - 4; ++y)
    for (int x = 20 + 4; x <= 119 - 4; ++x)
      if (!Box{30, 30, 60, 60}.contains(x, y) && !Box{50, 12, 149, 50}.contains(x, y)) {
        ASSERT_TRUE(shows_background(x, y)) << "unfilled client at " << x << ", " << y;
      }
  ASSERT_LT(WIN[3].TITLEWIDTH, 99);
  for (int y = 12; y <= 12 + 17; ++y)
    for (int x = 50 + WIN[3].TITLEWIDTH + 1; x <= 149; ++x)
      ASSERT_TRUE(shows_background(x, y)) << "beside the tab at " << x << ", " << y;
  DIALOGSTYLE = 1;
}

TEST_P(Redraw, NothingIsPresentedWhenAskedNotTo) {
  put_window(1, 20, 20, 119, 99, 1);
  PresentRecorder shown;
  SHOWPARTAFTERREDRAW = false;
  REDRAWWINDOW(1);
  EXPECT_TRUE(shown.shown().empty());
  EXPECT_TRUE(SHOWPARTAFTERREDRAW) << "set again by the redraw";

  // Returning early leaves the switch as it was.
  put_window(2, 200, 200, 250, 250, 2);  // wholly outside the desktop area
  SHOWPARTAFTERREDRAW = false;
  REDRAWWINDOW(2);
  EXPECT_FALSE(SHOWPARTAFTERREDRAW);
  SHOWPARTAFTERREDRAW = true;

  // A region that misses the desktop area paints and presents nothing.
  surface_.scribble(3);
  const Bytes start = surface_.bytes();
  REDRAWWINDOWS_PART(0, 0, 5, 119);
  REDRAWWINDOWS_PART(40, 40, 30, 30);
  EXPECT_TRUE(shown.shown().empty());
  expect_bytes(start, "empty regions");
}

// A fixed window hanging over the screen's right and bottom edges is drawn
// outside the desktop area but only up to the screen's edges.
TEST_P(Redraw, AFixedWindowIsCutAtTheScreenEdges) {
  put_window(1, 120, 80, 199, 159, 1, WF_FIXED);
  put_window(2, 130, 40, 179, 89, 2, 0);  // a normal window above it, also over the edge
  surface_.scribble(8);
  const Painted p = paint_back_to_front(surface_.bytes());
  surface_.scribble(9);
  const Bytes start = surface_.bytes();
  REDRAWWINDOW(1);
  expect_bytes(only_window(p, start, 1), "fixed window");
  EXPECT_EQ(p.at(155, 115), 1) << "shown beyond the desktop area";
  EXPECT_EQ(p.at(140, 85), 2) << "and covered where the window above lies inside the desktop area";
  EXPECT_EQ(p.at(155, 85), 1) << "but not where that window is cut off";
}

TEST_P(Redraw, TheSmallestSizeOfAResizableWindowIsKept) {
  put_window(1, 20, 20, 70, 40, 1, WF_RESIZE);
  WIN[1].MINXSIZE = 100, WIN[1].MINYSIZE = 60;
  REDRAWWINDOW(1);
  EXPECT_EQ(WIN[1].X2, 119);
  EXPECT_EQ(WIN[1].Y2, 79);
  put_window(2, 20, 20, 70, 40, 2, WF_RESIZE);
  WIN[2].MINXSIZE = 100, WIN[2].COLLAPSED = true;
  REDRAWWINDOW(2);
  EXPECT_EQ(WIN[2].X2, 70) << "a collapsed panel keeps its strip";
}

// Stacking rules of the mask: a panel masks a normal window whatever the
// gravities; equal gravities do not mask each other.
TEST_P(Redraw, PanelsAreAboveAndEqualGravitiesPaintOverEachOther) {
  put_window(1, 20, 20, 99, 79, 200);
  put_window(2, 60, 40, 139, 99, 1, WF_PANEL);
  surface_.scribble(1);
  Bytes start = surface_.bytes();
  const Painted p = paint_back_to_front(start);
  REDRAWWINDOW(1);
  expect_bytes(only_window(p, start, 1), "under a panel");
  EXPECT_EQ(p.at(70, 50), 2);

  put_window(2, 60, 40, 139, 99, 200);  // now a normal window of the same gravity
  for (uint16_t h : {uint16_t{1}, uint16_t{2}}) {
    surface_.scribble(h);
    start = surface_.bytes();
    REDRAWWINDOW(h);
    const Bytes alone = picture(h);
    const TWINRECORD& w = WIN[h];
    EXPECT_EQ(0, std::memcmp(surface_.bytes().data() + offset(70, 50),
                             alone.data() + ((50 - w.Y1) * (w.X2 - w.X1 + 1) + (70 - w.X1)) * bpp(), bpp()))
        << "window " << h << " shows in the overlap";
  }
}

// With REDRAWHIGHER cleared, a region repaint stops at the gravity of the
// given window and leaves the windows above and all panels alone, once.
TEST_P(Redraw, ARegionRepaintCanStopAtAGivenWindow) {
  for (uint16_t h = 1; h <= 5; ++h) put_window(h, 20 + 5 * h, 20 + 5 * h, 100 + 5 * h, 80 + 5 * h, h);
  put_window(6, 10, 10, 60, 60, 1, WF_PANEL);
  surface_.scribble(3);
  REDRAWWINDOWS();
  const Bytes full = surface_.bytes();
  const Painted p = paint_back_to_front(full);
  surface_.scribble(4);
  const Bytes start = surface_.bytes();
  REDRAWHIGHER = false;
  REDRAWHIGHERHANDLE = 3;
  REDRAWWINDOWS();
  EXPECT_TRUE(REDRAWHIGHER);
  expect_bytes(painted_where(p, start, [](uint16_t o) { return o <= 3; }), "windows 1 to 3 and the background");
  REDRAWWINDOWS();
  expect_bytes(painted_where(p, start, [](uint16_t o) { return o != UNTOUCHED; }), "the next call repaints all");
  surface_.scribble(4);
  REDRAWHIGHER = false;
  REDRAWHIGHERHANDLE = 6;  // a panel: every window is repainted
  REDRAWWINDOWS();
  expect_bytes(painted_where(p, start, [](uint16_t o) { return o != UNTOUCHED; }), "stopping at a panel");
}

// A routine run by the drawing (here the title routine) asks for another
// window's redraw: it is done once the first redraw has ended.
uint16_t other_window = 0;
int title_calls = 0;
SHORTSTRING asking_title(uint16_t) {
  ++title_calls;
  if (other_window) REDRAWWINDOW(other_window);
  if (other_window) REDRAWWINDOWCLIENT(other_window);
  return "asks";
}

TEST_P(Redraw, ARedrawAskedForDuringARedrawFollowsIt) {
  put_window(1, 20, 20, 79, 69, 1);
  put_window(2, 90, 20, 149, 69, 2);
  put_window(3, 60, 50, 110, 100, 3);  // covers both, so both go through the buffer
  WIN[1].TITLEPROC = asking_title;
  other_window = 2;
  title_calls = 0;
  surface_.scribble(2);
  const Bytes start = surface_.bytes();
  WIN[1].TITLEPROC = nullptr;
  const Painted p = paint_back_to_front(start);
  WIN[1].TITLEPROC = asking_title;
  PresentRecorder shown;
  REDRAWWINDOW(1);
  EXPECT_GE(title_calls, 1);
  EXPECT_FALSE(DESKTOP_BUSY);
  ASSERT_EQ(shown.shown().size(), 3u);
  EXPECT_EQ(shown.shown()[0], (Presented{20, 20, 60, 50})) << "the first window";
  EXPECT_EQ(shown.shown()[1], (Presented{90, 20, 60, 50})) << "then the window asked for";
  const Box c2{90 + WINFRAME, 20 + WINCLIENTTOP, 149 - WINFRAME, 69 - WINFRAME};
  EXPECT_EQ(shown.shown()[2], (Presented{c2.x1, c2.y1, c2.x2 - c2.x1 + 1, c2.y2 - c2.y1 + 1})) << "and its client";
  // Window 2 shows as a redraw of its own would show it.
  for (int y = 20; y <= 69; ++y)
    for (int x = 90; x <= 149; ++x)
      if (p.at(x, y) == 2) {
        ASSERT_EQ(0, std::memcmp(surface_.bytes().data() + offset(x, y), p.bytes.data() + offset(x, y), bpp()))
            << x << ", " << y;
      }
  other_window = 0;
}

// The title routine runs inside the window's drawing, so it sees the clip
// window the drawing has: the drawing rectangle, on the screen or in the buffer.
std::vector<gravlin::TCLIPRECT> clips_seen;
SHORTSTRING clip_telling_title(uint16_t) {
  clips_seen.push_back({gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY});
  return "clip";
}

TEST_P(Redraw, TheDrawingIsClippedToItsRectangle) {
  put_window(1, 20, 20, 79, 69, 1);
  put_window(2, 90, 20, 149, 69, 2);
  put_window(3, 140, 60, 150, 100, 3);  // covers window 2: drawn into the buffer
  WIN[1].TITLEPROC = WIN[2].TITLEPROC = clip_telling_title;
  clips_seen.clear();
  gravlin::SETCLIPWINDOW(0, 0, 100, 119);  // the caller's own clip window
  const int16_t depth = gravlin::CLIPSTACKPOS;
  REDRAWWINDOW(1);
  REDRAWWINDOW(2);
  EXPECT_EQ(gravlin::CLIPSTACKPOS, depth);
  EXPECT_EQ((std::vector<int>{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY}),
            (std::vector<int>{0, 0, 100, 119}));
  gravlin::UNSETCLIPWINDOW();
  ASSERT_EQ(clips_seen.size(), 2u);
  EXPECT_EQ((std::vector<int>{clips_seen[0].MINX, clips_seen[0].MINY, clips_seen[0].MAXX, clips_seen[0].MAXY}),
            (std::vector<int>{20, 20, 79, 69}));
  EXPECT_EQ((std::vector<int>{clips_seen[1].MINX, clips_seen[1].MINY, clips_seen[1].MAXX, clips_seen[1].MAXY}),
            (std::vector<int>{0, 0, 59, 49}));
}

// The desktop scroll bar moves every visible movable window by the change
// of its position and repaints the desktop.
TEST_P(Redraw, ScrollingTheDesktopMovesTheWindows) {
  put_window(1, 20, 20, 79, 69, 1);
  put_window(2, 90, 20, 149, 69, 2, WF_FIXED);
  put_window(3, 30, 30, 50, 50, 3);
  WIN[3].HIDDEN = true;
  DESKTOP_SCROLLING_XOLD = 10, DESKTOP_SCROLLING_X = 4, DESKTOP_SCROLLING_XMAX = 20;
  PresentRecorder shown;
  ANALYZEWINDOWS_UPDATEH(8, 110, 151, 119);
  EXPECT_EQ((std::vector<int>{WIN[1].X1, WIN[1].X2, WIN[2].X1, WIN[3].X1}), (std::vector<int>{26, 85, 90, 30}));
  EXPECT_EQ(DESKTOP_SCROLLING_XOLD, 4);
  ASSERT_EQ(shown.shown().size(), 2u);
  EXPECT_EQ(shown.shown()[0], (Presented{8, 109, 144, 11})) << "the bar, from the row above it";
  EXPECT_EQ(shown.shown()[1], (Presented{8, 10, 144, 100})) << "the desktop repainted";
  shown.clear();
  DESKTOP_SCROLLING_YOLD = DESKTOP_SCROLLING_Y = 3, DESKTOP_SCROLLING_YMAX = 20;
  ANALYZEWINDOWS_UPDATEV(152, 10, 159, 109);
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{151, 10, 9, 100}})) << "unmoved: the bar only";
  EXPECT_EQ(WIN[1].Y1, 20);
  DESKTOP_SCROLLING_XOLD = DESKTOP_SCROLLING_X = DESKTOP_SCROLLING_XMAX = 0;
  DESKTOP_SCROLLING_YOLD = DESKTOP_SCROLLING_Y = DESKTOP_SCROLLING_YMAX = 0;
}

// Dialog style 2: the title row right of the tab shows what lies under the
// window, and the tab is as wide as the title drawn in it (literally, so a
// control byte takes a glyph's room and a tab byte moves nothing).
TEST_P(Redraw, TheTitleRowRightOfTheTabShowsTheDesktop) {
  DIALOGSTYLE = 2;
  put_window(1, 10, 20, 149, 99, 1);
  for (const char* title : {"Tab", "T\x01\x02\x0B", "T\x09\x28x"}) {
    WIN[1].TITLE = title;
    surface_.scribble(12);
    const Bytes start = surface_.bytes();
    REDRAWWINDOW(1);
    ACTIVEFONT = 1;
    const int32_t tab = XFGETTEXTLENGTH(SHORTSTRING(title), LITERALTEXT) + 60;
    ACTIVEFONT = 0;
    EXPECT_EQ(WIN[1].TITLEWIDTH, tab) << title;
    for (int y = 20; y <= 37; ++y)
      for (int x = 10 + tab + 1; x <= 149; ++x)
        ASSERT_EQ(0, std::memcmp(surface_.bytes().data() + offset(x, y), start.data() + offset(x, y), bpp()))
            << title << ": " << x << ", " << y;
  }
  DIALOGSTYLE = 1;
}

// The picture cache: filled by the next redraw after the request, then put
// instead of drawing the window.
TEST_P(Redraw, TheCachedPictureStandsInForTheWindow) {
  put_window(1, 20, 20, 79, 69, 1);
  put_window(2, 60, 50, 110, 100, 2);
  std::vector<uint8_t> block(static_cast<size_t>(gravlin::IMAGESIZE(20, 20, 79, 69)));
  WINDOWBITMAP = block.data();
  WINDOWBITMAPHANDLE = 1;
  STOREWINDOWBITMAP = true;
  surface_.scribble(1);
  REDRAWWINDOW(1);
  EXPECT_FALSE(STOREWINDOWBITMAP);
  const Bytes drawn = surface_.bytes();
  EXPECT_EQ(block, [&] {
    Bytes b = picture(1);
    b.insert(b.begin(), block.begin(), block.begin() + gravlin::IMAGEHEADER);
    return b;
  }()) << "the whole window, covered parts included";

  WINCOLOR = gravlin::PACKRGB(1, 2, 3);  // drawn now, the window would look different
  surface_.scribble(1);
  REDRAWWINDOW(1);
  expect_bytes(drawn, "put from the cache");
}

// The opening animation ends on the same screen as a plain redraw, presents
// the title strip first, one rectangle per slide frame and the window; a
// window off the screen's edge is redrawn without animation.
TEST_P(Redraw, TheOpeningAnimationEndsOnThePlainPicture) {
  put_window(1, 20, 20, 99, 99, 1);
  put_window(2, 80, 10, 120, 40, 2);  // covers part of the title bar
  surface_.scribble(21);
  REDRAWWINDOW(1);
  const Bytes plain = surface_.bytes();
  CFG_WINANIM = true;
  for (int16_t type : {0, 1, 2}) {
    CFG_WINANIMTYPE = type;
    surface_.scribble(21);
    PresentRecorder shown;
    REDRAWWINDOWEX(1);
    expect_bytes(plain, cat("animation ", type));
    const size_t frames = type == 1 ? (80 - 21) / 8 + 2 : type == 2 ? 6 : 1;
    EXPECT_EQ(shown.shown().size(), frames) << "animation " << type;
    EXPECT_EQ(shown.shown().back(), (Presented{20, 20, 80, 80}));
  }
  put_window(3, 130, 90, 200, 140, 3);
  surface_.scribble(22);
  CFG_WINANIM = false;
  REDRAWWINDOW(3);
  const Bytes off_screen = surface_.bytes();
  CFG_WINANIM = true;
  CFG_WINANIMTYPE = 2;
  surface_.scribble(22);
  REDRAWWINDOWEX(3);
  expect_bytes(off_screen, "not wholly on the screen");
  CFG_WINANIM = false;
}

TEST_P(Redraw, ALowWindowSlidesInWithoutFrames) {
  put_window(1, 20, 20, 99, 40, 1, WF_NOFRAME);
  CFG_WINANIM = true;
  CFG_WINANIMTYPE = 1;
  PresentRecorder shown;
  REDRAWWINDOWEX(1);
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{20, 20, 80, 21}, {20, 20, 80, 21}}))
      << "the title strip and the final picture only";
  CFG_WINANIM = false;
}

// The background: the picture tiled from the desktop area's corner, around
// the windows.
TEST_P(Redraw, TheBackgroundPictureIsTiledFromTheDesktopCorner) {
  // A 7 x 5 tile whose pixel (c, r) has red 10c and green 20r.
  std::vector<uint8_t> tile(static_cast<size_t>(gravlin::IMAGESIZE(0, 0, 6, 4)));
  gravlin::INITVIRTUALBUFFER(7, 5);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 7; ++c) gravlin::PUTPIXEL(c, r, gravlin::PACKRGB(10 * c, 20 * r, 0));
  gravlin::GETIMAGE(0, 0, 6, 4, tile.data());
  gravlin::DONEVIRTUALBUFFER();
  BACKGROUNDPIC = tile.data();
  put_window(1, 30, 30, 69, 69, 1);
  surface_.scribble(31);
  const Bytes start = surface_.bytes();
  REDRAWBACKGROUND(20, 20, 79, 79);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool painted = Box{20, 20, 79, 79}.contains(x, y) && !Box{30, 30, 69, 69}.contains(x, y);
      const uint32_t want = painted ? gravlin::PACKRGB(10 * ((x - 8) % 7), 20 * ((y - 10) % 5), 0) : 0;
      if (painted)
        ASSERT_EQ(0, std::memcmp(surface_.bytes().data() + offset(x, y), &want, bpp())) << x << ", " << y;
      else
        ASSERT_EQ(0, std::memcmp(surface_.bytes().data() + offset(x, y), start.data() + offset(x, y), bpp()))
            << x << ", " << y;
    }
}

// The shadow blend over the screen: the map's red channel is the shadow
// colour's transparency; only the clip window is read and written; every
// visible window gets its shadow, hidden and other-workspace windows none.
TEST_P(Redraw, ShadowsBlendTheMapsRedChannel) {
  // 3 x 2 maps; the right one is a 2-wide tile, the bottom one 4 wide.
  auto make_map = [](int w, int h, int base) {
    std::vector<uint8_t> m(static_cast<size_t>(gravlin::IMAGESIZE(0, 0, w - 1, h - 1)));
    gravlin::INITVIRTUALBUFFER(w, h);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) gravlin::PUTPIXEL(c, r, gravlin::PACKRGB(base + 40 * c + 100 * r, 0, 0));
    gravlin::GETIMAGE(0, 0, w - 1, h - 1, m.data());
    gravlin::DONEVIRTUALBUFFER();
    return m;
  };
  auto bl = make_map(3, 2, 0), br = make_map(3, 2, 20), tr = make_map(3, 2, 10), b = make_map(4, 2, 5),
       r = make_map(2, 3, 15);
  SHADOWBL = bl.data(), SHADOWBR = br.data(), SHADOWTR = tr.data(), SHADOWB = b.data(), SHADOWR = r.data();
  SHADOWBLX = 3, SHADOWBX = 4, SHADOWBY = 2, SHADOWTRY = 3, SHADOWRX = 2, SHADOWRY = 3;
  SHADOWCR = 10, SHADOWCG = 20, SHADOWCB = 30;

  put_window(1, 20, 20, 59, 49, 1);
  put_window(2, 80, 20, 119, 49, 2);
  WIN[2].HIDDEN = true;
  put_window(3, 80, 60, 119, 89, 3);
  WIN[3].WORKSPACE = 5;
  surface_.scribble(41);
  const Bytes start = surface_.bytes();

  // The expected picture: each map pixel blended into what the screen shows.
  Bytes want = start;
  auto blend = [&](const std::vector<uint8_t>& map, int x, int y, Box clip) {
    const int mw = gravlin::IMAGEXSIZE(map.data()), mh = gravlin::IMAGEYSIZE(map.data());
    for (int rr = 0; rr < mh; ++rr)
      for (int c = 0; c < mw; ++c) {
        if (!clip.contains(x + c, y + rr)) continue;
        uint32_t s = 0, m = 0;
        std::memcpy(&s, want.data() + offset(x + c, y + rr), bpp());
        std::memcpy(&m, map.data() + gravlin::IMAGEHEADER + (rr * mw + c) * bpp(), bpp());
        uint8_t sr, sg, sb, ar, ag, ab;
        gravlin::UNPACKRGB(s, sr, sg, sb);
        gravlin::UNPACKRGB(m, ar, ag, ab);
        COMPUTEALPHA_PROC(sr, sg, sb, SHADOWCR, SHADOWCG, SHADOWCB, ar, sr, sg, sb);
        const uint32_t v = gravlin::PACKRGB(sr, sg, sb);
        std::memcpy(want.data() + offset(x + c, y + rr), &v, bpp());
      }
  };
  const Box screen{0, 0, W - 1, H - 1};
  blend(bl, 25, 50, screen);
  for (int x = 28; x <= 59; x += 4) blend(b, x, 50, {28, 50, 59, 51});
  blend(br, 60, 50, screen);
  blend(tr, 60, 25, screen);
  for (int y = 28; y <= 49; y += 3) blend(r, 60, y, {60, 28, 61, 49});

  PresentRecorder shown;
  REDRAWWINDOW_SHADOWS(0);
  expect_bytes(want, "shadows of the visible window");
  EXPECT_EQ(shown.shown(), (std::vector<Presented>{{0, 0, 0, 0}}));

  // One window's shadow, inside a clip window that cuts the bottom corners.
  std::memcpy(surface_.pixels(), start.data(), start.size());
  want = start;
  blend(bl, 25, 50, {0, 0, 61, 50});
  for (int x = 28; x <= 59; x += 4) blend(b, x, 50, {28, 50, 59, 50});
  blend(br, 60, 50, {0, 0, 61, 50});
  blend(tr, 60, 25, {0, 0, 61, 50});
  for (int y = 28; y <= 49; y += 3) blend(r, 60, y, {60, 28, 61, 49});
  shown.clear();
  gravlin::SETCLIPWINDOW(0, 0, 61, 50);
  REDRAWWINDOW_SHADOWS(1);
  gravlin::UNSETCLIPWINDOW();
  expect_bytes(want, "one shadow, clipped");
  EXPECT_TRUE(shown.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Depths, Redraw, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

// ------------------------------------------------ background procedures

std::vector<std::string> calls;
void first_proc() { calls.push_back("first"); }
void second_proc() { calls.push_back("second"); }
void leaving_proc() {
  calls.push_back("leaving");
  REMOVEBACKPROC(leaving_proc);
  ADDBACKPROC(second_proc);
}

struct BackProcs : ::testing::Test {
  void TearDown() override {
    while (BACKPROCS > 0) REMOVEBACKPROC(BACKPROC[BACKPROCS - 1]);
    calls.clear();
  }
};

TEST_F(BackProcs, AddedInOrderAndRemovedFromTheEnd) {
  ADDBACKPROC(nullptr);
  EXPECT_EQ(BACKPROCS, 0);
  ADDBACKPROC(first_proc);
  ADDBACKPROC(second_proc);
  ADDBACKPROC(first_proc);
  DESKTOPBACKPROC();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
  REMOVEBACKPROC(first_proc);  // the later one goes
  ASSERT_EQ(BACKPROCS, 2);
  EXPECT_EQ(BACKPROC[0], first_proc);
  EXPECT_EQ(BACKPROC[1], second_proc);
  REMOVEBACKPROC(leaving_proc);  // not in the list
  REMOVEBACKPROC(nullptr);
  EXPECT_EQ(BACKPROCS, 2);
  REMOVEBACKPROC(first_proc);
  REMOVEBACKPROC(second_proc);
  EXPECT_EQ(BACKPROCS, 0);
  EXPECT_EQ(BACKPROC, nullptr) << "freed at no entries";
}

TEST_F(BackProcs, AProcedureMayRemoveItselfAndAddAnother) {
  ADDBACKPROC(leaving_proc);
  ADDBACKPROC(first_proc);
  DESKTOPBACKPROC();
  EXPECT_EQ(calls, (std::vector<std::string>{"leaving", "first"})) << "the list as it stood at the call";
  calls.clear();
  DESKTOPBACKPROC();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace

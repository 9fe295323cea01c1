// The demo headless at every depth on guarded surfaces: each gallery card
// draws inside its client area and leaves the clip stack, the font and the
// look as it found them; the desktop stacks its windows with shadows that
// fall only on what lies below, and a raised window shows whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "os/os.h"
#include "program/demo.h"
#include "tests/support/screen_reference.h"
#include "tests/support/surfaces.h"
#include "theme/theme.h"

namespace {

using namespace testsupport;
using desktop::WIN;

struct Px {
  uint8_t r, g, b;
  bool operator==(const Px&) const = default;
};

struct Drawn {
  int w = 0, h = 0;
  std::vector<Px> px;
  Px at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// A surface of one depth as the demo has it: the theme applied, the fonts
// loaded; everything is given back at the end.
class Screen {
 public:
  Screen(int depth, int w, int h) : depth_(depth), surface_(depth, w, h) {
    adopt(surface_);
    theme::APPLY();
    if (!desktop::CACHETRUETYPEFONT(desktop::SHORTSTRING(MOVRALA_FONT_FILE)))
      ADD_FAILURE() << "cannot load " << MOVRALA_FONT_FILE;
  }
  ~Screen() {
    demo::CLOSEDESKTOP();
    theme::RELEASE();
    desktop::RELEASEFONTCACHE();
    drop_mode();
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Channels widened by repeating their bits, so a full channel reads 255 at every depth.
  Drawn read() const {
    Drawn d{surface_.surface()->w, surface_.surface()->h, {}};
    d.px.reserve(static_cast<size_t>(d.w) * d.h);
    for (int y = 0; y < d.h; ++y)
      for (int x = 0; x < d.w; ++x) {
        const Rgb c = unpack_wide(depth_, gravlin::GETPIXEL(x, y));
        d.px.push_back({c.r, c.g, c.b});
      }
    return d;
  }

 private:
  int depth_;
  GuardedSurface surface_;
};

void expect_state_given_back(const std::string& what) {
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0) << what << ": every clip window is undone";
  EXPECT_EQ(gravlin::MINX, 0) << what;
  EXPECT_EQ(gravlin::MINY, 0) << what;
  EXPECT_EQ(gravlin::MAXX, gravlin::GETMAXX) << what;
  EXPECT_EQ(gravlin::MAXY, gravlin::GETMAXY) << what;
  EXPECT_EQ(desktop::ACTIVEFONT, 0) << what;
  EXPECT_EQ(theme::CURRENTLOOK(), theme::TLOOK::SKINNED) << what << ": the plain samples give the look back";
}

// ------------------------------------------------------------------ cards

constexpr int MARGIN = 24;

// Every card drawn alone into a client area of its window's size on a
// surface filled with one colour; what lies around the area must stay so.
std::map<std::string, Drawn> draw_cards(int depth) {
  std::map<std::string, Drawn> cards;
  for (const demo::TCARD& c : demo::GALLERYCARDS()) {
    Screen s(depth, c.WIDTH + 2 * MARGIN, c.HEIGHT + 2 * MARGIN);
    // The client area of the card's window in the theme's frame.
    const int x2 = MARGIN + c.WIDTH - 2 * desktop::WINFRAME - desktop::WINSIZELEFT - desktop::WINSIZERIGHT - 1;
    const int y2 = MARGIN + c.HEIGHT - desktop::WINCLIENTTOP - desktop::WINFRAME - desktop::WINSIZETOP -
                   desktop::WINSIZEBOTTOM - 1;
    gravlin::DRAWBAR(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, desktop::WINCOLOR);
    c.DRAW(MARGIN, MARGIN, x2, y2);
    expect_state_given_back(c.TITLE);
    Drawn d = s.read();
    const Px face = d.at(0, 0);
    int outside = 0, inside = 0;
    for (int y = 0; y < d.h; ++y)
      for (int x = 0; x < d.w; ++x) {
        const bool in = x >= MARGIN && x <= x2 && y >= MARGIN && y <= y2;
        (in ? inside : outside) += !(d.at(x, y) == face);
      }
    EXPECT_EQ(outside, 0) << c.TITLE << " at " << depth << " bits draws outside its client area";
    EXPECT_GT(inside, 200) << c.TITLE << " at " << depth << " bits draws next to nothing";
    cards.emplace(c.TITLE, std::move(d));
  }
  return cards;
}

const std::map<std::string, Drawn>& cards(int depth) {
  static std::map<int, std::map<std::string, Drawn>> drawn;
  auto it = drawn.find(depth);
  if (it == drawn.end()) it = drawn.emplace(depth, draw_cards(depth)).first;
  return it->second;
}

class CardsAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(CardsAtDepth, DrawInsideTheirClientAreaAndGiveEverythingBack) {
  EXPECT_EQ(cards(GetParam()).size(), demo::GALLERYCARDS().size());
}

INSTANTIATE_TEST_SUITE_P(Depths, CardsAtDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

// 16 bits keeps the top 5, 6 and 5 bits of what 32 bits shows. Unpacked, the
// 16-bit cards are the 32-bit ones within two 5-bit steps nearly everywhere
// and within four at worst: each shading pass at 16 bits unpacks by dropping
// the low bits, adds light and packs again, so stacked passes (bevels over
// faces, grooves over knobs) end up to a step lower each.
TEST(Cards, LookTheSameAt16And32Bits) {
  constexpr int STEP = 8;
  int beyond = 0, area = 0;
  for (const auto& [title, a] : cards(16)) {
    const Drawn& b = cards(32).at(title);
    int worst = 0, wx = 0, wy = 0;
    for (int y = 0; y < a.h; ++y)
      for (int x = 0; x < a.w; ++x) {
        const Px p = a.at(x, y), q = b.at(x, y);
        const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        if (d > worst) worst = d, wx = x, wy = y;
        beyond += d > 2 * STEP;
      }
    area += a.w * a.h;
    EXPECT_LE(worst, 4 * STEP) << title << ": worst difference at (" << wx << ", " << wy << ")";
  }
  EXPECT_LT(beyond, area / 1000) << "pixels more than two steps apart";
}

// At 8 and 15 bits the ramps are dithered: neighbouring rows of one ramp
// column differ somewhere; at 16 and 32 bits a column of a ramp is one colour.
TEST(Cards, RampsAreDitheredAt8And15BitsOnly) {
  for (int depth : {8, 15, 16, 32}) {
    const Drawn& d = cards(depth).at("Ramps");
    int changes = 0;
    // The right half holds the ramps' middle part; the first ramp's rows.
    for (int x = d.w / 2; x < d.w - MARGIN - 20; ++x)
      for (int y = MARGIN + 8; y < MARGIN + 16; ++y) changes += !(d.at(x, y) == d.at(x, y + 1));
    if (depth == 8 || depth == 15) {
      EXPECT_GT(changes, 20) << depth << " bits";
    } else {
      EXPECT_EQ(changes, 0) << depth << " bits";
    }
  }
}

// ---------------------------------------------------------------- desktop

struct Rect {
  int x1, y1, x2, y2;
};
Rect rect_of(uint16_t h) { return {WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2}; }
bool overlap(const Rect& a, const Rect& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

std::vector<uint16_t> open_windows() {
  std::vector<uint16_t> v;
  for (uint16_t h = 1; h <= desktop::MAXWINDOWS; ++h)
    if (WIN[h].USED) v.push_back(h);
  return v;
}

bool is_panel(uint16_t h) { return (WIN[h].FLAGS & desktop::WF_PANEL) != 0; }

// The panels (drawn over every normal window) that cover (x, y).
bool under_panel(int x, int y) {
  for (uint16_t h : open_windows())
    if (is_panel(h) && x >= WIN[h].X1 && x <= WIN[h].X2 && y >= WIN[h].Y1 && y <= WIN[h].Y2) return true;
  return false;
}

class DesktopAtDepth : public ::testing::TestWithParam<int> {};

TEST_P(DesktopAtDepth, OverlappingWindowsAndAPanelPaintInsideTheScreen) {
  Screen s(GetParam(), demo::DEFAULTWIDTH, demo::DEFAULTHEIGHT);
  demo::OPENDESKTOP();
  demo::PAINTDESKTOP(false);
  expect_state_given_back("the desktop");
  const Drawn d = s.read();

  const auto windows = open_windows();
  int normal = 0, panels = 0, overlapping = 0, hanging = 0;
  for (uint16_t h : windows) {
    const Rect r = rect_of(h);
    (is_panel(h) ? panels : normal) += 1;
    hanging += r.x1 < 0 || r.y1 < 0 || r.x2 >= d.w || r.y2 >= d.h;
    overlapping += std::any_of(windows.begin(), windows.end(), [&](uint16_t o) { return o != h && overlap(r, rect_of(o)); });
  }
  EXPECT_GE(normal, 8);
  EXPECT_GE(panels, 1);
  EXPECT_GE(overlapping, 8);
  EXPECT_GE(hanging, 2);

  // The top window's inside is drawn on.
  const uint16_t top = desktop::FINDTOPWINDOW();
  ASSERT_NE(top, 0);
  int coloured = 0;
  for (int y = std::max(0, WIN[top].Y1 + 24); y <= std::min(d.h - 1, WIN[top].Y2 - 4); ++y)
    for (int x = std::max(0, WIN[top].X1 + 4); x <= std::min(d.w - 1, WIN[top].X2 - 4); ++x)
      coloured += !(d.at(x, y) == d.at(WIN[top].X1 + 8, WIN[top].Y1 + 30));
  EXPECT_GT(coloured, 200) << "the top window's inside is drawn";
}

INSTANTIATE_TEST_SUITE_P(Depths, DesktopAtDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

// A normal window's shadow darkens the desktop beside it, and never lies on
// a window above it: after a raise the window's pixels are what its own
// drawing makes, wherever no panel covers it.
TEST(Desktop, ARaisedWindowShowsWholeWithItsShadowBelowIt) {
  for (int depth : {16, 32}) {
    Screen s(depth, demo::DEFAULTWIDTH, demo::DEFAULTHEIGHT);
    demo::OPENDESKTOP();
    demo::PAINTDESKTOP(false);
    demo::REPORTPROC = [](const std::string&) {};
    for (const char* title : {"List box", "Textures", "Frames and borders"}) {
      const uint16_t h = demo::WINDOWNAMED(title);
      ASSERT_NE(h, 0) << title;
      ASSERT_NE(desktop::FINDTOPWINDOW(), h) << title << " starts below others";
      EXPECT_TRUE(demo::RAISEWINDOW(h)) << title;
      EXPECT_EQ(desktop::FINDTOPWINDOW(), h);
      EXPECT_EQ(desktop::ACTIVEWINDOW, h);
      EXPECT_FALSE(demo::RAISEWINDOW(h)) << "a window on top stays";
      expect_state_given_back(title);
      const Drawn painted = s.read();

      const Rect r = rect_of(h);
      desktop::REDRAWWINDOWHANDLE(h, r.x1, r.y1, r.x2, r.y2);  // the window alone, over everything
      const Drawn alone = s.read();
      int differ = 0, compared = 0;
      for (int y = std::max(0, r.y1); y <= std::min(painted.h - 1, r.y2); ++y)
        for (int x = std::max(0, r.x1); x <= std::min(painted.w - 1, r.x2); ++x)
          if (!under_panel(x, y)) ++compared, differ += !(painted.at(x, y) == alone.at(x, y));
      EXPECT_GT(compared, 1000) << title;
      EXPECT_EQ(differ, 0) << title << " at " << depth << " bits: pixels of the raised window not its own";

      // Beside the bottom right corner, over whatever was there, the shadow.
      demo::PAINTDESKTOP(false);
      const Drawn shadowed = s.read();
      const int sx = r.x2 + 2, sy = (r.y1 + r.y2) / 2;
      if (sx < shadowed.w && !under_panel(sx, sy)) {
        desktop::REDRAWWINDOWS_PART(r.x2 + 1, r.y1, std::min(r.x2 + 8, shadowed.w - 1), r.y2);
        const Drawn bare = s.read();
        const Px a = shadowed.at(sx, sy), b = bare.at(sx, sy);
        EXPECT_LT(a.r + a.g + a.b, b.r + b.g + b.b) << title << ": its shadow darkens what lies beside it";
      }
    }
    demo::REPORTPROC = nullptr;
  }
}

// The pointer at (x, y) and a new press there, as the demo's loop hands it on.
void press(int x, int y) {
  os::MOUSEX = x;
  os::MOUSEY = y;
  demo::PRESSAT(x, y);
}

// Presses raise the window under the pointer, or the window of a row of the
// window list, and the dialog engine runs the window pressed: each raise and
// each changed value is told once.
TEST(Desktop, PressesRaiseAndRunTheWindowUnderThePointer) {
  Screen s(16, demo::DEFAULTWIDTH, demo::DEFAULTHEIGHT);
  demo::OPENDESKTOP();
  demo::PAINTDESKTOP(false);
  static std::vector<std::string> told;
  told.clear();
  demo::REPORTPROC = [](const std::string& line) { told.push_back(line); };

  // The form starts on top: its second tab, then a check box on that page.
  const uint16_t form = demo::WINDOWNAMED("Form");
  ASSERT_EQ(desktop::FINDTOPWINDOW(), form);
  int cx1, cy1, cx2, cy2;
  desktop::CLIENTRECT(form, WIN[form].X1, WIN[form].Y1, WIN[form].X2, WIN[form].Y2, cx1, cy1, cx2, cy2);
  desktop::ACTIVEFONT = 0;
  const int second_tab = cx1 + 2 + desktop::XFGETTEXTLENGTH(desktop::SHORTSTRING("Person")) + 10;
  press(second_tab + 8, cy1 + 8);
  press(cx1 + 14, cy1 + 36);  // "Send the newsletter"
  press(cx1 + 14, cy1 + 36);

  const uint16_t list = demo::WINDOWNAMED("Windows");
  ASSERT_NE(list, 0);
  ASSERT_TRUE(is_panel(list));
  const uint16_t edits = demo::WINDOWNAMED("Edit boxes and meters");
  // A point of that window that no other window covers.
  int px = -1, py = -1;
  for (int y = WIN[edits].Y1 + 4; y < WIN[edits].Y2 && px < 0; ++y)
    for (int x = WIN[edits].X1 + 4; x < WIN[edits].X2 && px < 0; ++x)
      if (x >= 0 && y >= 0 && desktop::WINDOWINSIDE(x, y) == edits) px = x, py = y;
  ASSERT_GE(px, 0);
  press(px, py);
  EXPECT_EQ(desktop::FINDTOPWINDOW(), edits);
  press(px + 1, py);  // on top already: nothing more
  // The window list: its rows are the windows by title, from the top of its client area.
  desktop::CLIENTRECT(list, WIN[list].X1, WIN[list].Y1, WIN[list].X2, WIN[list].Y2, cx1, cy1, cx2, cy2);
  const uint16_t first = demo::WINDOWNAMED("Textures");  // the bottom window, listed first
  press(cx1 + 30, cy1 + 10);
  EXPECT_EQ(desktop::FINDTOPWINDOW(), first);
  press(cx1 + 30, cy1 + 4);  // between the top edge and the first row: nothing
  EXPECT_EQ(desktop::FINDTOPWINDOW(), first);
  press(-5, -5);
  EXPECT_EQ(told, (std::vector<std::string>{"Form.Page: 2", "Form.Newsletter: on", "Form.Newsletter: off",
                                            "raised: Edit boxes and meters", "raised: Textures"}));
  expect_state_given_back("after the presses");
  demo::REPORTPROC = nullptr;
}

// A screen smaller than the layout shows part of the desktop; the guard
// pages around the surface catch any write beyond it.
TEST(Desktop, PaintsInsideASmallScreen) {
  for (int depth : {8, 24}) {
    Screen s(depth, 640, 300);
    demo::OPENDESKTOP();
    demo::PAINTDESKTOP(false);
    expect_state_given_back("a small screen");
    EXPECT_NE(desktop::FINDTOPWINDOW(), 0);
  }
}

}  // namespace

namespace {

TEST(DemoOptions, ReadsSizeAndScreenshotAndRefusesTheRest) {
  const struct {
    std::vector<const char*> args;
    bool ok;
    int w, h;
    const char* screenshot;
  } cases[] = {
      {{}, true, 1024, 768, ""},
      {{"--size", "800x600"}, true, 800, 600, ""},
      {{"--screenshot", "a.bmp", "--size", "1x16384"}, true, 1, 16384, "a.bmp"},
      {{"--readme", "notes.txt"}, true, 1024, 768, ""},
      {{"--readme"}, false, 0, 0, ""},
      {{"--readme", ""}, false, 0, 0, ""},
      {{"--size", "800"}, false, 0, 0, ""},
      {{"--size", "800x"}, false, 0, 0, ""},
      {{"--size", "0x600"}, false, 0, 0, ""},
      {{"--size", "16385x600"}, false, 0, 0, ""},
      {{"--size", "-8x600"}, false, 0, 0, ""},
      {{"--size", "8x6x4"}, false, 0, 0, ""},
      {{"--size"}, false, 0, 0, ""},
      {{"--screenshot"}, false, 0, 0, ""},
      {{"--screenshot", ""}, false, 0, 0, ""},
      {{"--colour", "blue"}, false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"demo"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    demo::TOPTIONS o;
    std::string error;
    const bool ok = demo::PARSEARGUMENTS(static_cast<int>(argv.size()), argv.data(), o, error);
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(ok, c.ok) << shown;
    if (ok && c.ok) {
      EXPECT_EQ(o.WIDTH, c.w) << shown;
      EXPECT_EQ(o.HEIGHT, c.h) << shown;
      EXPECT_EQ(o.SCREENSHOT, c.screenshot) << shown;
    } else if (!ok) {
      EXPECT_NE(error.find("usage"), std::string::npos) << "the reason comes with the usage: " << shown << error;
    }
  }
}

}  // namespace

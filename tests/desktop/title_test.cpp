// The window title bar: where its parts land, told by the bounding boxes of
// what changed between two drawings or of one colour's pixels, and that no
// rectangle makes it write outside the drawing target.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/kit/kit.h"
#include "gravlin/gravlin.h"
#include "tests/desktop/font_image.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;
using desktop::SHORTSTRING;
using Bytes = std::vector<uint8_t>;

// Equality compares all four members, so NOTHING matches a box to which no point was added, and
// not just any box with x2 < x1. Emptiness is judged by x alone.
struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;  // inclusive; x2 < x1 is empty
  bool empty() const { return x2 < x1; }
  void add(int x, int y) {
    // The first point replaces the empty value outright. Taking the minimum with the initial 0
    // instead would pin the box to the origin: adding (5, 7) would give (0, 0)-(5, 7).
    if (empty()) {
      *this = {x, y, x, y};
      return;
    }
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
  bool operator==(const Box&) const = default;
  // GoogleTest prints boxes through this operator when an expectation fails.
  friend std::ostream& operator<<(std::ostream& o, const Box& b) {
    if (b.empty()) return o << "(nothing)";
    return o << "(" << b.x1 << ", " << b.y1 << ")-(" << b.x2 << ", " << b.y2 << ")";
  }
};
const Box NOTHING{};

// Font 1 only: every glyph used is one column of full coverage and advance
// 1, so a title of n characters covers exactly n columns (or rows).
Bytes title_font() {
  // The other fonts stay without glyphs. The glyph has two rows of coverage, which is why the
  // expected text boxes below are two rows high.
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  for (const int code : {'W', '.'}) fonts[1].glyphs[code] = {1, 2, 1, 0, 0, {255, 255}};
  return fontimage::build(fonts);
}

// An image block of one colour in the current format.
Bytes image_block(int w, int h, uint32_t colour) {
  // The pixel size is read at the time of the call, so a block has to be built after the surface
  // it is drawn on has been adopted.
  const int bpp = gravlin::BYTESPERPIXEL;
  Bytes b(gravlin::IMAGEHEADER + static_cast<size_t>(w) * h * bpp);
  // The header starts with the width and then the height, four bytes each. Pixels follow at
  // IMAGEHEADER, row after row without padding.
  std::memcpy(b.data(), &w, 4);
  std::memcpy(b.data() + 4, &h, 4);
  for (int i = 0; i < w * h; ++i) std::memcpy(b.data() + gravlin::IMAGEHEADER + i * bpp, &colour, bpp);
  return b;
}

// n must not be negative, since the cast to size_t would turn it into a huge length.
SHORTSTRING ws(int n) { return SHORTSTRING(std::string(static_cast<size_t>(n), 'W')); }

// Every toolkit setting a test changes is put back afterwards.
class Kept {
 public:
  // Captures the variable by reference and its present value by copy, so call it before the first
  // change, and only for variables that outlive this object. For an image pointer the pointer is
  // kept, not the pixels behind it.
  template <class T>
  void keep(T& v) {
    undo_.push_back([&v, old = v] { v = old; });
  }
  // For plain memory such as an array, which cannot be restored by one assignment as keep does.
  // The bytes are copied back with memcpy, so the contents must be trivially copyable.
  void keep_bytes(void* p, size_t n) {
    auto* b = static_cast<uint8_t*>(p);
    undo_.push_back([b, old = Bytes(b, b + n)] { std::memcpy(b, old.data(), old.size()); });
  }
  ~Kept() {
    // Runs backwards so that a variable kept twice ends with the value it had first.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  }

 private:
  std::vector<std::function<void()>> undo_;
};

// The window record the tests fill in and pass. Handle 0, the default of draw, stands for a bar
// without a record.
constexpr uint16_t HANDLE = 5;

// Must run before a fixture assigns any setting. A test that changes a toolkit setting not listed
// here has to add it, or the value leaks into the tests that run later in the same process.
void keep_title_settings(Kept& k) {
  using namespace desktop;
  // The settings are grouped by type because a braced list in a range-based for needs one pointer
  // type throughout.
  for (uint32_t* c : {&WINCOLOR, &BUTCOLOR, &TEXTCOLOR, &WINTITLECOLOR, &WINTITLEBACK}) k.keep(*c);
  for (int16_t* l : {&WINTITLELIGHT, &HILIGHT, &WINHILIGHT, &WINMEDLIGHT, &WINLOLIGHT, &WINHILIGHT2, &WINMEDLIGHT2,
                     &WINLOLIGHT2})
    k.keep(*l);
  for (int32_t* v : {&WINTITLEPOS, &DIALOGSTYLE, &WINSIZERIGHT, &WINSIZEBOTTOM, &WMAXX1, &WMAXY1, &WMAXX2, &WMAXY2,
                     &BACKX1, &BACKY1, &BACKX2, &BACKY2, &WINCLOSE_X1, &WINCLOSE_Y1, &WINMAX_X1, &WINMAX_Y1,
                     &WINMIN_X1, &WINMIN_Y1, &WINTITLELEFT, &WINTITLERIGHT, &WINTITLETOOLLEFT, &WINTITLETOOLRIGHT,
                     &ACTIVEFONT})
    k.keep(*v);
  for (bool* b : {&WINTITLECENTER, &WINTITLEBACKUSE, &WINCLOSEBUTTON, &WINMINBUTTON, &WINMAXBUTTON}) k.keep(*b);
  for (uint8_t* r : {&RAMPR1, &RAMPG1, &RAMPB1}) k.keep(*r);
  for (TIMAGE* i : {&WINTEXTURE, &WINTITLESKIN, &WINTITLEDIMSKIN, &WINTITLETOOLSKIN, &WINTITLETOOLDIMSKIN,
                    &WINLEFTSKIN, &WINRIGHTSKIN, &WINTOPSKIN, &WINBOTTOMSKIN, &WINBOTTOM2SKIN, &CLOSESKIN, &MAXSKIN,
                    &MINSKIN, &DTIPSKIN, &WINDOWICON1, &WINDOWICON2})
    k.keep(*i);
  for (uint32_t* t : {&CLOSESKINTRANSP, &MAXSKINTRANSP, &MINSKINTRANSP, &DTIPSKINTRANSP}) k.keep(*t);
  // The ramp table is saved as bytes because the fixture's DRAWRAMPCACHE calls refill it.
  k.keep_bytes(desktop::RAMP, sizeof desktop::RAMP);
  // Just this one record is put back, so tests should leave the other entries of WIN alone.
  k.keep(desktop::WIN[HANDLE]);
}

// Geometry at one depth: the title bar's arithmetic does not depend on it.
class TitleBar : public ::testing::Test {
 protected:
  static constexpr int W = 200, H = 150;
  // The usual window is 160 x 100 pixels, with 20 columns of screen free on either side, 10 rows
  // above and 40 below, so that drawing past an edge would show up in the picture.
  static constexpr int X1 = 20, Y1 = 10, X2 = 179, Y2 = 109;

  TitleBar() : surface_(32, W, H) {}
  void SetUp() override {
    // The surface comes first because colours and image blocks are made for the current format,
    // and the settings are saved next, before anything below overwrites them.
    adopt(surface_);
    keep_title_settings(kept_);
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(font_.data())));
    using namespace desktop;
    // The colours differ from one another because the tests find a part by searching for its
    // colour. A new part needs a colour of its own, or the boxes of two parts merge.
    WINCOLOR = gravlin::PACKRGB(100, 100, 100);
    BUTCOLOR = gravlin::PACKRGB(80, 80, 80);
    TEXTCOLOR = gravlin::PACKRGB(255, 0, 0);
    WINTITLECOLOR = gravlin::PACKRGB(255, 255, 255);
    WINTITLEBACK = gravlin::PACKRGB(255, 255, 0);
    // panel() packs these same three values, and ramp1() and ramp2() those of the two calls below.
    // Change them together.
    RAMPR1 = 200, RAMPG1 = 0, RAMPB1 = 200;
    DRAWRAMPCACHE(1, 0, 0, 200, 0, 0, 200);  // one colour each, so a fill is found by its colour
    DRAWRAMPCACHE(2, 0, 200, 0, 0, 200, 0);
    WINTITLEPOS = 0;
    DIALOGSTYLE = 1;
    // An empty record, so that a test has to switch on a help page, title image or title width
    // itself.
    WIN[HANDLE] = TWINRECORD{};
  }
  // Runs before the members are destroyed, so the cached font is released while font_ still
  // exists.
  void TearDown() override { desktop::RELEASEFONTCACHE(); }

  uint32_t ramp1() const { return gravlin::PACKRGB(0, 0, 200); }
  uint32_t ramp2() const { return gravlin::PACKRGB(0, 200, 0); }
  uint32_t panel() const { return gravlin::PACKRGB(200, 0, 200); }
  // A grey that no part of the window is given, so a pixel still in this colour was left
  // untouched.
  uint32_t screen() const { return gravlin::PACKRGB(7, 7, 7); }

  // The picture of one title bar over a fresh screen.
  std::vector<uint32_t> draw(const SHORTSTRING& title, uint32_t flags, uint16_t h = 0, uint8_t icon = 0,
                             bool active = true, int x1 = X1, int y1 = Y1, int x2 = X2, int y2 = Y2) {
    // Repainting everything makes each picture independent of the one before, which the
    // comparisons in changed() need.
    gravlin::DRAWBAR(0, 0, W - 1, H - 1, screen());
    // Starts from a font other than 0, so that the check after the call shows the routine itself
    // selected font 0 and did not merely find it selected.
    desktop::ACTIVEFONT = 3;
    desktop::DRAWWINDOWTITLE(x1, y1, x2, y2, title, active, flags, h, icon);
    EXPECT_EQ(desktop::ACTIVEFONT, 0) << "font 0 is left selected";
    // Stored row by row, the pixel (x, y) at y * W + x. The helpers below use the same index.
    std::vector<uint32_t> p(W * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) p[y * W + x] = surface_.pixel(x, y);
    return p;
  }
  // Isolates what one flag or argument adds: draw twice with a single difference and compare. Both
  // pictures must come from draw(), as their size is not checked.
  static Box changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Box box;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (a[y * W + x] != b[y * W + x]) box.add(x, y);
    return box;
  }
  // The area must lie on the screen, because the index is not checked. Narrowing it tells apart
  // parts that share a colour, such as the signs of two buttons.
  static Box coloured(const std::vector<uint32_t>& p, uint32_t colour, Box within = {0, 0, W - 1, H - 1}) {
    Box box;
    for (int y = within.y1; y <= within.y2; ++y)
      for (int x = within.x1; x <= within.x2; ++x)
        if (p[y * W + x] == colour) box.add(x, y);
    return box;
  }
  // Where the title's own pixels are: nothing else is in the title colour.
  Box text(const SHORTSTRING& title, uint32_t flags, uint16_t h = 0, uint8_t icon = 0, int x2 = X2) {
    // The search relies on the title colour set in SetUp staying unlike every other colour in the
    // picture.
    return coloured(draw(title, flags, h, icon, true, X1, Y1, x2, Y2), desktop::WINTITLECOLOR);
  }
  uint32_t at(const std::vector<uint32_t>& p, int x, int y) const { return p[y * W + x]; }

  // Members are destroyed in reverse order, so kept_ puts the settings back while the surface
  // still exists.
  GuardedSurface surface_;
  Kept kept_;
  Bytes font_ = title_font();
};

TEST_F(TitleBar, ButtonsStandFromTheRightThirteenPixelsApart) {
  using namespace desktop;
  // The help page is what the last step's button depends on, together with passing the handle.
  WIN[HANDLE].HELPPAGE = "index";
  struct Step {
    uint32_t flags;
    uint16_t h;
    Box added;  // what the step adds to the previous bar
  };
  // A button is 12 pixels wide and the places are 13 apart, so one column stays free: the first
  // covers columns 163 to 174, the second 150 to 161.
  const Step steps[] = {{WF_CLOSE, 0, {X2 - 16, Y1 + 5, X2 - 5, Y1 + 16}},
                        {WF_CLOSE | WF_MAXIMIZE, 0, {X2 - 29, Y1 + 5, X2 - 18, Y1 + 16}},
                        {WF_CLOSE | WF_MAXIMIZE | WF_MINIMIZE, 0, {X2 - 42, Y1 + 5, X2 - 31, Y1 + 16}},
                        {WF_CLOSE | WF_MAXIMIZE | WF_MINIMIZE, HANDLE, {X2 - 55, Y1 + 5, X2 - 44, Y1 + 16}}};
  auto previous = draw("", 0);
  // Each bar is compared with the one before it, not with the bare bar, so the box holds the new
  // button alone and also shows that the earlier ones did not move.
  for (const Step& s : steps) {
    const auto now = draw("", s.flags, s.h);
    EXPECT_EQ(changed(previous, now), s.added) << "flags " << s.flags << " handle " << s.h;
    previous = now;
  }
  // A lone button takes the first place, whichever it is.
  for (const uint32_t only : {WF_MINIMIZE, WF_MAXIMIZE})
    EXPECT_EQ(changed(draw("", 0), draw("", only)), (Box{X2 - 16, Y1 + 5, X2 - 5, Y1 + 16}));
  // The help button, too, moves to the first place when no other button is there.
  EXPECT_EQ(changed(draw("", 0), draw("", 0, HANDLE)), (Box{X2 - 16, Y1 + 5, X2 - 5, Y1 + 16}));
}

TEST_F(TitleBar, TheTextSpanEndsFourColumnsLeftOfTheLastButton) {
  using namespace desktop;
  WIN[HANDLE].HELPPAGE = "index";
  // The last button's left column less 4 (the step to the next place, then 2).
  EXPECT_EQ(text(ws(200), WF_CLOSE | WF_MAXIMIZE | WF_MINIMIZE, HANDLE), (Box{X1 + 8, Y1 + 15, X2 - 59, Y1 + 16}));
  // One button starts at X2 - 16, and 4 less gives X2 - 20, column 159. With the four buttons
  // above, X2 - 55 gives X2 - 59.
  EXPECT_EQ(text(ws(200), WF_CLOSE), (Box{X1 + 8, Y1 + 15, X2 - 20, Y1 + 16}));
  // Without buttons the span runs from column 28 to 172, which is 145 columns, so 200 characters
  // overfill it in all three checks.
  EXPECT_EQ(text(ws(200), 0), (Box{X1 + 8, Y1 + 15, X2 - 7, Y1 + 16}));
}

TEST_F(TitleBar, ALongTitleIsCutToTheSpan) {
  const int x2 = X1 + 114;  // span X1 + 8 .. X2 - 7: 100 pixels
  // Of 130 characters 100 fit, in columns 28 to 127. The 50 of the next check fit whole and end at
  // column 77.
  EXPECT_EQ(text(ws(130), 0, 0, 0, x2), (Box{X1 + 8, Y1 + 15, X1 + 107, Y1 + 16}));
  EXPECT_EQ(text(ws(50), 0, 0, 0, x2), (Box{X1 + 8, Y1 + 15, X1 + 57, Y1 + 16}));
  // A positive title position moves the text down by that many rows: from Y1 + 15 to Y1 + 18.
  desktop::WINTITLEPOS = 3;
  EXPECT_EQ(text(ws(50), 0, 0, 0, x2), (Box{X1 + 8, Y1 + 18, X1 + 57, Y1 + 19}));
}

// Rows of the 6 x 6 cell at (XR - 8, Y1 + 8) of the first button.
const char* const kMaximizeSign[6] = {"######", "######", "#....#", "#....#", "#....#", "######"};
const char* const kRestoreSign[6] = {"..####", "..#..#", "####.#", "#.####", "#..#..", "####.."};

TEST_F(TitleBar, AMaximizedWindowShowsTheRestoreSign) {
  using namespace desktop;
  WMAXX1 = 30, WMAXY1 = 5, WMAXX2 = 189, WMAXY2 = 120;
  // This rectangle measures 160 x 110. The second case below has that size but starts at (0, 0),
  // and still counts as maximized.
  BACKX1 = 10, BACKY1 = 20, BACKX2 = 169, BACKY2 = 129;
  struct Case {
    Box window;
    const char* const* sign;
  };
  // The third case misses the first rectangle by a single row. The fourth is 160 x 100, as wide as
  // the second rectangle but 10 rows lower in height, so both keep the maximize sign.
  const Case cases[] = {{{30, 5, 189, 120}, kRestoreSign},
                        {{0, 0, 159, 109}, kRestoreSign},
                        {{30, 5, 189, 119}, kMaximizeSign},
                        {{X1, Y1, X2, Y2}, kMaximizeSign}};
  for (const Case& c : cases) {
    const auto p = draw("", WF_MAXIMIZE, 0, 0, true, c.window.x1, c.window.y1, c.window.x2, c.window.y2);
    // The button covers x2 - 16 to x2 - 5 and the sign starts three pixels inside it, at x2 - 13,
    // with its top three rows below the button's.
    const int left = c.window.x2 - 5 - 8, top = c.window.y1 + 8;
    std::string got, want;
    // Both strings hold the 10 x 10 neighbourhood row by row, so a stray pixel in the margin fails
    // the comparison as surely as a wrong one in the sign.
    for (int r = -2; r < 8; ++r)  // a margin around the cell: nothing else in text colour
      for (int k = -2; k < 8; ++k) {
        got += at(p, left + k, top + r) == TEXTCOLOR ? '#' : '.';
        want += r >= 0 && r < 6 && k >= 0 && k < 6 ? c.sign[r][k] : '.';
      }
    EXPECT_EQ(got, want) << c.window;
  }
}

TEST_F(TitleBar, ACollapsedPanelStacksItsButtonsUpwardsAndTitlesDownwards) {
  using namespace desktop;
  // A strip 22 columns wide and 131 rows high, which leaves exactly 12 columns between x1 + 5 and
  // x2 - 5 for a button.
  const int x1 = 20, y1 = 10, x2 = 41, y2 = 140;
  const uint32_t collapsed = WF_PANEL | WF_COLLAPSEDTITLE;
  const auto bare = draw("", collapsed, 0, 0, true, x1, y1, x2, y2);
  const auto buttons = draw("", collapsed | WF_CLOSE | WF_MINIMIZE, 0, 0, true, x1, y1, x2, y2);
  // Two buttons of 12 rows with one row between them make 25 rows, 111 to 135. The close button is
  // the lower one, at 124 to 135.
  EXPECT_EQ(changed(bare, buttons), (Box{x1 + 5, y2 - 29, x2 - 5, y2 - 5}));
  EXPECT_EQ(coloured(buttons, TEXTCOLOR, {0, y2 - 16, W - 1, y2 - 5}), (Box{x1 + 8, y2 - 13, x2 - 8, y2 - 8}))
      << "the cross of the close button";
  EXPECT_EQ(coloured(buttons, TEXTCOLOR, {0, y2 - 29, W - 1, y2 - 18}), (Box{x1 + 9, y2 - 26, x1 + 11, y2 - 21}))
      << "the triangle of the minimize button";
  // The title is found as a difference from the same bar without text, so the buttons drop out of
  // the box.
  const Box title = changed(buttons, draw(ws(200), collapsed | WF_CLOSE | WF_MINIMIZE, 0, 0, true, x1, y1, x2, y2));
  EXPECT_EQ(title.y1, y1 + 8);
  // The upper button starts at row 111 and the text ends at 109, leaving row 110 clear.
  EXPECT_EQ(title.y2, y2 - 31) << "cut to end above the buttons";
  EXPECT_LE(title.x2, x2 - 3);
  // A bounding box ignores what lies over the fill, so the buttons need not be taken away first.
  EXPECT_EQ(coloured(buttons, panel()), (Box{x1 + 4, y1 + 4, x2 - 4, y2 - 4}))
      << "the panel's fill runs down the whole strip";
}

TEST_F(TitleBar, TheTitleStripFillFollowsTheTitleLight) {
  using namespace desktop;
  struct Fill {
    int16_t light;
    uint32_t flags;
    bool active;
    uint32_t colour;
    Box where;
  };
  // With a light of 15 an engraved line takes the outermost pixel on each side, so the fill starts
  // 4 in. With 0 there is no line and the fill grows to 3 in. With -15 there is no fill. The panel
  // colour appears whether the bar is active or not, and on a collapsed bar it reaches down to Y2
  // - 3.
  const Fill fills[] = {
      {15, 0, true, ramp1(), {X1 + 4, Y1 + 4, X2 - 4, Y1 + 17}},
      {0, 0, true, ramp1(), {X1 + 3, Y1 + 3, X2 - 3, Y1 + 18}},
      {15, 0, false, ramp2(), {X1 + 4, Y1 + 4, X2 - 4, Y1 + 17}},
      {15, WF_PANEL, false, panel(), {X1 + 4, Y1 + 4, X2 - 4, Y1 + 17}},
      {0, WF_PANEL | WF_COLLAPSEDTITLE, true, panel(), {X1 + 3, Y1 + 3, X2 - 3, Y2 - 3}},
      {-15, 0, true, ramp1(), NOTHING},
  };
  for (const Fill& f : fills) {
    WINTITLELIGHT = f.light;
    const auto p = draw("", f.flags, 0, 0, f.active);
    EXPECT_EQ(coloured(p, f.colour), f.where) << "light " << f.light << " flags " << f.flags;
  }
  // Without a fill the strip keeps the window's background.
  WINTITLELIGHT = -15;
  const auto p = draw("", 0);
  // ASSERT stops at the first wrong pixel, which keeps a failure from printing a line for the
  // whole strip.
  for (int y = Y1 + 4; y <= Y1 + 17; ++y)
    for (int x = X1 + 4; x <= X2 - 4; ++x) ASSERT_EQ(at(p, x, y), WINCOLOR) << x << ", " << y;
}

TEST_F(TitleBar, TheFrameIsLitAndTheStripEngraved) {
  using namespace desktop;
  // Six different lights, so that a grey tells which one was used. Added to the window's 100, the
  // top and left edges give 160, 130 and 115 going inwards; taken from it, the bottom and right
  // give 50, 80 and 90.
  WINHILIGHT = 60, WINMEDLIGHT = 30, WINLOLIGHT = 15, WINHILIGHT2 = 50, WINMEDLIGHT2 = 20, WINLOLIGHT2 = 10;
  WINTITLELIGHT = 15;
  auto grey = [](uint8_t v) { return gravlin::PACKRGB(v, v, v); };
  struct Pixel {
    int x, y;
    uint8_t want;
  };
  // Midpoints, column 99 and row 59, keep clear of the corners where two edges meet. Row 59 is
  // also well below the title strip, so it shows the window body.
  const int mx = (X1 + X2) / 2, my = (Y1 + Y2) / 2;
  const auto p = draw("", 0);
  // The strip is engraved, so its light is reversed: 100 - 15 = 85 along the top and left, 100 +
  // 15 = 115 along the right and bottom.
  for (const Pixel& q : {Pixel{mx, Y1, 160}, Pixel{mx, Y1 + 1, 130}, Pixel{mx, Y1 + 2, 115}, Pixel{X1, my, 160},
                         Pixel{X1 + 2, my, 115}, Pixel{mx, Y2, 50}, Pixel{mx, Y2 - 2, 90}, Pixel{X2, my, 50},
                         Pixel{X2 - 1, my, 80}, Pixel{mx, Y1 + 3, 85}, Pixel{X1 + 3, Y1 + 10, 85},
                         Pixel{X2 - 3, Y1 + 10, 115}, Pixel{mx, Y1 + 18, 115}, Pixel{mx, my, 100}})
    EXPECT_EQ(at(p, q.x, q.y), grey(q.want)) << q.x << ", " << q.y;

  // Without the back fill only the frame strips take the window colour.
  const auto open = draw("", WF_NOBACKFILL);
  // The points come in neighbouring pairs across a border: X1 + 3 has the window colour and X1 + 4
  // still shows the screen's 7, and likewise rows Y1 + 21 and Y1 + 22, and Y2 - 3 and Y2 - 4.
  for (const Pixel& q : {Pixel{X1 + 3, my, 100}, Pixel{X2 - 3, my, 100}, Pixel{mx, Y1 + 21, 100},
                         Pixel{mx, Y2 - 3, 100}, Pixel{X1 + 4, my, 7}, Pixel{mx, Y1 + 22, 7}, Pixel{mx, Y2 - 4, 7}})
    EXPECT_EQ(at(open, q.x, q.y), grey(q.want)) << "no back fill: " << q.x << ", " << q.y;
}

TEST_F(TitleBar, TheIconMovesTheTextWhetherOrNotItIsDrawn) {
  using namespace desktop;
  const Bytes one = image_block(6, 6, gravlin::PACKRGB(1, 2, 3)), two = image_block(6, 6, gravlin::PACKRGB(4, 5, 6));
  struct Case {
    uint8_t icon;
    int32_t style;
    bool images;
    int start;
    uint32_t drawn;  // the colour of the icon expected at (X1 + 5, Y1 + 5), or 0
  };
  // In style 1 any icon number but 0 moves the text from X1 + 8 to X1 + 20, even number 3, which
  // draws nothing, or a null image. In style 2 the text starts at X1 + 16 with or without an icon
  // number, and no icon is drawn.
  const Case cases[] = {{0, 1, true, X1 + 8, 0},  {1, 1, true, X1 + 20, gravlin::PACKRGB(1, 2, 3)},
                        {2, 1, true, X1 + 20, gravlin::PACKRGB(4, 5, 6)},
                        {3, 1, true, X1 + 20, 0}, {1, 1, false, X1 + 20, 0},
                        {1, 2, true, X1 + 16, 0}, {0, 2, true, X1 + 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "icon " << int(c.icon) << " style " << c.style << " images " << c.images);
    DIALOGSTYLE = c.style;
    // The cast is needed because image settings point to bytes that are not const. The blocks must
    // live as long as bars are drawn with them.
    WINDOWICON1 = c.images ? const_cast<uint8_t*>(one.data()) : nullptr;
    WINDOWICON2 = c.images ? const_cast<uint8_t*>(two.data()) : nullptr;
    EXPECT_EQ(text(ws(20), 0, 0, c.icon).x1, c.start);
    const auto p = draw("", 0, 0, c.icon);
    // Both icon colours are looked for every time, so drawing the wrong icon fails as well as
    // drawing none. The 6 x 6 image covers X1 + 5 to X1 + 10.
    for (const uint32_t colour : {gravlin::PACKRGB(1, 2, 3), gravlin::PACKRGB(4, 5, 6)})
      EXPECT_EQ(coloured(p, colour), colour == c.drawn ? (Box{X1 + 5, Y1 + 5, X1 + 10, Y1 + 10}) : NOTHING);
  }
}

TEST_F(TitleBar, TheTitleImageFollowsTheTextOrTakesRoomAtTheRight) {
  using namespace desktop;
  const uint32_t mark = gravlin::PACKRGB(9, 99, 199);
  const Bytes image = image_block(5, 4, mark);
  WIN[HANDLE].TITLEIMAGE = const_cast<uint8_t*>(image.data());
  WINTITLEPOS = 2;
  // Ten characters end at X1 + 17 and the image starts 4 further on, at X1 + 21, leaving three
  // columns free.
  EXPECT_EQ(coloured(draw(ws(10), 0, HANDLE), mark), (Box{X1 + 21, Y1 + 7, X1 + 25, Y1 + 10}));
  // The span X1 + 8 .. X2 - 7 less 18 is narrower than 200 characters.
  EXPECT_EQ(coloured(draw(ws(200), 0, HANDLE), mark), (Box{X2 - 21, Y1 + 7, X2 - 17, Y1 + 10}));
  // X2 - 7 less 18 is X2 - 25, and the image again starts 4 columns after that, at X2 - 21.
  EXPECT_EQ(text(ws(200), 0, HANDLE).x2, X2 - 25) << "the text stops before the reserved room";
  EXPECT_EQ(coloured(draw(ws(10), 0, 0), mark), NOTHING) << "no record, no image";
}

TEST_F(TitleBar, ACentredTitleSitsOnItsPlate) {
  using namespace desktop;
  WINTITLECENTER = true;
  WINTITLEBACKUSE = true;
  // In numbers: start 28, width 145 and centre 28 + 72 = 100, the half being rounded down.
  const int start = X1 + 8, width = (X2 - 7) - start + 1, centre = start + width / 2;
  // Twenty characters take columns 90 to 109. The plate in the next check runs from 86 to 114, so
  // it stands out 4 columns on the left and 5 on the right.
  EXPECT_EQ(text(ws(20), 0), (Box{centre - 10, Y1 + 15, centre + 9, Y1 + 16}));
  EXPECT_EQ(coloured(draw(ws(20), 0), WINTITLEBACK), (Box{centre - 14, Y1 + 4, centre + 14, Y1 + 16}));
  WINTITLEBACKUSE = false;
  EXPECT_EQ(coloured(draw(ws(20), 0), WINTITLEBACK), NOTHING);
}

TEST_F(TitleBar, TheSizeGripIsTenEngravedDotsInTheCorner) {
  using namespace desktop;
  WINSIZERIGHT = 2, WINSIZEBOTTOM = 1;
  // With the two settings above, the dot nearest the corner stands at (172, 103), and the others
  // are counted from it.
  const int gx = X2 - 7, gy = Y2 - 6;
  std::set<std::pair<int, int>> want;
  // The dots are 3 pixels apart and form a triangle: four in the bottom row, then three, two and
  // one going up along the right side.
  for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{
           {0, 0}, {-3, 0}, {-6, 0}, {-9, 0}, {0, -3}, {0, -6}, {0, -9}, {-3, -3}, {-6, -3}, {-3, -6}}) {
    want.insert({gx + dx, gy + dy});
    // A dot is two pixels, the second one right and down of the first, so 20 pixels in all must
    // change.
    want.insert({gx + dx + 1, gy + dy + 1});
  }
  // Gives the exact set of changed pixels. A bounding box would look the same with a dot missing
  // from the middle of the triangle.
  auto differences = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::set<std::pair<int, int>> d;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (a[y * W + x] != b[y * W + x]) d.insert({x, y});
    return d;
  };
  EXPECT_EQ(differences(draw("", 0), draw("", WF_SIZEGRIP)), want);

  // A title bar cut short in dialog style 2 still has its grip in the window's corner.
  DIALOGSTYLE = 2;
  // The title bar now ends at X1 + 100 instead of X2. The close button therefore covers X1 + 84 to
  // X1 + 95, that is 16 to 5 columns left of the new end, while the grip stays where it was.
  WIN[HANDLE].TITLEWIDTH = 100;
  EXPECT_EQ(differences(draw("", 0, HANDLE), draw("", WF_SIZEGRIP, HANDLE)), want);
  EXPECT_EQ(changed(draw("", 0, HANDLE), draw("", WF_CLOSE, HANDLE)), (Box{X1 + 84, Y1 + 5, X1 + 95, Y1 + 16}))
      << "the buttons end with the title bar";

  const Bytes skin = image_block(4, 4, 0);
  // Both pictures have the skin set and differ in the flag alone, so an empty set means the flag
  // adds no dots. The skin's colour plays no part.
  WINBOTTOM2SKIN = const_cast<uint8_t*>(skin.data());
  EXPECT_TRUE(differences(draw("", 0), draw("", WF_SIZEGRIP)).empty()) << "the skin's grip replaces the dots";
}

TEST_F(TitleBar, ReversedAndFarFlungRectanglesDrawNothing) {
  // A bar from (0, 0) to (-1, -1) is itself reversed, so this is the picture of the bare screen
  // that the others are held against.
  const auto screen_only = draw("", 0, 0, 0, true, 0, 0, -1, -1);
  EXPECT_EQ(coloured(screen_only, screen()), (Box{0, 0, W - 1, H - 1}));
  const uint32_t flags = desktop::WF_CLOSE | desktop::WF_SIZEGRIP;
  // Reversed across, then reversed down. The next two do cross the screen but are too large to be
  // drawn: from INT_MIN to INT_MAX the width does not even fit in an int.
  for (const Box r :
       {Box{X2, Y1, X1, Y2}, Box{X1, Y2, X2, Y1}, Box{INT_MIN, Y1, INT_MAX, Y2}, Box{X1, -(1 << 29), X2, 40},
        // wholly beside the screen, also as a single row or column
        Box{X1, -30, X2, -30}, Box{X1, -40, X2, -2}, Box{-60, Y1, -1, Y2}, Box{-9, Y1, -9, Y2},
        Box{W, Y1, W + 50, Y2}, Box{X1, H + 3, X2, H + 3}})
    EXPECT_EQ(changed(screen_only, draw(ws(20), flags, 0, 0, true, r.x1, r.y1, r.x2, r.y2)), NOTHING) << r;
}

// ------------------------------------------------------------ skinned look

class SkinnedTitleBar : public TitleBar {
 protected:
  void SetUp() override {
    // The base goes first: it saves the settings and adopts the surface whose format the image
    // blocks below need.
    TitleBar::SetUp();
    using namespace desktop;
    WINLEFTSKIN = image(left_, 3, 5, LEFT);
    WINRIGHTSKIN = image(right_, 4, 5, RIGHT);
    WINTOPSKIN = image(top_, 120, 2, TOP);
    WINBOTTOMSKIN = image(bottom_, 120, 3, BOTTOM);
    WINTITLESKIN = image(title_, 120, 20, TITLE);
    CLOSESKIN = image(close_, 8, 7, CLOSE);
    // A negative offset counts back from just past the edge: -20 puts the left column at X2 + 1 -
    // 20 = X2 - 19. A positive one is added to the left or top edge, as 30 is to X1 below.
    WINCLOSE_X1 = -20, WINCLOSE_Y1 = 4;  // from the right, from the top
    MAXSKIN = image(max_, 6, 6, MAX);
    WINMAX_X1 = 30, WINMAX_Y1 = -30;     // from the left, from the bottom
    MINSKIN = image(min_, 5, 5, MIN);
    WINMIN_X1 = -40, WINMIN_Y1 = 4;
    WINCLOSEBUTTON = WINMINBUTTON = WINMAXBUTTON = true;
    // The first pair bounds the text on the normal title skin, from X1 + 10 to X2 - 30. The second
    // does the same for the tool skin, X1 + 4 to X2 - 6.
    WINTITLELEFT = 10, WINTITLERIGHT = 30, WINTITLETOOLLEFT = 4, WINTITLETOOLRIGHT = 6;
  }
  // The returned pointer points into store, so each skin needs a store of its own that stays
  // unchanged while the skin is in use. Filling it again may move the bytes.
  static desktop::TIMAGE image(Bytes& store, int w, int h, uint8_t red) {
    store = image_block(w, h, gravlin::PACKRGB(red, 1, 1));
    return store.data();
  }
  // Must pack the same green and blue as image(), or the searches find nothing.
  static uint32_t colour(uint8_t red) { return gravlin::PACKRGB(red, 1, 1); }

  // The red value alone tells the skins apart, so a new skin needs an unused one.
  static constexpr uint8_t LEFT = 10, RIGHT = 20, TOP = 30, BOTTOM = 40, TITLE = 50, CLOSE = 60, MAX = 70, TOOL = 80,
                           DIM = 90, TOOLDIM = 100, MIN = 110;
  Bytes left_, right_, top_, bottom_, title_, close_, max_, tool_, dim_, tooldim_, min_;
};

TEST_F(SkinnedTitleBar, SkinsArePlacedFromTheirEdges) {
  const auto p = draw("", desktop::WF_CLOSE | desktop::WF_MAXIMIZE);
  EXPECT_EQ(coloured(p, colour(CLOSE)), (Box{X2 - 19, Y1 + 4, X2 - 12, Y1 + 10}));
  EXPECT_EQ(coloured(p, colour(MAX)), (Box{X1 + 30, Y2 - 29, X1 + 35, Y2 - 24}));
  // Title 20 rows, the top edge 2 below it, the bottom edge 3 rows at the foot.
  EXPECT_EQ(coloured(p, colour(LEFT)), (Box{X1, Y1 + 22, X1 + 2, Y2 - 3}));
  EXPECT_EQ(coloured(p, colour(RIGHT)), (Box{X2 - 3, Y1 + 22, X2, Y2 - 3}));
  // The top and bottom skins are 120 columns wide and the window 160, yet both have to reach from
  // X1 to X2.
  EXPECT_EQ(coloured(p, colour(TOP)), (Box{X1, Y1 + 20, X2, Y1 + 21}));
  EXPECT_EQ(coloured(p, colour(BOTTOM)), (Box{X1, Y2 - 2, X2, Y2}));
  EXPECT_EQ(coloured(p, colour(TITLE)).y2, Y1 + 19);
  // Plain buttons draw their signs in the text colour, so its absence shows that the skins took
  // their place.
  EXPECT_EQ(coloured(p, desktop::TEXTCOLOR), NOTHING) << "no plain buttons";
  EXPECT_EQ(text(ws(200), 0), (Box{X1 + 10, Y1 + 15, X2 - 30, Y1 + 16}));
}

// A button skin is drawn only where a press would work: the window has the
// button and the look answers to it.
TEST_F(SkinnedTitleBar, OnlyTheButtonsThatWorkAreDrawn) {
  using namespace desktop;
  constexpr uint32_t ALL = WF_CLOSE | WF_MAXIMIZE | WF_MINIMIZE;
  struct Case {
    uint32_t flags;
    bool close, max, min;  // WINCLOSEBUTTON, WINMAXBUTTON, WINMINBUTTON
    bool shown[3];         // close, maximise, minimise
  };
  // The rows vary the window's flags and the look's switches separately: with either one missing,
  // the button's skin must be absent.
  const Case cases[] = {
      {WF_CLOSE, true, true, true, {true, false, false}},
      {WF_CLOSE | WF_MINIMIZE, true, true, true, {true, false, true}},
      {ALL, true, true, true, {true, true, true}},
      {ALL, true, true, false, {true, true, false}},
      {ALL, false, true, true, {false, true, true}},
      {ALL, false, false, false, {false, false, false}},
      {0, true, true, true, {false, false, false}},
      {ALL | WF_COLLAPSEDTITLE, true, true, true, {false, false, false}},  // no presses on a collapsed one
  };
  for (const Case& c : cases) {
    WINCLOSEBUTTON = c.close, WINMAXBUTTON = c.max, WINMINBUTTON = c.min;
    const auto p = draw("", c.flags);
    // The order must match shown[]: close, maximise, minimise.
    const uint8_t skins[3] = {CLOSE, MAX, MIN};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(!coloured(p, colour(skins[i])).empty(), c.shown[i])
          << "flags " << c.flags << ", buttons " << c.close << c.max << c.min << ", skin " << int(skins[i]);
  }
}

TEST_F(SkinnedTitleBar, NarrowAndInactiveBarsTakeTheirOwnSkins) {
  using namespace desktop;
  // Set here and not in SetUp, so that the other skinned tests run with the normal title skin
  // alone.
  WINTITLETOOLSKIN = image(tool_, 120, 20, TOOL);
  WINTITLEDIMSKIN = image(dim_, 120, 20, DIM);
  WINTITLETOOLDIMSKIN = image(tooldim_, 120, 20, TOOLDIM);
  struct Case {
    int width;
    bool active;
    uint8_t skin;
  };
  // Widths 119 and 120 stand on either side of the change from the tool skin to the normal one. An
  // inactive bar makes the same choice between the two dim skins.
  for (const Case c : {Case{119, true, TOOL}, Case{120, true, TITLE}, Case{119, false, TOOLDIM},
                       Case{160, false, DIM}}) {
    const int x2 = X1 + c.width - 1;
    const auto p = draw("", 0, 0, 0, c.active, X1, Y1, x2, Y2);
    // All four skins are looked for, within the 20 title rows, so a bar that mixed two of them
    // would fail too.
    for (const uint8_t s : {TITLE, TOOL, DIM, TOOLDIM})
      EXPECT_EQ(!coloured(p, colour(s), {0, Y1, W - 1, Y1 + 19}).empty(), s == c.skin)
          << "width " << c.width << " active " << c.active << " skin " << int(s);
  }
  // The window is 100 columns wide, ending at X1 + 99, and the right margin of 6 puts the last
  // character at X1 + 93.
  EXPECT_EQ(text(ws(200), 0, 0, 0, X1 + 99), (Box{X1 + 4, Y1 + 15, X1 + 93, Y1 + 16})) << "the tool skin's span";
  WINTITLEDIMSKIN = nullptr;
  // An inactive bar without its dim skin falls back to the plain inactive fill, not to the active
  // skin.
  EXPECT_FALSE(coloured(draw("", 0, 0, 0, false), ramp2()).empty()) << "no dim skin: the plain strip";
}

TEST_F(SkinnedTitleBar, MissingSkinsAreLeftOut) {
  using namespace desktop;
  WINRIGHTSKIN = WINTOPSKIN = WINBOTTOMSKIN = CLOSESKIN = MAXSKIN = nullptr;
  const auto p = draw("", WF_CLOSE | WF_MAXIMIZE | WF_SIZEGRIP);
  // With no top or bottom skin the left edge grows into their rows: it starts right under the
  // title at Y1 + 20 instead of Y1 + 22 and ends at Y2 instead of Y2 - 3.
  EXPECT_EQ(coloured(p, colour(LEFT)), (Box{X1, Y1 + 20, X1 + 2, Y2}));
  EXPECT_EQ(coloured(p, colour(RIGHT)), NOTHING);
}

// ------------------------------------------------------- drawing target

// A look with every part switched on: skins or plain, texture or fill.
struct Look {
  bool skinned, textured;
};

class TitleTarget : public ::testing::TestWithParam<int> {
 protected:
  // The padding makes the pitch larger than a row's pixels, which leaves bytes between rows where
  // a write past the right edge can be seen.
  static constexpr int W = 60, H = 50, PAD = 6;
  TitleTarget() : surface_(GetParam(), W, H, PAD) {}
  void SetUp() override {
    adopt(surface_);
    keep_title_settings(kept_);
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(static_cast<const void*>(font_.data())));
    using namespace desktop;
    // These blocks are wider than the 60-column target, so skins have to be clipped as well as
    // fills. They are built after adopt() because the pixel size changes with the test's depth.
    for (Bytes* b : {&a_, &b_, &c_}) *b = image_block(120, 20, gravlin::PACKRGB(90, 80, 70));
    icon_ = image_block(6, 6, gravlin::PACKRGB(1, 2, 3));
    WINDOWICON1 = WINDOWICON2 = icon_.data();
    WIN[HANDLE] = TWINRECORD{};
    WIN[HANDLE].HELPPAGE = "index";
    WIN[HANDLE].TITLEIMAGE = icon_.data();
    // The copying test counts on this 30 when it works out where a style 2 title bar ends.
    WIN[HANDLE].TITLEWIDTH = 30;
    WINTITLECENTER = WINTITLEBACKUSE = true;
  }
  void TearDown() override { desktop::RELEASEFONTCACHE(); }
  // Assigns null as well as images, because calls follow one another and a plain look must clear
  // the skins of the look before it.
  void use(Look look) {
    using namespace desktop;
    WINLEFTSKIN = WINRIGHTSKIN = WINTOPSKIN = WINBOTTOMSKIN = WINBOTTOM2SKIN = look.skinned ? a_.data() : nullptr;
    WINTITLESKIN = WINTITLEDIMSKIN = WINTITLETOOLSKIN = look.skinned ? b_.data() : nullptr;
    CLOSESKIN = MAXSKIN = MINSKIN = DTIPSKIN = look.skinned ? c_.data() : nullptr;
    WINCLOSE_X1 = -20, WINMAX_Y1 = -8;
    WINTEXTURE = look.textured ? c_.data() : nullptr;
  }
  // Random rectangles around and beyond the target, every flag and handle.
  void scatter(std::mt19937& rng, int reach_w, int reach_h) {
    for (int i = 0; i < 400; ++i) scatter_one(rng, reach_w, reach_h, i);
  }
  void scatter_one(std::mt19937& rng, int reach_w, int reach_h, int i) {
    using namespace desktop;
    {
      // The same i picks look and style, so even numbers are skinned in style 1 and odd ones plain
      // in style 2. Every third one has a texture.
      use({i % 2 == 0, i % 3 == 0});
      DIALOGSTYLE = 1 + i % 2;
      WINTITLELIGHT = static_cast<int16_t>(static_cast<int>(rng() % 61) - 30);
      WINTITLEPOS = static_cast<int32_t>(rng() % 9) - 4;
      // The generator's values are unsigned, so they are cast before the subtraction, which would
      // otherwise wrap. With a reach of 60, x1 runs from -80 to 99.
      const int x1 = static_cast<int>(rng() % (3 * reach_w)) - reach_w - 20;
      const int y1 = static_cast<int>(rng() % (3 * reach_h)) - reach_h - 20;
      // The far corner is never before the near one: these rectangles can miss the target but are
      // not reversed.
      const int x2 = x1 + static_cast<int>(rng() % 160), y2 = y1 + static_cast<int>(rng() % 120);
      // Masking one random number gives any combination of the eight flags, including ones no real
      // window would have together.
      const auto flags = static_cast<uint32_t>(rng()) & (WF_CLOSE | WF_MINIMIZE | WF_MAXIMIZE | WF_PANEL |
                                                         WF_PLAINBACK | WF_NOBACKFILL | WF_SIZEGRIP |
                                                         WF_COLLAPSEDTITLE);
      const auto h = static_cast<uint16_t>(rng() % 3 == 0 ? HANDLE : rng() % 300);
      // C++ leaves open in which order the arguments take their random numbers, so pictures can be
      // compared within one build but not with stored ones.
      DRAWWINDOWTITLE(x1, y1, x2, y2, ws(static_cast<int>(rng() % 60)), rng() % 2 != 0, flags, h,
                      static_cast<uint8_t>(rng() % 4));
    }
  }

  GuardedSurface surface_;
  Kept kept_;
  Bytes font_ = title_font();
  Bytes a_, b_, c_, icon_;
};

TEST_P(TitleTarget, NothingIsWrittenOutsideTheScreen) {
  // Fills the surface with a pattern first, so that a stray write differs from what was there.
  surface_.scribble(3);
  const Bytes before = surface_.bytes();
  std::mt19937 rng(17);
  // With this window the drawing routines get no help from the clip limits and must hold to the
  // target's real size.
  gravlin::MINX = -500, gravlin::MINY = -500, gravlin::MAXX = 500, gravlin::MAXY = 500;  // left wider than the target
  scatter(rng, W, H);
  const Bytes now = surface_.bytes();
  const int bpp = surface_.bytes_per_pixel();
  for (int y = 0; y < H; ++y)
    for (int k = W * bpp; k < surface_.pitch(); ++k)
      ASSERT_EQ(now[y * surface_.pitch() + k], before[y * surface_.pitch() + k]) << "padding of row " << y;
  // Guards against passing for the wrong reason: if nothing had been drawn, the padding would be
  // unchanged too.
  EXPECT_NE(now, before) << "the title bars were drawn";
}

TEST_P(TitleTarget, NothingIsWrittenOutsideAnOffScreenBuffer) {
  surface_.scribble(3);
  const Bytes before = surface_.bytes();
  std::mt19937 rng(23);
  // Makes a 25 x 20 buffer the target. The wide limits are set after this call, so that they are
  // the ones in force while the bars are drawn.
  gravlin::INITVIRTUALBUFFER(25, 20);
  gravlin::MINX = -500, gravlin::MINY = -500, gravlin::MAXX = 500, gravlin::MAXY = 500;  // a stale wider window
  scatter(rng, 25, 20);
  gravlin::DONEVIRTUALBUFFER();
  // Compares the whole surface, since with the buffer as target not one byte of the screen may
  // change.
  EXPECT_EQ(surface_.bytes(), before) << "the screen is not the target";
}

// The library's bar, called through a routine of the test's own: with
// another routine in the slot the window body is drawn row by row.
gravlin::TDRAWBAR library_bar = nullptr;
// Passes everything on unchanged, so the pixels stay the same and only the address in the slot
// differs. library_bar must be set before this routine goes into the slot.
void forwarding_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  library_bar(x1, y1, x2, y2, colour);
}

// Rows of the window body copied from one drawn row show what drawing each
// row shows, a fill left out under the title strip what filling it shows,
// and title buttons left out where the clip window misses them what drawing
// them shows, inside random clip windows too, with the same dither position
// and font left.
TEST_P(TitleTarget, CopiedBodyRowsMatchRowsDrawnOneByOne) {
  // What each title leaves: the pixels, the dither position and the font.
  auto draw_all = [this](std::vector<int32_t>& dither) {
    // Pattern, dither position and seed are the same at the start of every call, so two calls
    // differ only by the routine in the slot.
    surface_.scribble(5);
    gravlin::DITHERX = gravlin::DITHERY = -1;
    std::mt19937 rng(29);
    std::vector<Bytes> pictures;
    for (int i = 0; i < 320; ++i) {
      const int cx = static_cast<int>(rng() % W) - 10, cy = static_cast<int>(rng() % H) - 10;
      gravlin::SETCLIPWINDOW(cx, cy, cx + static_cast<int>(rng() % W), cy + static_cast<int>(rng() % H));
      // Each title has its own generator, so however many numbers one title uses, the next one
      // starts from the same seed in both runs.
      std::mt19937 one(rng());
      if (i % 2 == 0) {
        scatter_one(one, W, H, i);
      } else {  // the plain look, over the target
        using namespace desktop;
        use({false, false});
        // i is odd here, so i / 2 counts 0, 1, 2 and so on, and the style alternates between 1 and
        // 2 from one plain title to the next.
        DIALOGSTYLE = 1 + i / 2 % 2;
        WINTITLELIGHT = static_cast<int16_t>(static_cast<int>(one() % 36) - 5);
        const auto flags = static_cast<uint32_t>(one()) & (WF_CLOSE | WF_MINIMIZE | WF_PANEL | WF_SIZEGRIP |
                                                           WF_COLLAPSEDTITLE);
        int x1 = static_cast<int>(one() % W) - 20, y1 = static_cast<int>(one() % H) - 20;
        int x2 = x1 + 10 + static_cast<int>(one() % W), y2 = y1 + 10 + static_cast<int>(one() % H);
        // Three of every four plain titles go this way: i = 3, 5 and 7 do, while 1 and 9 keep the
        // random clip window.
        if (i / 2 % 4 != 0) {  // on the target, a clip window's edge at a title button's edges
          x1 = static_cast<int>(one() % 20) - 5, x2 = x1 + 30 + static_cast<int>(one() % 25);
          y1 = static_cast<int>(one() % 30) - 5, y2 = y1 + 25 + static_cast<int>(one() % 20);
          // In style 2 the buttons follow the end of the title bar, which is x1 + 30 through the
          // record's TITLEWIDTH, unless the window ends earlier.
          const int right = DIALOGSTYLE == 2 ? std::min(x2, x1 + 30) : x2;
          constexpr int rows[] = {4, 5, 16, 17}, columns[] = {-12, -11, 0, 1};  // on and beside a button's edges
          const int row = y1 + rows[one() % 4];
          // The button's right column is right - 5, or 13 less for the second one. Adding -11
          // gives its left column, right - 16, and -12 and 1 give the columns just outside it.
          const int column = right - 5 - 13 * static_cast<int>(one() % 2) + columns[one() % 4];
          gravlin::UNSETCLIPWINDOW();  // in place of the random one
          // The chosen row or column becomes the top, bottom, left or right edge of the clip
          // window in turn, with the other three sides beyond the target.
          switch (one() % 4) {
            case 0: gravlin::SETCLIPWINDOW(-10, row, W + 10, H + 10); break;
            case 1: gravlin::SETCLIPWINDOW(-10, -10, W + 10, row); break;
            case 2: gravlin::SETCLIPWINDOW(column, -10, W + 10, H + 10); break;
            default: gravlin::SETCLIPWINDOW(-10, -10, column, H + 10);
          }
        }
        DRAWWINDOWTITLE(x1, y1, x2, y2, ws(static_cast<int>(one() % 20)), one() % 2 != 0, flags, HANDLE, 0);
      }
      // Lifts the clip window so that it does not limit the next title or outlast the test.
      gravlin::UNSETCLIPWINDOW();
      // Three numbers for each title, so an element k that differs belongs to title k / 3.
      dither.insert(dither.end(), {gravlin::DITHERX, gravlin::DITHERY, desktop::ACTIVEFONT});
      // The surface is not cleared between titles, so each picture also holds the ones before it.
      pictures.push_back(surface_.bytes());
    }
    return pictures;
  };
  std::vector<int32_t> copied, drawn;
  const std::vector<Bytes> with_copies = draw_all(copied);
  // The library's routine must be saved before the slot is overwritten, since forwarding_bar calls
  // it through this pointer.
  library_bar = gravlin::DRAWBARCLIP;
  gravlin::DRAWBARCLIP = forwarding_bar;
  const std::vector<Bytes> row_by_row = draw_all(drawn);
  // Put back before the comparisons, because a failing ASSERT returns at once and would leave the
  // test's routine in the slot for later tests.
  gravlin::DRAWBARCLIP = library_bar;
  // Stops at the first difference: as the pictures build on one another, later ones would differ
  // merely by carrying it along.
  for (size_t i = 0; i < with_copies.size(); ++i) ASSERT_EQ(with_copies[i], row_by_row[i]) << "title " << i;
  EXPECT_EQ(copied, drawn);
}

// Runs the three target tests once for each depth in kDepths, with the depth as the end of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Depths, TitleTarget, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace

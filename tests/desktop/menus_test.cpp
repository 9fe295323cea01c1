// Running menus: keys and separators, the pointer, sub-menus and their
// numbering, scrolling, status help, placement, and every way out putting
// the screen back byte for byte with the window slot free again.
#include <gtest/gtest.h>

#include <cstring>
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
using Events = std::vector<SDL_Event>;

// A list block with room to spare, built through the list routines.
struct MenuList {
  std::vector<uint8_t> block = std::vector<uint8_t>(2048, 0xEE);
  uint8_t* cursor = block.data();
  MenuList& add(const char* text, uint16_t flags = 0) {
    GENERATEMENU(cursor, text, flags);
    return *this;
  }
  MenuList& sub(const char* text, const MenuList& sublist, uint16_t base) {
    GENERATEMENU(cursor, text, MI_SUBMENU);
    GENERATESUBMENU(cursor, sublist.data(), base);
    return *this;
  }
  const void* data() const { return block.data(); }
};

SDL_Event tick() {
  SDL_Event e{};
  e.type = e.user.type = os::EVENT_TICK;
  return e;
}
SDL_Event key(SDLKey k) { return key_down(k); }

// The hooks below report into these.
std::function<void()> on_wait;
void main_hook(int32_t, int32_t, bool& keep) {
  keep = true;
  if (on_wait) on_wait();
}

struct Rect {
  int32_t x1, y1, x2, y2;
};

class Menus : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int SW = 220, SH = 170;
  static constexpr int BARTOP = SH - 19;  // the task bar, where status help shows
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }

  Menus() : surface_(GetParam(), SW, SH, 3) {}
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    BACKX1 = 0, BACKY1 = 0, BACKX2 = SW - 1, BACKY2 = BARTOP - 1;
    MENUCOLOR = gravlin::PACKRGB(200, 200, 190);
    MENUTEXT = gravlin::PACKRGB(0, 0, 0);
    MENUTEXTDSB = gravlin::PACKRGB(120, 120, 120);
    DESKCOLOR = gravlin::PACKRGB(20, 90, 40);
    MENUHILIGHT = 60, MENUMEDLIGHT = 30, MENULOLIGHT = 15;
    MENUHILIGHT2 = 60, MENUMEDLIGHT2 = 30, MENULOLIGHT2 = 15, MENU_ITEMHILIGHT = 40;
    CFG_MENUANIM = false;
    CFG_SHADOW = true;
    MENUXSIZE = MENUYSIZE = 0;
    LASTMENUSCROLLDATA = nullptr;
    LASTMENUSCROLLSTART = 0;
    surface_.scribble(7);
  }
  void TearDown() override {
    on_wait = nullptr;
    MENU_MAIN_CALLBACK = MENU_MOUSE_CALLBACK = nullptr;
    MENU_BUBBLEHELP_CALLBACK = nullptr;
    REDRAWCHANGEDIMAGE = 0;
    REDRAWCHANGEDIMAGE_PROC = nullptr;
    MENUXSIZE = MENUYSIZE = 0;
    MENU_USEBUTTON = false;
    CFG_MENUANIM = true;
    CFG_MENUANIMTYPE = 1;
    LASTMENUSCROLLDATA = nullptr;
    STATUSTEXT = DEFAULTSTATUSTEXT;
    reset_windows();
  }

  // Runs the menu at (x, y) through the script; each entry is one pump's events.
  uint16_t run(const MenuList& list, int16_t x, int16_t y, const std::vector<Events>& steps, uint16_t mode = MM_POPUP) {
    EventScript script;
    for (const Events& s : steps) script.step(s);
    uint16_t result = 0xBEEF;
    EXECUTEMENU(x, y, list.data(), result, mode);
    EXPECT_EQ(script.steps_left(), 0u) << "the menu closed before the script ended";
    return result;
  }

  // The pixels above the task bar.
  Bytes screen() const {
    const Bytes all = surface_.bytes();
    return Bytes(all.begin(), all.begin() + static_cast<ptrdiff_t>(BARTOP) * surface_.pitch());
  }
  Bytes bar() const {
    const Bytes all = surface_.bytes();
    return Bytes(all.begin() + static_cast<ptrdiff_t>(BARTOP) * surface_.pitch(), all.end());
  }

  // The menu's rectangle, read from its window slot while it is open.
  static Rect open_menu_rect() {
    for (int h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].FLAGS == (WF_PANEL | WF_NOFRAME)) return {WIN[h].X1, WIN[h].Y1, WIN[h].X2, WIN[h].Y2};
    return {-1, -1, -1, -1};
  }

  GuardedSurface surface_;
  TestClock clock_;
};

// A pop-up menu at (20, 20) puts item k's text row here; the pointer goes
// a few pixels into it.
constexpr int32_t row_y(int k) { return 20 + 8 + 15 * (k - 1) + 4; }

TEST_P(Menus, KeysPassOverSeparatorsAndDisabledItems) {
  MenuList list;
  list.add("Undo").add("", MI_SEPARATOR).add("Copy|Ctrl+C").add("Paste", MI_DISABLED).add("Delete");
  struct Case {
    std::vector<SDLKey> keys;
    uint16_t result;
  };
  const Case cases[] = {
      {{SDLK_DOWN, SDLK_RETURN}, 1},
      {{SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 3},
      {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 5},
      {{SDLK_UP, SDLK_RETURN}, 5},
      {{SDLK_UP, SDLK_UP, SDLK_RETURN}, 3},
      {{SDLK_UP, SDLK_UP, SDLK_UP, SDLK_RETURN}, 1},
      {{SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 5},
      {{SDLK_DOWN, SDLK_UP, SDLK_RETURN}, 1},  // Up on the first item stays there
      {{SDLK_a, SDLK_RETURN}, 0},              // nothing highlighted
      {{SDLK_DOWN, SDLK_ESCAPE}, 0},
  };
  for (const Case& c : cases) {
    Events keys;
    for (SDLKey k : c.keys) keys.push_back(key(k));
    const uint16_t result = run(list, 20, 20, {keys});
    EXPECT_EQ(result, c.result) << "keys: " << c.keys.size();
    EXPECT_EQ(LASTMENUOBJECT, c.result);
  }
}

// An item's text is data: a control byte in it draws as the replacement
// character, and a TAB moves to the next item column without eating the byte
// after it ("New\tCtrl+N" once showed "trl+N").
// The bevel against its twelve runs lit one after the other on the face,
// for random face colours and light amounts (0, beyond 255, negative).
TEST_P(Menus, TheBevelIsLitAsItsRunsOneAfterTheOther) {
  uint32_t seed = 5;
  auto next = [&seed](uint32_t n) { return static_cast<int32_t>(((seed = seed * 1103515245u + 12345u) >> 16) % n); };
  for (int round = 0; round < 8; ++round) {
    MENUCOLOR = gravlin::PACKRGB(next(256), next(256), next(256));
    int16_t* amounts[6] = {&MENUHILIGHT, &MENUMEDLIGHT, &MENULOLIGHT, &MENUHILIGHT2, &MENUMEDLIGHT2, &MENULOLIGHT2};
    for (int16_t* a : amounts) *a = static_cast<int16_t>(round == 7 ? 300 : next(200) - 40);
    MenuList list;
    list.add("Open|Ctrl+O").add("Save").add("Close");
    Bytes shown;
    Rect r{};
    on_wait = [&] {
      shown = screen();
      r = open_menu_rect();
    };
    MENU_MAIN_CALLBACK = main_hook;
    run(list, static_cast<int16_t>(10 + next(40)), static_cast<int16_t>(10 + next(30)), {{tick()}, {key(SDLK_ESCAPE)}});
    MENU_MAIN_CALLBACK = nullptr;
    on_wait = nullptr;
    ASSERT_FALSE(shown.empty());
    gravlin::DRAWBAR(r.x1, r.y1, r.x2, r.y2, MENUCOLOR);
    const int16_t lights[3] = {MENUHILIGHT, MENUMEDLIGHT, MENULOLIGHT};
    const int16_t shades[3] = {MENUHILIGHT2, MENUMEDLIGHT2, MENULOLIGHT2};
    for (int32_t i = 0; i < 3; ++i) {
      ADDLIGHTH(r.x1, r.x2, r.y1 + i, lights[i]);
      ADDLIGHTV(r.x1 + i, r.y1, r.y2, lights[i]);
      SUBLIGHTH(r.x1, r.x2, r.y2 - i, shades[i]);
      SUBLIGHTV(r.x2 - i, r.y1, r.y2, shades[i]);
    }
    const int bpp = surface_.bytes_per_pixel();
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x) {
        if (y > r.y1 + 2 && y < r.y2 - 2 && x > r.x1 + 2 && x < r.x2 - 2) continue;  // inside the bevel
        const uint8_t* want = surface_.at(x, y);
        ASSERT_TRUE(std::equal(want, want + bpp, shown.begin() + y * surface_.pitch() + x * bpp))
            << "round " << round << " at " << x << "," << y;
      }
  }
}

TEST_P(Menus, ItemTextIsDrawnLiterallyWithTabColumns) {
  auto open_picture = [&](const char* text) {
    MenuList list;
    list.add(text).add("Quit|Ctrl+Q");
    Bytes shown;
    on_wait = [&] { shown = screen(); };
    MENU_MAIN_CALLBACK = main_hook;
    surface_.scribble(7);
    run(list, 20, 20, {{tick()}, {key(SDLK_ESCAPE)}});
    on_wait = nullptr;
    MENU_MAIN_CALLBACK = nullptr;
    return shown;
  };
  const Bytes feed = open_picture("a\nb"), replaced = open_picture("a\xEF\xBF\xBD" "b");
  ASSERT_FALSE(feed.empty());
  EXPECT_TRUE(feed == replaced);
  EXPECT_FALSE(open_picture("New\tC") == open_picture("New")) << "the C after the TAB is drawn";
}

TEST_P(Menus, PointerChoosesTheRowItIsOn) {
  MenuList list;
  list.add("Undo").add("", MI_SEPARATOR).add("Copy|Ctrl+C");
  // A click on the third row chooses item 3; the separator's number counts.
  EXPECT_EQ(run(list, 20, 20, {{motion(30, row_y(3))}, {button_down(1, 30, row_y(3))}, {button_up(1)}}), 3);
  // A click on the separator is not on the highlighted row: nothing is chosen.
  EXPECT_EQ(run(list, 20, 20, {{motion(30, row_y(1))}, {motion(30, row_y(2))}, {button_down(1)}, {button_up(1)}}), 0);
  // A press still held when the menu opens chooses where it is let go.
  EventScript script;
  script.step({motion(30, row_y(1))}).step({motion(30, row_y(3))}).step({button_up(1)});
  os::MOUSELEFT = 1;
  uint16_t result = 0;
  EXECUTEMENU(20, 20, list.data(), result, MM_POPUP);
  EXPECT_EQ(result, 3);
}

// A press, or the opening press's release, that comes in one pump call with
// the pointer's move onto another row acts on the row the pointer went to.
TEST_P(Menus, APressArrivingWithTheMoveChoosesTheRowMovedTo) {
  MenuList list;
  list.add("Undo").add("Cut").add("Copy|Ctrl+C");
  EXPECT_EQ(run(list, 20, 20, {{motion(30, row_y(1))}, {motion(30, row_y(3)), button_down(1, 30, row_y(3))},
                               {button_up(1)}}),
            3);
  EventScript script;
  script.step({motion(30, row_y(1))}).step({motion(30, row_y(2)), button_up(1)});
  os::MOUSELEFT = 1;
  uint16_t result = 0;
  EXECUTEMENU(20, 20, list.data(), result, MM_POPUP);
  EXPECT_EQ(result, 2);
}

TEST_P(Menus, SubMenuResultsAreTheBasePlusTheirNumber) {
  MenuList inner, outer;
  inner.add("Left").add("Right");
  outer.add("#Tag").sub("Align", inner, 100).add("Last");
  // Enter on the sub-menu item opens it; its second item gives 102.
  EXPECT_EQ(run(outer, 20, 20, {{key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)},
                                {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)}}),
            102);
  // A plain item whose text starts with "#" is an item like any other.
  EXPECT_EQ(run(outer, 20, 20, {{key(SDLK_DOWN), key(SDLK_RETURN)}}), 1);
  // Escape closes the sub-menu alone while the pointer is over the parent,
  // which still owns the screen.
  std::vector<bool> changed;
  on_wait = [&] { changed.push_back(THREAD_SCREENCHANGED); };
  MENU_MAIN_CALLBACK = main_hook;
  const uint16_t stays = run(outer, 20, 20,
                             {{motion(30, row_y(2))}, {key(SDLK_RETURN)}, {key(SDLK_ESCAPE)},
                              {key(SDLK_DOWN), key(SDLK_RETURN)}});
  EXPECT_EQ(stays, 3);
  EXPECT_EQ(changed, std::vector<bool>(changed.size(), true));
  EXPECT_GE(changed.size(), 2u);
  MENU_MAIN_CALLBACK = nullptr;
  // Leaving the sub-menu for another row of the parent closes it; the parent follows the pointer.
  EXPECT_EQ(run(outer, 20, 20, {{motion(30, row_y(2))}, {key(SDLK_RETURN)}, {motion(30, row_y(1))}, {key(SDLK_RETURN)}}),
            1);
  // Back on the row that opened it, the sub-menu stays.
  EXPECT_EQ(run(outer, 20, 20,
                {{motion(30, row_y(2))}, {key(SDLK_RETURN)}, {motion(32, row_y(2) + 2)}, {key(SDLK_DOWN), key(SDLK_RETURN)}}),
            101);
}

TEST_P(Menus, ARestOnTheSubMenuRowOpensIt) {
  MenuList inner, outer;
  inner.add("Left").add("Right");
  outer.add("Plain").sub("Align", inner, 100);
  // Each wait lasts 40 ms; the rest counts from the move onto the row.
  on_wait = [&] { clock_.advance(40); };
  MENU_MAIN_CALLBACK = main_hook;
  EXPECT_EQ(run(outer, 20, 20, {{motion(30, row_y(2))}, {tick()}, {tick()}, {key(SDLK_DOWN), key(SDLK_RETURN)}}), 101);
}

TEST_P(Menus, QuitEndsEveryOpenMenuAndRestoresTheScreen) {
  MenuList inner, outer;
  inner.add("Left").add("Right");
  outer.add("Plain").sub("Align", inner, 100);
  const Bytes before = screen();
  EXPECT_EQ(run(outer, 20, 20, {{key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)}, {key(SDLK_DOWN)}, {quit_event()}}),
            0);
  EXPECT_TRUE(screen() == before);
  EXPECT_FALSE(THREAD_SCREENCHANGED);
}

// Every way out, at every depth and look: the pixels come back byte for
// byte, the slot is free, nothing is left changed.
struct Exit {
  const char* name;
  std::vector<Events> steps;
  uint16_t result;
  std::function<void()> arm = nullptr;
};

TEST_P(Menus, EveryExitRestoresThePixelsAndFreesTheSlot) {
  MenuList list;
  list.add("Undo;Takes back the last step").add("", MI_SEPARATOR).add("Copy|Ctrl+C").add("Bold", MI_BOLD)
      .add("Checked|^").add("Off", MI_DISABLED);
  const Events hover = {motion(30, row_y(1))};
  const std::vector<Exit> exits = {
      {"choice", {hover, {motion(30, row_y(3))}, {motion(30, row_y(5))}, {button_down(1)}, {button_up(1)}}, 5},
      {"enter", {hover, {key(SDLK_DOWN), key(SDLK_RETURN)}}, 3},
      {"escape", {hover, {motion(30, row_y(4))}, {key(SDLK_ESCAPE)}}, 0},
      {"right press", {hover, {button_down(3)}}, 0},
      {"outside press", {hover, {motion(200, 150)}, {button_down(1)}, {button_up(1)}}, 0},
      {"quit", {hover, {quit_event()}}, 0},
      {"hook", {hover, {motion(30, row_y(3))}}, 0,
       [] {
         MENU_MAIN_CALLBACK = [](int32_t, int32_t y, bool& keep) { keep = y != row_y(3); };
       }},
      {"changed image", {hover}, 0,
       [] {
         MENU_MAIN_CALLBACK = [](int32_t, int32_t, bool& keep) {
           keep = true;
           REDRAWCHANGEDIMAGE = 1;
         };
       }},
  };
  struct Look {
    bool anim;
    int16_t type;
    uint16_t mode;
    bool button;
  };
  const Look looks[] = {{false, 0, MM_POPUP, false}, {true, 1, MM_POPUP, false}, {true, 2, MM_POPUP, true},
                        {false, 0, 0, false}};
  for (const Look& look : looks)
    for (const Exit& e : exits) {
      SCOPED_TRACE(std::string(e.name) + " anim " + std::to_string(look.type) + " mode " + std::to_string(look.mode));
      CFG_MENUANIM = look.anim;
      CFG_MENUANIMTYPE = look.type;
      MENU_USEBUTTON = look.button;
      put_window(5, 0, 0, 100, 100, 1);  // an open window the menu must leave alone
      const TWINRECORD window = WIN[5];
      const Bytes before = screen();
      REDRAWCHANGEDIMAGE_PROC = [] { REDRAWCHANGEDIMAGE = 0; };
      if (e.arm) e.arm();
      EXPECT_EQ(run(list, 20, 20, e.steps, look.mode), e.result);
      EXPECT_TRUE(screen() == before);
      for (int h = 1; h <= MAXWINDOWS; ++h)
        EXPECT_EQ(WIN[h].USED, h == 5) << "slot " << h;
      EXPECT_TRUE(WIN[5].USED && WIN[5].X2 == window.X2 && WIN[5].GRAVITY == window.GRAVITY);
      EXPECT_FALSE(THREAD_SCREENCHANGED);
      EXPECT_EQ(STATUSTEXT, DEFAULTSTATUSTEXT);
      EXPECT_EQ(REDRAWCHANGEDIMAGE, 0) << "the redraw procedure ran after the close";
      MENU_MAIN_CALLBACK = nullptr;
    }
}

TEST_P(Menus, WhileOpenTheMenuHoldsAPanelSlotAndDrawsOnlyInsideItsBlock) {
  MenuList list;
  list.add("Undo").add("Copy|Ctrl+C").add("Paste");
  Rect last{-1, -1, -1, -1};  // with every slot taken the menu is where it was with one free
  for (int open : {0, 127, 128}) {
    SCOPED_TRACE(open);
    reset_windows();
    BACKX1 = 0, BACKY1 = 0, BACKX2 = SW - 1, BACKY2 = BARTOP - 1;
    for (int h = 1; h <= open; ++h) put_window(static_cast<uint16_t>(h), 150, 0, 160, 10, static_cast<uint8_t>(h));
    const Bytes before = screen();
    Rect seen{-1, -1, -1, -1};
    bool outside_changed = false, inside_changed = false;
    int held = 0;
    on_wait = [&] {
      held = 0;
      for (int h = 1; h <= MAXWINDOWS; ++h) held += WIN[h].USED;
      seen = open == 128 ? last : open_menu_rect();
      const Bytes now = screen();
      const int bpp = surface_.bytes_per_pixel();
      for (int y = 0; y < BARTOP; ++y)
        for (int x = 0; x < SW; ++x) {
          const bool in = seen.x1 <= x && x <= seen.x2 + 5 && seen.y1 <= y && y <= seen.y2 + 5;
          const bool same = std::memcmp(&now[y * surface_.pitch() + x * bpp], &before[y * surface_.pitch() + x * bpp],
                                        bpp) == 0;
          (in ? inside_changed : outside_changed) |= !same;
        }
    };
    MENU_MAIN_CALLBACK = main_hook;
    EXPECT_EQ(run(list, 20, 20, {{motion(30, row_y(2))}, {key(SDLK_ESCAPE)}}), 0);
    EXPECT_EQ(held, open < 128 ? open + 1 : 128) << "windows in use while the menu waits";
    if (open < 128) {
      EXPECT_EQ(seen.x1, 20);
      EXPECT_EQ(seen.y1, 20);
      EXPECT_EQ(seen.y2, 20 + 3 * 15 + 9);
    }
    last = seen;
    EXPECT_TRUE(inside_changed);
    EXPECT_FALSE(outside_changed);
    EXPECT_TRUE(screen() == before);
    int used = 0;
    for (int h = 1; h <= MAXWINDOWS; ++h) used += WIN[h].USED;
    EXPECT_EQ(used, open);
  }
}

TEST_P(Menus, NothingIsDrawnOutsideTheSavedBlock) {
  MenuList three, ten;
  three.add("Undo").add("Copy|Ctrl+C").add("Paste|^");
  for (int i = 1; i <= 10; ++i) ten.add("Item with a longer text|Ctrl+Q");
  struct Case {
    const MenuList* list;
    uint16_t mode;
    int16_t ysize;  // a height that is no whole number of rows leaves a row half outside
  };
  for (const Case& c : {Case{&three, MM_POPUP, 0}, Case{&three, 0, 0}, Case{&ten, MM_POPUP, 101},
                        Case{&ten, 0, 101}, Case{&ten, MM_POPUP, 47}}) {
    SCOPED_TRACE(std::to_string(c.ysize) + " mode " + std::to_string(c.mode));
    const Bytes before = screen();
    int outside = -1;
    on_wait = [&] {
      const Rect r = open_menu_rect();
      const Bytes now = screen();
      const int bpp = surface_.bytes_per_pixel();
      outside = 0;
      for (int y = 0; y < BARTOP; ++y)
        for (int x = 0; x < SW; ++x) {
          const size_t at = static_cast<size_t>(y) * surface_.pitch() + static_cast<size_t>(x) * bpp;
          const bool in = r.x1 <= x && x <= r.x2 + 5 && r.y1 <= y && y <= r.y2 + 5;
          outside += !in && std::memcmp(&now[at], &before[at], bpp) != 0;
        }
    };
    MENU_MAIN_CALLBACK = main_hook;
    MENUYSIZE = c.ysize;
    run(*c.list, 20, 20, {{motion(30, row_y(2))}, {tick()}, {key(SDLK_ESCAPE)}}, c.mode);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(screen() == before);
  }
}

TEST_P(Menus, TheBubbleHookHearsOfTheRowThePointerRestsOn) {
  MenuList list;
  list.add("Undo").add("", MI_SEPARATOR).add("Copy");
  static std::vector<int32_t> told;
  static const void* told_list = nullptr;
  told.clear();
  MENU_BUBBLEHELP_CALLBACK = [](int32_t n, const void* l) { told.push_back(n), told_list = l; };
  on_wait = [&] { clock_.advance(100); };
  MENU_MAIN_CALLBACK = main_hook;
  run(list, 20, 20, {{motion(30, row_y(3))}, {tick()}, {tick()}, {motion(200, 150)}, {tick()}, {key(SDLK_ESCAPE)}});
  // Rests on row 3 are told until the pointer leaves the menu.
  EXPECT_EQ(told, (std::vector<int32_t>{3}));
  EXPECT_EQ(told_list, list.data());
}

TEST_P(Menus, AMenuThatWaitsForInputAsksThePumpAndStillRestoresOnAnException) {
  MenuList list;
  list.add("Undo").add("Copy");
  const Bytes before = screen();
  {
    EventScript script;
    script.step({motion(30, row_y(1))});
    uint16_t result = 0;
    EXPECT_THROW(EXECUTEMENU(20, 20, list.data(), result, MM_POPUP), PumpStalled);
  }
  EXPECT_TRUE(screen() == before);
  for (int h = 1; h <= MAXWINDOWS; ++h) EXPECT_FALSE(WIN[h].USED);
  EXPECT_FALSE(THREAD_SCREENCHANGED);
}

TEST_P(Menus, StatusHelpFollowsTheHighlight) {
  MenuList list;
  list.add("Undo;Takes back|ignored").add("Copy|Ctrl+C");
  std::vector<std::string> seen;
  std::vector<Bytes> bars;  // the task bar is drawn when the text changes
  on_wait = [&] {
    seen.push_back(STATUSTEXT.str());
    bars.push_back(bar());
  };
  MENU_MAIN_CALLBACK = main_hook;
  STATUSTEXT = "Elsewhere";
  // The hook runs before the pointer's move is followed: each tick shows the last move.
  run(list, 20, 20, {{motion(30, row_y(1))}, {tick()}, {motion(30, row_y(2))}, {tick()}, {key(SDLK_ESCAPE)}});
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "Elsewhere");
  EXPECT_EQ(seen[1], "Takes back");
  EXPECT_EQ(seen[3], DEFAULTSTATUSTEXT.str());
  EXPECT_TRUE(bars[0] != bars[1]) << "the task bar was not drawn for the new text";
  EXPECT_EQ(STATUSTEXT, DEFAULTSTATUSTEXT);
}

TEST_P(Menus, PlacementKeepsTheMenuAndItsBlockOnTheScreen) {
  MenuList three, many;
  three.add("Undo").add("Copy|Ctrl+C").add("Paste");
  for (int i = 0; i < 30; ++i) many.add("Item");
  struct Case {
    const MenuList* list;
    int16_t x, y;
    uint16_t mode;
    int16_t xsize, ysize = 0;
  };
  const Case cases[] = {
      {&three, 200, 160, MM_POPUP, 0}, {&three, -40, -30, MM_POPUP, 0}, {&three, 200, 160, 0, 0},
      {&many, 10, 10, MM_POPUP, 0},    {&many, 10, 150, 0, 0},          {&three, 10, 10, MM_POPUP, 400},
      {&many, 30, 120, MM_POPUP, 0},
      // Sizes too small for the frame, the rows or the scroll bar.
      {&many, 10, 10, MM_POPUP, 1, 1}, {&many, 10, 10, 0, 3, 3},   {&three, 10, 10, MM_POPUP, 12, 20},
      {&many, 10, 10, 0, 20, 40},      {&three, 10, 10, 0, 0, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " mode " + std::to_string(c.mode));
    Rect r{};
    on_wait = [&] { r = open_menu_rect(); };
    MENU_MAIN_CALLBACK = main_hook;
    MENUXSIZE = c.xsize;
    MENUYSIZE = c.ysize;
    const Bytes before = screen();
    run(*c.list, c.x, c.y, {{tick()}, {key(SDLK_ESCAPE)}}, c.mode);
    EXPECT_GE(r.x1, 0);
    EXPECT_GE(r.y1, 0);
    EXPECT_LE(r.x2 + 5, SW - 1);
    EXPECT_LE(r.y2 + 5, SH - 1);
    EXPECT_TRUE(screen() == before);
  }
}

TEST_P(Menus, ScrollingMenusKeepTheirStartWithinTheList) {
  MenuList list;
  for (int i = 1; i <= 10; ++i) list.add("Item");
  MENUYSIZE = 100;  // six rows: the start runs from 1 to 5
  struct Case {
    int16_t remembered;
    int16_t start;     // after the run
    uint16_t up_enter;  // Up then Enter: the last row shown
  };
  for (const Case& c : {Case{40, 5, 10}, Case{3, 3, 8}, Case{-7, 1, 6}}) {
    SCOPED_TRACE(c.remembered);
    MENUYSIZE = 100;
    LASTMENUSCROLLDATA = list.data();
    LASTMENUSCROLLSTART = c.remembered;
    EXPECT_EQ(run(list, 20, 20, {{key(SDLK_UP), key(SDLK_RETURN)}}), c.up_enter);
    EXPECT_EQ(LASTMENUSCROLLSTART, c.start);
    EXPECT_EQ(LASTMENUSCROLLDATA, list.data());
  }
  // Another list starts at the top; a click on its first row is item 1 + start - 1.
  MenuList other;
  for (int i = 1; i <= 10; ++i) other.add("Other");
  MENUYSIZE = 100;
  EXPECT_EQ(run(other, 20, 20, {{key(SDLK_DOWN), key(SDLK_RETURN)}}), 1);
  MENUYSIZE = 100;
  LASTMENUSCROLLDATA = other.data();
  LASTMENUSCROLLSTART = 4;
  EXPECT_EQ(run(other, 20, 20, {{motion(30, row_y(1))}, {button_down(1)}, {button_up(1)}}), 4);
}

// The arrow at the bottom of the bar steps the list while it is held.
int32_t releases_after = 0;
void release_on_delay(int32_t) {
  if (--releases_after == 0) {
    SDL_Event up = button_up(1);
    SDL_PushEvent(&up);
  }
}

TEST_P(Menus, TheScrollBarArrowStepsWhileHeld) {
  MenuList list;
  for (int i = 1; i <= 10; ++i) list.add("Item");
  for (int passes : {1, 3}) {
    SCOPED_TRACE(passes);
    MENUYSIZE = 100;
    Rect r{};
    MENU_MAIN_CALLBACK = main_hook;
    EventScript script;
    // The menu is 100 high at (20, 20); its width comes from the text.
    script.step({tick()});
    uint16_t result = 0;
    os::DELAYSINK = release_on_delay;
    releases_after = 1 + passes;  // the opening pause, then one per pass
    bool pressed = false;
    on_wait = [&] {
      r = open_menu_rect();
      if (pressed) return;
      pressed = true;
      script.step({motion(r.x2 - 5, r.y2 - 5), button_down(1, r.x2 - 5, r.y2 - 5)}).step({key(SDLK_ESCAPE)});
    };
    EXECUTEMENU(20, 20, list.data(), result, MM_POPUP);
    os::DELAYSINK = [](int32_t) {};
    // Passes move by 1, 1, 2, ...: from 1, one pass ends at 2, three at 1 + 1 + 1 + 2 = 5.
    EXPECT_EQ(LASTMENUSCROLLSTART, passes == 1 ? 2 : 5);
  }
}

// Letters are cased letters of any script the font has, compared case-blind;
// an item that marks its own letter keeps it and gets no second mark.
TEST_P(Menus, AltUnderlinesEachItemsLetterOnly) {
  struct Item {
    const char* text;
    const char* prefix;  // what comes before the underlined letter
    const char* letter;
  };
  const std::vector<Item> lists[] = {
      // C of the first, o of the second (its C is taken), P of the third.
      {{"Cut|Ctrl+X", "", "C"}, {"Copy|Ctrl+C", "C", "o"}, {"Paste|Ctrl+V", "", "P"}},
      {{"\xC3\x84rger", "", "\xC3\x84"},            // Ärger: Ä
       {"\xD0\x96\xD1\x83\xD0\xBA", "", "\xD0\x96"},  // Жук: Ж
       {"\xC3\xA4rmel", "\xC3\xA4", "r"},            // ärmel: its ä is Ä, taken
       {"Arm", "", "A"},
       {"S\x05" "ave", "", "S"}},                    // its own mark
  };
  for (const std::vector<Item>& items : lists) {
    MenuList list;
    for (const Item& it : items) list.add(it.text);
    for (uint16_t mode : {MM_POPUP, uint16_t{0}}) {
      SCOPED_TRACE(mode);
      Bytes plain, shown;
      int calls = 0;
      on_wait = [&] { (calls++ == 0 ? plain : shown) = screen(); };
      MENU_MAIN_CALLBACK = main_hook;
      run(list, 20, 20, {{tick()}, {key_down(SDLK_LALT, KMOD_LALT)}, {key(SDLK_ESCAPE)}}, mode);
      ASSERT_EQ(calls, 2);
      if (mode == 0) {
        // No letters in the drop-down look: drawing it again changes nothing.
        EXPECT_TRUE(plain == shown);
        continue;
      }
      const int bpp = surface_.bytes_per_pixel();
      for (size_t k = 1; k <= items.size(); ++k) {
        const Item& it = items[k - 1];
        const int32_t x0 = 28 + XFGETTEXTLENGTH(it.prefix), x1 = x0 + XFGETTEXTLENGTH(it.letter) - 1;
        const int32_t r = 28 + 15 * static_cast<int32_t>(k - 1);
        int changed = 0, stray = 0;
        for (int y = r - 3; y <= r + 11; ++y)
          for (int x = 0; x < SW; ++x) {
            const size_t at = static_cast<size_t>(y) * surface_.pitch() + static_cast<size_t>(x) * bpp;
            if (std::memcmp(&plain[at], &shown[at], bpp) == 0) continue;
            ++changed;
            stray += x < x0 - 1 || x > x1 + 1;
          }
        EXPECT_GT(changed, 0) << it.text;
        EXPECT_EQ(stray, 0) << it.text;
      }
    }
  }
}

// An owner's underline mark is not data: it draws nothing until the
// letters are shown, where a stray control byte draws the replacement glyph.
TEST_P(Menus, AnItemsOwnLetterMarkDrawsNoGlyph) {
  auto open_picture = [&](const char* text) {
    MenuList list;
    list.add(text);
    Bytes shown;
    on_wait = [&] { shown = screen(); };
    MENU_MAIN_CALLBACK = main_hook;
    surface_.scribble(7);
    run(list, 20, 20, {{tick()}, {key(SDLK_ESCAPE)}}, 0);
    on_wait = nullptr;
    MENU_MAIN_CALLBACK = nullptr;
    return shown;
  };
  const Bytes plain = open_picture("Save");
  EXPECT_TRUE(open_picture("S\x05" "ave") == plain);
  EXPECT_TRUE(open_picture("\x05Save") == open_picture("\xEF\xBF\xBDSave")) << "a mark after no character";
}

TEST_P(Menus, TheScrollBarTrackPagesAndTheThumbDrags) {
  MenuList list;
  for (int i = 1; i <= 30; ++i) list.add("Item");
  // 100 high: a 71-pixel track, a 47-pixel thumb from 15 below the top
  // (at the first position), one position per pixel of its 24 of travel.
  struct Case {
    const char* name;
    int32_t press;               // rows below the menu's top
    std::vector<int32_t> moves;  // pointer rows while held
    int16_t start;
  };
  const Case cases[] = {{"below the thumb", 80, {}, 16},
                        {"thumb dragged", 30, {35, 40}, 11},
                        {"thumb dragged past the end", 30, {140}, 25},
                        {"on the bar's edge between arrow and track", 14, {}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MENUYSIZE = 100;
    LASTMENUSCROLLDATA = nullptr;
    EventScript script;
    script.step({tick()});
    bool armed = false;
    on_wait = [&] {
      if (armed) return;
      armed = true;
      const Rect r = open_menu_rect();
      const int32_t bx = r.x2 - 6;
      script.step({motion(bx, r.y1 + c.press), button_down(1)});
      for (int32_t y : c.moves) script.step({motion(bx, r.y1 + y)});
      script.step({button_up(1)}).step({key(SDLK_ESCAPE)});
    };
    MENU_MAIN_CALLBACK = main_hook;
    uint16_t result = 1;
    const Bytes before = screen();
    EXECUTEMENU(20, 20, list.data(), result, MM_POPUP);
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(LASTMENUSCROLLSTART, c.start);
    EXPECT_TRUE(screen() == before);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, Menus, ::testing::ValuesIn(kDepths),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param); });

TEST(CheckItem, ClosesOnlyOverTheParentOffTheOpeningRow) {
  CALLBACK_X1 = 10, CALLBACK_X2 = 60, CALLBACK_MINY = 20, CALLBACK_MAXY = 80, CALLBACK_Y1 = 40, CALLBACK_Y2 = 54;
  struct Case {
    int32_t x, y;
    bool keep;
  };
  for (const Case& c : {Case{30, 30, false}, Case{30, 45, true}, Case{30, 54, true}, Case{30, 55, false},
                        Case{61, 30, true}, Case{30, 81, true}, Case{10, 20, false}}) {
    bool keep = !c.keep;
    CHECK_ITEM(c.x, c.y, keep);
    EXPECT_EQ(keep, c.keep) << c.x << "," << c.y;
  }
}

}  // namespace

namespace {

// The key hook: a key the menu does not use itself chooses the item the hook
// names, a sub-menu item opens its menu, and keys the hook declines (or
// names a separator or a disabled item for) change nothing.
bool letter_item(uint32_t key, uint32_t, const void*, int32_t& item) {
  switch (key) {
    case SDLK_o: item = 3; return true;  // Open
    case SDLK_s: item = 2; return true;  // the separator: never chosen
    case SDLK_d: item = 4; return true;  // disabled
    case SDLK_r: item = 5; return true;  // Recent, a sub-menu
    case SDLK_t: item = 1; return true;  // in the sub-menu: its first item
    default: return false;
  }
}

TEST_P(Menus, TheKeyHookChoosesTheItemItNames) {
  MenuList sub;
  sub.add("two");
  MenuList list;
  list.add("New").add("", MI_SEPARATOR).add("Open").add("Gone", MI_DISABLED).sub("Recent", sub, 100);
  MENU_KEY_CALLBACK = letter_item;
  struct Case {
    std::vector<SDLKey> keys;
    uint16_t result;
  };
  const Case cases[] = {
      {{SDLK_o}, 3},
      {{SDLK_x, SDLK_o}, 3},                  // declined first
      {{SDLK_s, SDLK_d, SDLK_ESCAPE}, 0},     // neither is chosen
      {{SDLK_r, SDLK_t}, 101},                // through the sub-menu
  };
  for (const Case& c : cases) {
    std::vector<Events> steps;
    for (SDLKey k : c.keys) steps.push_back({key(k)});
    EXPECT_EQ(run(list, 20, 20, steps), c.result) << "keys: " << c.keys.size();
  }
  MENU_KEY_CALLBACK = nullptr;
}

}  // namespace

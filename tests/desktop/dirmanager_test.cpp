// The "Choose directory" dialog run through scripted sessions on a scratch
// folder: how each way out sets the result, the press edge, the wheel, the
// panel and "Go". Every session ends with the scratch folder exactly as it
// began: the dialog only reads folders.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/desktop/folder_fixture.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/input.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;
using Step = std::vector<SDL_Event>;

struct Point {
  int32_t x, y;
};

// What the application's routines saw during a session.
struct Seen {
  std::vector<std::pair<int32_t, int32_t>> notes;
  int32_t height = 0;         // the dialog's outer height at the first note
  std::string dir_at_note;    // the caller's variable at the first note
  int options = 0;
  int panel_draws = 0;
};
Seen g_seen;
SHORTSTRING* g_dir = nullptr;

void note(int32_t x, int32_t y) {
  if (g_seen.notes.empty()) {
    g_seen.height = WIN[DM_HANDLE].Y2 - WIN[DM_HANDLE].Y1 + 1;
    if (g_dir) g_seen.dir_at_note = g_dir->str();
  }
  g_seen.notes.push_back({x, y});
}
void options() { ++g_seen.options; }
void panel(int32_t, int32_t, int32_t, int32_t) { ++g_seen.panel_draws; }

class DirManager : public DesktopScreen<640, 480> {
 public:
  void SetUp() override {
    DesktopScreen::SetUp();
    for (SHORTSTRING& p : BROWSEPATH) p = "";
    FORCED_DM_DIRECTORY = FORCED_DM_PATH = FORCED_DM_EXTERNALDIR = "";
    g_seen = Seen{};
    g_dir = nullptr;
    ScratchTree::folder("t/Alpha/inner/deep");
    ScratchTree::folder("t/beta");
    ScratchTree::file("t/beta/notes.txt", "keep me");
    ScratchTree::folder("t/Zed");
    hash_ = ScratchTree::hash();
  }
  void TearDown() override {
    EXPECT_EQ(script.steps_left(), 0u) << "a session ended before its script did";
    EXPECT_EQ(ScratchTree::hash(), hash_) << "the session changed the scratch folder";
    EXPECT_EQ(DM_DIRS, nullptr);
    EXPECT_EQ(BROWSEPATHMENU, nullptr);
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h) EXPECT_FALSE(WIN[h].USED) << "window " << h << " left open";
    reset_windows();
  }

  // Where the dialog of the given outer size will stand, and its objects.
  struct Layout {
    int32_t cx1, cy1, cx2, cy2;
    Point at(int32_t x, int32_t y) const {
      CONVERTWINCOORDINATES(cx1, cy1, cx2, cy2, x, y);
      return {x, y};
    }
    // The middle of row i of the tree (no scrolling).
    Point row(int32_t i) const {
      const Point p = at(2, 23);
      return {p.x + 40, p.y + 5 + 16 * (i - 1) + 5};
    }
    Point box(int32_t i) const {
      const Point p = at(-19, 23);
      return {p.x - 9, p.y + 5 + 16 * (i - 1) + 6};
    }
    Point ok() const { return at(-112, -12); }
    Point cancel() const { return at(-49, -12); }
    Point go() const { return at(-12, 11); }
    Point field() const { return at(20, 11); }
  };
  static Layout layout(int32_t width, int32_t height) {
    int32_t x1, y1, x2, y2;
    CENTERWINDOW(width, height, x1, y1, x2, y2);
    return {x1 + 3, y1 + 19, x2 - 3, y2 - 3};
  }

  // A click: press, release, and the pointer resting where it was.
  void click(Point p) {
    last_click(p);
    script.step({motion(p.x, p.y)});
  }
  // The click that ends the dialog: nothing reads on after its release.
  void last_click(Point p) {
    script.step({motion(p.x, p.y), button_down(1)});
    script.step({button_up(1, p.x, p.y)});
  }
  void key(SDLKey sym, Uint16 unicode = 0) { script.step({key_down(sym, KMOD_NONE, unicode)}); }
  void type(const std::string& text) {
    for (char c : text) key(static_cast<SDLKey>(c), static_cast<Uint16>(c));
  }

  SHORTSTRING run(const SHORTSTRING& start, const SHORTSTRING& add = "") {
    SHORTSTRING dir = start;
    g_dir = &dir;
    APP_DIRECTORYMANAGER(dir, add, 0, nullptr, note, nullptr, nullptr, nullptr, 0);
    g_dir = nullptr;
    return dir;
  }

  ScratchTree tree_;
  EventScript script;
  TestClock clock{1000};
  std::string hash_;
};

// Rows of the default tree with HOME at "t": 1 Computer, 2 Home, 3 File
// system.
constexpr int32_t HOMEROW = 2;

TEST_F(DirManager, EachWayOutSetsTheResult) {
  const Layout l = layout(260, 280);
  struct Case {
    const char* name;
    void (*script)(DirManager&, const Layout&);
    const char* result;
  };
  const Case cases[] = {
      {"a row, then OK", [](DirManager& t, const Layout& l) { t.click(l.row(HOMEROW)); t.last_click(l.ok()); }, "t"},
      {"a row, then Cancel",
       [](DirManager& t, const Layout& l) {
         t.click(l.row(HOMEROW));
         t.last_click(l.cancel());
       },
       ""},
      {"a row, then Escape", [](DirManager& t, const Layout& l) { t.click(l.row(HOMEROW)); t.key(SDLK_ESCAPE); }, ""},
      {"a row, then Return", [](DirManager& t, const Layout& l) { t.click(l.row(HOMEROW)); t.key(SDLK_RETURN, 13); },
       "t"},
      {"a row, then a quit request",
       [](DirManager& t, const Layout& l) {
         t.click(l.row(HOMEROW));
         t.script.step({quit_event()});
       },
       ""},
      {"OK and Return with nothing chosen do nothing; other keys are dropped",
       [](DirManager& t, const Layout& l) {
         t.click(l.ok());
         t.key(SDLK_a, 'a');
         t.key(SDLK_RETURN, 13);
         t.click(l.row(HOMEROW));
         t.last_click(l.ok());
       },
       "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_seen = Seen{};
    os::APPQUIT = 0;
    c.script(*this, l);
    EXPECT_EQ(run(""), c.result);
    EXPECT_EQ(script.steps_left(), 0u);  // each case ends where its script does
    EXPECT_EQ(g_seen.notes.size(), 1u);
    EXPECT_EQ(g_seen.height, 280);
  }
  os::APPQUIT = 0;
}

TEST_F(DirManager, AQuitRequestBeforeAnyInputCancels) {
  script.step({quit_event()});
  EXPECT_EQ(run("t/Alpha"), "");
  os::APPQUIT = 0;
}

TEST_F(DirManager, AFullWindowTableChoosesNothing) {
  for (uint16_t h = 1; h <= MAXWINDOWS; ++h) put_window(h, 0, 0, 99, 99, static_cast<uint8_t>(h));
  EXPECT_EQ(run("t/Alpha"), "");
  EXPECT_EQ(DM_DIRS, nullptr);
  reset_windows();
}

TEST_F(DirManager, AHashOpensALowerWindowWithNothingChosen) {
  const Layout l = layout(260, 240);
  click(l.row(HOMEROW));
  last_click(l.cancel());
  EXPECT_EQ(run("#"), "");
  EXPECT_EQ(g_seen.height, 240);
  EXPECT_EQ(g_seen.dir_at_note, "");  // written back at once
}

TEST_F(DirManager, TheStartingFolderIsShownChosenAndAcceptedWithTheSubPath) {
  const Layout l = layout(260, 280);
  last_click(l.ok());
  EXPECT_EQ(run("t/Alpha/inner"), "t/Alpha/inner");
  // A click appends the sub-path; the history keeps the choice for the next dialog.
  click(l.row(HOMEROW));
  last_click(l.ok());
  EXPECT_EQ(run("", "data"), "t/data");
  EXPECT_EQ(BROWSEPATH[0], "t/data");
}

TEST_F(DirManager, AButtonHeldFromBeforeTheDialogActsOnNothing) {
  const Layout l = layout(260, 280);
  // The caller's own press, still held as the dialog opens over it.
  script.step({motion(l.ok().x, l.ok().y), button_down(1)});
  os::PROCESSMESSAGES();
  ASSERT_TRUE(mouse::BUTTONNEWPRESS(1));
  script.step({motion(l.ok().x + 1, l.ok().y)});
  script.step({motion(l.ok().x, l.ok().y)});
  script.step({button_up(1, l.ok().x, l.ok().y)});
  key(SDLK_ESCAPE);
  EXPECT_EQ(run("t/Alpha"), "");
}

TEST_F(DirManager, GoMovesATypedPathToTheDeepestKnownFolder) {
  const Layout l = layout(260, 280);
  click(l.field());
  type("t/beta/none");
  key(SDLK_RETURN, 13);
  click(l.go());
  last_click(l.ok());
  EXPECT_EQ(run(""), "t/beta");
  EXPECT_EQ(g_seen.notes, (decltype(g_seen.notes){{-1, -1}}));
}

TEST_F(DirManager, ATypedPathIsAcceptedAsItStands) {
  const Layout l = layout(260, 280);
  click(l.field());
  type("t/nowhere");
  key(SDLK_RETURN, 13);
  last_click(l.ok());
  EXPECT_EQ(run(""), "t/nowhere");
}

TEST_F(DirManager, TheWheelScrollsTheTreeWithinItsRange) {
  for (int i = 0; i < 30; ++i) ScratchTree::folder("t/beta/f" + std::to_string(100 + i));
  hash_ = ScratchTree::hash();
  const Layout l = layout(260, 280);
  const Point inside = l.row(1);
  const auto wheel = [&](int button) { script.step({motion(inside.x, inside.y), button_down(button)}); };
  // "t/beta" is row 4 once Home is open: choose it, then expand it.
  click(l.row(4));
  click(l.row(4));
  wheel(SDL_BUTTON_WHEELDOWN);
  wheel(SDL_BUTTON_WHEELDOWN);
  wheel(SDL_BUTTON_WHEELUP);
  key(SDLK_ESCAPE);
  EXPECT_EQ(run("t/Alpha"), "");
  EXPECT_EQ(DM_POS, 16);
  EXPECT_GT(DM_LAST, 16);

  // Back past the top: the offset stays at 0.
  click(l.row(HOMEROW));
  wheel(SDL_BUTTON_WHEELUP);
  key(SDLK_ESCAPE);
  EXPECT_EQ(run(""), "");
  EXPECT_EQ(DM_POS, 0);
}

TEST_F(DirManager, TheWideLayoutHandsPanelClicksAndItsWheelToTheApplication) {
  constexpr int32_t PANELWIDTH = 200;
  const Layout l = layout(PANELWIDTH + 210, 420);
  int16_t pos = 0, last = 40;
  const Point p = l.at(205 + 10, 3 + 20);
  script.step({motion(p.x, p.y), button_down(1)});
  script.step({button_up(1, p.x, p.y)});
  for (int i = 0; i < 4; ++i) script.step({motion(p.x, p.y), button_down(SDL_BUTTON_WHEELDOWN)});
  click(l.at(32, -12));  // "Options"
  last_click(l.cancel());
  SHORTSTRING dir = "";
  APP_DIRECTORYMANAGER(dir, "", PANELWIDTH, panel, note, options, &pos, &last, 0);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(g_seen.notes, (decltype(g_seen.notes){{10, 20}}));
  EXPECT_EQ(pos, 40);  // 4 notches of 16, held at the maximum
  EXPECT_EQ(DM_POS, 0);
  EXPECT_EQ(g_seen.options, 1);
  EXPECT_GT(g_seen.panel_draws, 0);
}

}  // namespace

// The folder tree on scratch folders: the default rows, expanding (folders
// only, sorted without case, expand boxes only where a subfolder can be
// given a row), collapsing with the selection kept right, clicks and their
// notifications, names and paths kept whole, the history, finding a folder,
// and the drawing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "tests/desktop/folder_fixture.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using namespace testsupport;
using Strings = std::vector<std::string>;

std::vector<std::pair<int32_t, int32_t>> g_notes;
void record_note(int32_t x, int32_t y) { g_notes.push_back({x, y}); }

constexpr int32_t TX1 = 10, TY1 = 10, TX2 = 209, TY2 = 469;

class FolderTree : public ::testing::Test {
 protected:
  FolderTree() : surface_(16, 320, 480) {}
  static void SetUpTestSuite() { CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { RELEASEFONTCACHE(); }
  void SetUp() override {
    adopt(surface_);
    EDITBACK = gravlin::PACKRGB(200, 100, 50);  // the field, unlike black and the box's white
    reset_windows();
    for (SHORTSTRING& p : BROWSEPATH) p = "";
    FORCED_DM_DIRECTORY = FORCED_DM_PATH = FORCED_DM_EXTERNALDIR = "";
    FORCED_DM_ICON = FORCED_DM_EXTERNALICON = nullptr;
    DM_HANDLE = 0;
    DM_NOTIFY = record_note;
    DM_DIR = DM_ADD = "";
    DM_ACTIVE = DM_POS = DM_LAST = 0;
    g_notes.clear();
  }
  void TearDown() override {
    APP_DM_CLOSETREE();
    DM_NOTIFY = nullptr;
  }

  // The fixture folder "t" (the Home row): folders with and without
  // subfolders, names that sort differently with and without case, a file.
  static void typical_tree() {
    ScratchTree::folder("t/Alpha/inner/deep");
    ScratchTree::folder("t/beta");
    ScratchTree::file("t/beta/only-a-file.txt");
    ScratchTree::folder("t/gamma.d/x");
    ScratchTree::folder("t/Zed");
    ScratchTree::file("t/readme.txt");
  }
  static void open_tree() {
    APP_DM_OPENTREE();
    draw();
  }
  static void draw() { UPDATE_DIRECTORIES(TX1, TY1, TX2, TY2); }
  static int32_t row_top(int32_t i) { return 5 - DM_POS + DM_ROWHEIGHT * (i - 1); }
  static void click_row(int32_t i) { CLICKED_DIRECTORIES(40, row_top(i) + 5); }
  static void click_box(int32_t i) { CLICKED_DIRECTORIES(DM_XSIZE - 9, row_top(i) + 6); }
  static int32_t row_of(const std::string& path) {
    for (int32_t i = 1; i <= DM_DIRSTOTAL; ++i)
      if (DM_DIRS[i - 1].DIRPATH.view() == path) return i;
    return 0;
  }
  static const TDIRENTRY& row(int32_t i) { return DM_DIRS[i - 1]; }
  static std::string active_path() { return DM_ACTIVE ? row(DM_ACTIVE).DIRPATH.str() : std::string("(none)"); }

  ScratchTree tree_;
  GuardedSurface surface_;
};

// ----------------------------------------------------------- default rows

TEST_F(FolderTree, DefaultRowsFollowHomeAndTheForcedRows) {
  struct Case {
    const char* name;
    bool home;
    Strings names, paths;
  };
  const Case cases[] = {
      {"home set", true, {"Computer", "Home", "File system"}, {"", "t", "/"}},
      {"home unset", false, {"Computer", "File system"}, {"", "/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.home) unsetenv("HOME");
    open_tree();
    EXPECT_EQ(row_names(), c.names);
    EXPECT_EQ(row_paths(), c.paths);
    EXPECT_FALSE(row(1).DIRCHILDREN);
    for (int32_t i = 2; i <= DM_DIRSTOTAL; ++i) {
      EXPECT_EQ(row(i).DIRLEVEL, 1);
      EXPECT_TRUE(row(i).DIRCHILDREN);
    }
    expect_tree_invariants();
  }

  const std::string caption(80, 'c');
  FORCED_DM_DIRECTORY = caption;
  FORCED_DM_PATH = "t";
  FORCED_DM_EXTERNALDIR = "Network";
  open_tree();
  const TDIRENTRY& forced = row(DM_DIRSTOTAL - 1);
  EXPECT_EQ(forced.DIRNAME.str(), std::string(DM_NAMELENGTH, 'c'));
  EXPECT_EQ(forced.DIRFULLNAME.str(), caption);
  EXPECT_EQ(forced.DIRPATH, "t");
  EXPECT_EQ(forced.DIRLEVEL, 0);
  const TDIRENTRY& external = row(DM_DIRSTOTAL);
  EXPECT_EQ(external.DIRNAME, "Network");
  EXPECT_TRUE(external.DIRPATH.empty());
  EXPECT_TRUE(external.DIRCHILDREN);
}

// The names Linux users know: Home, the XDG user folders that exist (where
// user-dirs.dirs puts them, else in HOME), "File system", and the mounted
// volumes of real devices (a removable one, under /media, by its own name:
// the mounts table test checks that kind; here every volume is elsewhere).
TEST_F(FolderTree, UserFoldersAndVolumesAsLinuxNamesThem) {
  ScratchTree::folder("t/.config");
  ScratchTree::file("t/.config/user-dirs.dirs",
                    "# written by xdg-user-dirs-update\n"
                    "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"  // not made: no row
                    "XDG_MUSIC_DIR=\"$HOME\"\n"                 // switched off
                    "XDG_VIDEOS_DIR=\"relative/Videos\"\n");   // not absolute: the usual folder
  for (const char* f : {"t/Schreibtisch", "t/Downloads", "t/Music", "t/Videos", "t/Pictures", "media/ada/STICK", "data"})
    ScratchTree::folder(f);
  const std::string root = tree_.root();
  ScratchTree::file(tree_.mounts(), "/dev/vda / ext4 rw 0 0\nproc /proc proc rw 0 0\ntmpfs /tmp tmpfs rw 0 0\n"
                                    "overlay / overlay rw 0 0\n/dev/sdb1 " + root + "/media/ada/STICK vfat rw 0 0\n"
                                    "/dev/vdb " + root + "/data ext4 rw 0 0\n/dev/vdb " + root + "/t bind 0 0\n");
  open_tree();
  EXPECT_EQ(row_names(), (Strings{"Computer", "Home", "Desktop", "Downloads", "Pictures", "Videos", "File system",
                                  root + "/media/ada/STICK", root + "/data"}));
  EXPECT_EQ(row_paths(), (Strings{"", "t", "t/Schreibtisch", "t/Downloads", "t/Pictures", "t/Videos", "/",
                                  root + "/media/ada/STICK", root + "/data"}));
  expect_tree_invariants();
}

// ------------------------------------------------------------- expanding

TEST_F(FolderTree, ExpandingListsPlainFoldersSortedWithoutCaseAndProbesForSubfolders) {
  typical_tree();
  ScratchTree::folder(std::string("t/ctl\x03name"));
  open_tree();
  const int32_t home = row_of("t");
  click_box(home);
  EXPECT_TRUE(row(home).DIROPEN);
  EXPECT_EQ(row_paths(), (Strings{"", "t", "t/Alpha", "t/beta", std::string("t/ctl\x03name"), "t/gamma.d", "t/Zed",
                                  "/"}));
  EXPECT_EQ(row(home + 3).DIRNAME, "ctl?name");  // a control byte is not read as a colour switch
  struct Child {
    const char* path;
    bool children;
  };
  const Child children[] = {{"t/Alpha", true}, {"t/beta", false}, {"t/gamma.d", true}, {"t/Zed", false}};
  for (const Child& c : children) {
    SCOPED_TRACE(c.path);
    const int32_t i = row_of(c.path);
    ASSERT_NE(i, 0);
    EXPECT_EQ(row(i).DIRLEVEL, 2);
    EXPECT_EQ(row(i).DIRCHILDREN, c.children);
    EXPECT_FALSE(row(i).DIROPEN);
  }
  EXPECT_TRUE(g_notes.empty());
  expect_tree_invariants();

  // A folder that turns out to have no subfolders loses its expand box.
  const int32_t zed = row_of("t/Zed");
  DM_DIRS[zed - 1].DIRCHILDREN = true;
  click_box(zed);
  EXPECT_FALSE(row(zed).DIRCHILDREN);
  EXPECT_FALSE(row(zed).DIROPEN);
  expect_tree_invariants();
}

TEST_F(FolderTree, APathEndingInASlashGivesChildPathsWithASingleSlash) {
  typical_tree();
  FORCED_DM_DIRECTORY = "Scratch";
  FORCED_DM_PATH = "t//";
  open_tree();
  const int32_t forced = row_of("t//");
  click_box(forced);
  EXPECT_EQ(row(forced + 1).DIRPATH, "t/Alpha");
  EXPECT_EQ(row(forced + 1).DIRLEVEL, 1);
}

// ------------------------------------------------- collapsing and selection

TEST_F(FolderTree, ExpandingAndCollapsingKeepTheSameFolderSelected) {
  typical_tree();
  open_tree();
  const int32_t home = row_of("t");
  click_box(home);
  click_box(row_of("t/Alpha"));
  click_box(row_of("t/Alpha/inner"));
  expect_tree_invariants();

  struct Case {
    const char* name;
    const char* selected;
    const char* collapsed;
    const char* selected_after;
  };
  const Case cases[] = {
      {"selection inside the block", "t/Alpha/inner/deep", "t/Alpha", "t/Alpha"},
      {"selection behind the block", "t/Zed", "t/Alpha", "t/Zed"},
      {"selection before the block", "t", "t/Alpha", "t"},
      {"selection on the collapsed row", "t/Alpha", "t/Alpha", "t/Alpha"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!row(row_of("t/Alpha")).DIROPEN) click_box(row_of("t/Alpha"));
    if (!row(row_of("t/Alpha/inner")).DIROPEN) click_box(row_of("t/Alpha/inner"));
    click_row(row_of(c.selected));
    ASSERT_EQ(active_path(), c.selected);
    click_box(row_of(c.collapsed));
    EXPECT_FALSE(row(row_of(c.collapsed)).DIROPEN);
    EXPECT_EQ(row_of("t/Alpha/inner"), 0);
    EXPECT_EQ(active_path(), c.selected_after);
    expect_tree_invariants();
  }

  // Expanding a row above the selection moves the selection with its row.
  click_row(row_of("t/Zed"));
  click_box(row_of("t/gamma.d"));
  EXPECT_EQ(active_path(), "t/Zed");
  // Collapsing the Home row with the selection in it selects Home.
  click_box(home);
  EXPECT_EQ(active_path(), "t");
  EXPECT_EQ(DM_DIRSTOTAL, 3);
  expect_tree_invariants();
}

TEST_F(FolderTree, CollapsingRemovesOnlyDeeperRowsAndNeverReadsPastTheLast) {
  open_tree();
  const int32_t total = DM_DIRSTOTAL;
  const Strings before = row_paths();
  // An open mark with no block behind it: on the last row, and on a row
  // whose next row is its sibling.
  for (int32_t k : {total, 2}) {
    SCOPED_TRACE(k);
    DM_DIRS[k - 1].DIROPEN = true;
    click_row(k);   // select it
    click_row(k);   // the second click toggles: a collapse
    EXPECT_FALSE(row(k).DIROPEN);
    EXPECT_EQ(DM_DIRSTOTAL, total);
    EXPECT_EQ(row_paths(), before);
    EXPECT_EQ(DM_ACTIVE, k);
  }
}

// ------------------------------------------------------------------ clicks

TEST_F(FolderTree, ClicksChooseNotifyOrToggle) {
  typical_tree();
  FORCED_DM_EXTERNALDIR = "Network";
  open_tree();
  const int32_t home = row_of("t"), external = DM_DIRSTOTAL;

  click_row(home);
  EXPECT_EQ(DM_DIR, "t");
  EXPECT_EQ(DM_ACTIVE, home);
  EXPECT_EQ(g_notes, (decltype(g_notes){{-1, -1}}));
  g_notes.clear();

  click_row(home);  // selected, with subfolders: expands, tells no one
  EXPECT_TRUE(row(home).DIROPEN);
  click_row(home);  // and collapses
  EXPECT_FALSE(row(home).DIROPEN);
  EXPECT_TRUE(g_notes.empty());

  DM_ADD = "data";
  click_row(1);  // Computer: no path
  EXPECT_EQ(DM_DIR, "/data");
  click_row(home);
  EXPECT_EQ(DM_DIR, "t/data");
  EXPECT_EQ(g_notes, (decltype(g_notes){{-3, -3}, {-1, -1}}));
  g_notes.clear();
  DM_ADD = "";

  click_box(external);  // a row without a path only asks
  click_row(external);
  EXPECT_EQ(DM_DIR, "");
  click_row(external);  // selected: asks to expand
  EXPECT_FALSE(row(external).DIROPEN);
  EXPECT_EQ(g_notes, (decltype(g_notes){{-2, -2}, {-3, -3}, {-2, -2}}));

  // A press below the last row hits nothing.
  g_notes.clear();
  const SHORTSTRING dir = DM_DIR;
  CLICKED_DIRECTORIES(40, row_top(DM_DIRSTOTAL + 2));
  EXPECT_EQ(DM_DIR, dir);
  EXPECT_TRUE(g_notes.empty());
}

// ------------------------------------------------------ names kept whole

TEST_F(FolderTree, NoRowCarriesACutNameOrPathAndNoneOffersOne) {
  const std::string a(200, 'a'), b(60, 'b'), c(250, 'c'), p(64, 'p'), p1 = p + "1", p2 = p + "2";
  ScratchTree::folder("t/" + a + "/" + b);     // "t/a.../b..." would take 263 characters
  ScratchTree::folder("t/" + c + "/k/deep");   // "t/c.../k" takes 254: room for no "/*"
  for (const char* tail : {"3", "1", "5", "2", "6", "4"}) ScratchTree::folder("t/" + p + tail);
  open_tree();
  click_box(row_of("t"));
  ASSERT_NE(row_of("t/" + a), 0);
  EXPECT_FALSE(row(row_of("t/" + a)).DIRCHILDREN);  // its subfolder has no whole path
  const int32_t ci = row_of("t/" + c);
  ASSERT_TRUE(row(ci).DIRCHILDREN);
  click_box(ci);
  const int32_t k = row_of("t/" + c + "/k");
  ASSERT_NE(k, 0);
  EXPECT_FALSE(row(k).DIRCHILDREN);
  click_box(k);  // no box: the press selects nothing new, nothing is added
  EXPECT_EQ(row_of("t/" + c + "/k/deep"), 0);
  for (const std::string& p : row_paths()) EXPECT_LE(p.size(), 255u);

  // Names that agree in their first 64 characters stay apart.
  const int32_t i1 = row_of("t/" + p1), i2 = row_of("t/" + p2);
  ASSERT_NE(i1, 0);
  ASSERT_NE(i2, 0);
  EXPECT_EQ(row(i1).DIRNAME, row(i2).DIRNAME);
  EXPECT_EQ(row(i2).DIRFULLNAME.str(), p2);
  click_row(i2);
  EXPECT_EQ(DM_DIR.str(), "t/" + p2);
  for (int k = 1; k < 6; ++k) EXPECT_EQ(row(i1 + k).DIRFULLNAME.str(), p + std::to_string(k + 1));  // sorted whole

  // A row whose path and DM_ADD together would be cut is selected but not
  // offered: DM_DIR stays empty, OK is disabled, nobody is told.
  g_notes.clear();
  const Strings history(std::begin(BROWSEPATH), std::end(BROWSEPATH));
  DM_ADD = "data";
  click_row(k);
  EXPECT_EQ(DM_ACTIVE, k);
  EXPECT_EQ(DM_DIR, "");
  uint16_t flags = 0;
  APP_DM_FLAG(flags);
  EXPECT_EQ(flags, BF_BOLD | OF_DISABLED);
  EXPECT_TRUE(g_notes.empty());
  EXPECT_EQ(Strings(std::begin(BROWSEPATH), std::end(BROWSEPATH)), history);
}

// ----------------------------------------------------------------- history

TEST_F(FolderTree, HistoryKeepsTenFoldersWithoutCaseTwinsAndTheMenuFollows) {
  open_tree();
  EXPECT_EQ(GETMENUOBJECT(1, BROWSEPATHMENU), "");  // never an empty menu
  EXPECT_EQ(GETMENUOBJECT(2, BROWSEPATHMENU), "");
  for (int i = 1; i <= 10; ++i) APP_DM_ADDHISTORY("/f" + std::to_string(i));
  APP_DM_ADDHISTORY("/F3");
  APP_DM_ADDHISTORY("");
  EXPECT_EQ(BROWSEPATH[0], "/f1");
  EXPECT_EQ(BROWSEPATH[9], "/f10");
  APP_DM_ADDHISTORY("/f11");
  EXPECT_EQ(BROWSEPATH[0], "/f2");
  EXPECT_EQ(BROWSEPATH[9], "/f11");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(GETMENUOBJECT(static_cast<uint16_t>(i), BROWSEPATHMENU), BROWSEPATH[i - 1]);
  EXPECT_EQ(GETMENUOBJECT(11, BROWSEPATHMENU), "");
}

// ----------------------------------------------------------- finding paths

TEST_F(FolderTree, FindingAPathRevealsItOrTheDeepestFolderOnItsWay) {
  typical_tree();
  ScratchTree::folder("t/zed");  // beside "t/Zed"
  open_tree();
  struct Case {
    const char* path;
    const char* dir;     // DM_DIR afterwards
    const char* active;  // the selected row's path
  };
  const Case cases[] = {
      {"t/Alpha/inner/deep", "t/Alpha/inner/deep", "t/Alpha/inner/deep"},
      {"t/Alpha/inner/missing/x", "t/Alpha/inner", "t/Alpha/inner"},
      {"T/ALPHA/INNER", "t/Alpha/inner", "t/Alpha/inner"},
      {"t/zed", "t/zed", "t/zed"},
      {"t/Zed", "t/Zed", "t/Zed"},
      {"t", "t", "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    APP_DM_FINDDIR(c.path, false);
    EXPECT_EQ(DM_DIR, c.dir);
    EXPECT_EQ(active_path(), c.active);
    expect_tree_invariants();
  }
  // Every open row was collapsed first.
  APP_DM_FINDDIR("t/Alpha/inner/deep", false);
  APP_DM_FINDDIR("t/beta", false);
  EXPECT_EQ(row_of("t/Alpha/inner"), 0);
  EXPECT_EQ(active_path(), "t/beta");

  // Nothing on the way: the typed text stays, the tree is collapsed.
  DM_DIR = "typed";
  APP_DM_FINDDIR("q/x", false);
  EXPECT_EQ(DM_DIR, "typed");
  EXPECT_EQ(DM_DIRSTOTAL, 3);
  EXPECT_TRUE(g_notes.empty());

  // "Go" shows the typed folder and tells.
  DM_DIR = "t/gamma.d/x/none";
  VIEW_DIRECTORY();
  EXPECT_EQ(DM_DIR, "t/gamma.d/x");
  EXPECT_EQ(g_notes, (decltype(g_notes){{-1, -1}}));
}

// ---------------------------------------------------------------- drawing

TEST_F(FolderTree, ScrollRangeFitsOrSaturates) {
  open_tree();
  DM_POS = 50;
  draw();
  EXPECT_EQ(DM_LAST, DM_DIRSTOTAL * 16 - (TY2 - TY1 - 6));
  EXPECT_LT(DM_LAST, 0);
  EXPECT_EQ(DM_POS, 0);
  // Rows enough to pass 16 bits of pixels: the range stays at its largest.
  for (int32_t i = DM_DIRSTOTAL; i < 3000; ++i) DM_DIRS[i] = DM_DIRS[1];
  DM_DIRSTOTAL = 3000;
  DM_POS = 32767;
  draw();
  EXPECT_EQ(DM_LAST, 32767);
  EXPECT_EQ(DM_POS, 32767);
  DM_DIRSTOTAL = 40;
  draw();
  EXPECT_EQ(DM_LAST, 40 * 16 - (TY2 - TY1 - 6));
  EXPECT_EQ(DM_POS, DM_LAST);
}

TEST_F(FolderTree, TheRectangleIsRememberedRelativeToTheWindow) {
  DM_HANDLE = OPENWINDOW(50, 40, 299, 439, "Tree", 0);
  open_tree();
  EXPECT_EQ(DM_X1, TX1 - 53);
  EXPECT_EQ(DM_Y1, TY1 - 58);
  EXPECT_EQ(DM_X2, TX2 - 53);
  EXPECT_EQ(DM_Y2, TY2 - 58);
  EXPECT_EQ(DM_XSIZE, TX2 - TX1);
  EXPECT_EQ(DM_YSIZE, TY2 - TY1);
}

class FolderTreeDepth : public FolderTree, public ::testing::WithParamInterface<int> {
 protected:
  FolderTreeDepth() : depth_surface_(GetParam(), 320, 480) {}
  GuardedSurface depth_surface_;
};

TEST_P(FolderTreeDepth, RowsDrawSelectionBoxesAndLinesInsideTheRectangleOnly) {
  adopt(depth_surface_);
  EDITBACK = gravlin::PACKRGB(200, 100, 50);
  typical_tree();
  APP_DM_OPENTREE();
  UPDATE_DIRECTORIES(TX1, TY1, TX2, TY2);
  click_box(row_of("t"));
  click_row(row_of("t/Alpha"));
  const GuardedSurface& s = depth_surface_;
  // Not a pixel outside the rectangle changes, also with the rows scrolled
  // part way out of a short one.
  const auto draw_within = [&](int32_t y2, int16_t pos) {
    depth_surface_.scribble(7);
    const std::vector<uint8_t> before = depth_surface_.bytes();
    DM_POS = pos;
    UPDATE_DIRECTORIES(TX1, TY1, TX2, y2);
    ASSERT_EQ(DM_POS, pos);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 320; ++x) {
        if (x >= TX1 && x <= TX2 && y >= TY1 && y <= y2) continue;
        const size_t at = static_cast<size_t>(s.at(x, y) - s.pixels());
        for (int b = 0; b < s.bytes_per_pixel(); ++b)
          ASSERT_EQ(s.pixels()[at + b], before[at + b]) << x << "," << y;
      }
  };
  draw_within(TY1 + 60, 9);
  draw_within(TY2, 0);
  const auto y_of = [](int32_t i) { return TY1 + 5 + 16 * (i - 1); };
  const uint32_t black = gravlin::PACKRGB(0, 0, 0), line = gravlin::PACKRGB(192, 192, 192);
  // The selected row's bar starts left of its caption.
  const int32_t alpha = row_of("t/Alpha");
  EXPECT_EQ(s.pixel(TX1 + 20 + 23, y_of(alpha) - 1), gravlin::PACKRGB(RAMPR1, RAMPG1, RAMPB1));
  // Expand boxes: a plus on a closed row, a minus on the open one.
  const int32_t home = row_of("t");
  EXPECT_EQ(s.pixel(TX2 - 9, y_of(alpha) + 4), black);
  EXPECT_EQ(s.pixel(TX2 - 9, y_of(home) + 4), gravlin::GETMAXCOLOR);
  EXPECT_EQ(s.pixel(TX2 - 11, y_of(home) + 6), black);
  EXPECT_EQ(s.pixel(TX2 - 13, y_of(home) + 2), black);
  // Connectors: the child's elbow, and Home's column running past its block
  // down to its next sibling.
  EXPECT_EQ(s.pixel(TX1 + 20 + 2, y_of(alpha) + 7), line);
  EXPECT_EQ(s.pixel(TX1 + 9, y_of(alpha) + 12), line);
  // A row without a box leaves its box area as the field.
  EXPECT_EQ(s.pixel(TX2 - 9, y_of(row_of("t/Zed")) + 4), s.pixel(TX2 - 30, y_of(row_of("t/Zed")) + 4));
}

INSTANTIATE_TEST_SUITE_P(Depths, FolderTreeDepth, ::testing::ValuesIn(kDepths));

}  // namespace

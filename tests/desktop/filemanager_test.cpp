// The file chooser on scratch folders: the list it reads (order, masks,
// whole names and sizes), the safe changes it makes, and scripted sessions
// through every way out. Every session is bracketed by a hash of the whole
// scratch tree, so a test proves that nothing but the chosen entry changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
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
namespace fs = std::filesystem;

struct Point {
  int32_t x, y;
};

std::vector<std::string> g_messages;
void message(const std::string& text) { g_messages.push_back(text); }

// Mask items: 1 every file, 2 text files, 3 an item without a TAB, 4 a
// mask that names another folder.
void fill_masks() {
  uint8_t* cursor = FILEMASK;
  GENERATEMENU(cursor, "*\tAll files", 0);
  GENERATEMENU(cursor, "*.txt\tText files", 0);
  GENERATEMENU(cursor, "no mask here", 0);
  GENERATEMENU(cursor, "../*\tElsewhere", 0);
}

std::vector<std::string> listed() {
  std::vector<std::string> v;
  for (int32_t i = 0; i < MAXFILE; ++i) v.push_back(FILES[i].FULLNAME.str() + (FILES[i].ISFOLDER ? "/" : ""));
  return v;
}

std::string absolute(const std::string& p) { return fs::absolute(p).lexically_normal().string(); }
std::string read_file_text(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the scratch tree holds, times left out (a change inside a folder
// moves the folder's time): one line per entry with its kind, size and a
// file's bytes. A session that changes one entry changes one line.
std::set<std::string> contents() {
  std::set<std::string> lines;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(".")) {
    struct stat st {};
    lstat(e.path().c_str(), &st);
    std::string line = e.path().string() + (S_ISDIR(st.st_mode) ? " dir" : " file " + std::to_string(st.st_size));
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(e.path(), std::ios::binary);
      line += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    lines.insert(line);
  }
  return lines;
}
std::set<std::string> changed(std::set<std::string> s, std::initializer_list<std::string> gone,
                              std::initializer_list<std::string> added) {
  for (const std::string& g : gone) EXPECT_EQ(s.erase(g), 1u) << g;
  for (const std::string& a : added) s.insert(a);
  return s;
}

class FileManager : public DesktopScreen<640, 480> {
 public:
  void SetUp() override {
    DesktopScreen::SetUp();
    for (SHORTSTRING& p : USEDPATH) p = "";
    for (SHORTSTRING& p : BROWSEPATH) p = "";
    XFM = YFM = XFM2 = YFM2 = 0;
    LASTFIRSTFILE = 0;
    APPFMVIEW = 1;
    APPFMPREVIEW = false;
    FILENAME = "";
    FILEMASKOBJ = 1;
    fill_masks();
    APPMESSAGEBOX = message;
    g_messages.clear();
    ScratchTree::folder("d/sub/inner");
    ScratchTree::folder("d/empty");
    ScratchTree::file("d/sub/kept.txt", "kept");
    ScratchTree::file("d/a.txt", "alpha");
    ScratchTree::file("d/b.txt", "beta");
    ScratchTree::file("d/z.dat", "zed");
  }
  void TearDown() override {
    EXPECT_EQ(script.steps_left(), 0u) << "a session ended before its script did";
    EXPECT_EQ(FILES, nullptr);
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h) EXPECT_FALSE(WIN[h].USED) << "window " << h << " left open";
    APPMESSAGEBOX = nullptr;
    os::APPQUIT = 0;
    reset_windows();
  }

  // The default rectangle's client area and the dialog's objects in it.
  struct Layout {
    int32_t cx1 = 73, cy1 = 69, cx2 = 367, cy2 = 328;  // grown to the least height
    Point at(int32_t x, int32_t y) const {
      CONVERTWINCOORDINATES(cx1, cy1, cx2, cy2, x, y);
      return {x, y};
    }
    // The middle of entry i of the list, not scrolled.
    Point entry(int32_t i) const {
      const Point p = at(5, 25);
      return {p.x + 40, p.y + 20 + 16 * (i - 1) + 6};
    }
    Point button(int32_t n) const {
      constexpr int32_t tops[] = {5, 25, 50, 70, 90, 115};
      return at(-37, tops[n - 1] + 8);
    }
    // The small window's edit box and buttons, centred on the desktop.
    static Point small(int32_t x, int32_t y) {
      int32_t x1, y1, x2, y2;
      CENTERWINDOW(260, 93, x1, y1, x2, y2);
      CONVERTWINCOORDINATES(x1 + 3, y1 + 19, x2 - 3, y2 - 3, x, y);
      return {x, y};
    }
    static Point small_edit() { return small(20, 31); }
    static Point small_ok() { return small(-113, -12); }
    static Point small_cancel() { return small(-48, -12); }
  };

  void click(Point p) {
    last_click(p);
    script.step({motion(p.x, p.y)});
  }
  void last_click(Point p) {
    script.step({motion(p.x, p.y), button_down(1)});
    script.step({button_up(1, p.x, p.y)});
  }
  void key(SDLKey sym, Uint16 unicode = 0, SDLMod mod = KMOD_NONE) { script.step({key_down(sym, mod, unicode)}); }
  void type(const std::string& text) {
    for (char c : text) key(static_cast<SDLKey>(c), static_cast<Uint16>(static_cast<uint8_t>(c)));
  }
  // Replaces the small window's text with the given one and presses its OK
  // (Tab ends the edit without answering the window).
  void enter_in_small(const std::string& text) {
    click(Layout::small_edit());
    key(SDLK_a, 1, static_cast<SDLMod>(KMOD_CTRL));
    type(text);
    key(SDLK_TAB, 9);
    click(Layout::small_ok());
  }

  // Runs a session on the folder; the result is FILENAME. Unless the test
  // means to change files, the whole tree must be exactly as before.
  std::string run(const std::string& folder, bool allowmultiple = false) {
    const std::string before = ScratchTree::hash();
    FILEPATH = folder;
    APP_FILEMANAGER("Open file", allowmultiple);
    if (!changes_files) {
      EXPECT_EQ(ScratchTree::hash(), before) << "the session changed the scratch tree";
    }
    return FILENAME.str();
  }
  bool changes_files = false;

  ScratchTree tree_;
  EventScript script;
  TestClock clock{1000};
  Layout l;
};

// Lists the folder outside any dialog, into a list the search makes.
struct Listing {
  explicit Listing(const std::string& folder, uint16_t mask = 1) {
    FILES = nullptr;
    FILEPATH = folder;
    FILEMASKOBJ = mask;
    FINDFILES();
  }
  ~Listing() { FREEFILES(); }
};

// -------------------------------------------------------------- the list

// Whether UPDATEFILES, drawing into (100, 100)-(400, 300), puts text on the
// text column of list row i (from 1), scrolled as FIRSTFILE says.
bool draws_text_on_row(int32_t i) {
  constexpr int32_t x1 = 100, y1 = 100, x2 = 400, y2 = 300;
  LASTFILEMASKOBJ = FILEMASKOBJ;
  SELECTEDFILE = 0;
  const uint32_t saved = TEXTCOLOR;
  TEXTCOLOR = gravlin::PACKRGB(0, 0, 248);  // a colour nothing else in the list has, at 16 bits too
  gravlin::DRAWBAR(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, gravlin::PACKRGB(200, 0, 0));
  UPDATEFILES(x1, y1, x2, y2);
  const uint32_t text = TEXTCOLOR;
  TEXTCOLOR = saved;
  const int64_t unit = int64_t{FM_ROWHEIGHT} * (MAXFILE + 1) > INT16_MAX ? FM_ROWHEIGHT : 1;
  const int64_t top = y1 + 16 + 4 - FIRSTFILE * unit + int64_t{FM_ROWHEIGHT} * (i - 1);
  for (int64_t y = std::max<int64_t>(top, y1 + 16); y < top + 14 && y <= y2 - 17; ++y)
    for (int32_t x = x1 + 23; x < x2 - 144; ++x)
      if (gravlin::GETPIXEL(x, static_cast<int32_t>(y)) == text) return true;
  return false;
}

TEST_F(FileManager, FoldersComeFirstWithTheParentOnTopEachGroupSortedWithoutCase) {
  const std::string longname(70, 'n');
  ScratchTree::folder("o/Beta");
  ScratchTree::folder("o/alpha.d");
  ScratchTree::folder("o/nodot");
  ScratchTree::file("o/" + longname + ".txt", "long");
  ScratchTree::file("o/" + longname.substr(0, 64), "prefix");  // the long name's first 64 characters
  ScratchTree::file("o/Zulu.txt");
  ScratchTree::file("o/apple");
  ScratchTree::file("o/Mango.TXT");
  const Listing list(absolute("o"));
  EXPECT_EQ(listed(), (std::vector<std::string>{"../", "alpha.d/", "Beta/", "nodot/", "apple", "Mango.TXT",
                                                longname.substr(0, 64), longname + ".txt", "Zulu.txt"}));
  // The long name is held whole beside its cut record fields.
  const TFILEENTRY& e = FILES[7];
  EXPECT_EQ(e.ENTRYNAME.str(), longname.substr(0, 64));
  EXPECT_EQ(e.DISPLAYNAME.str(), longname.substr(0, 64));
  EXPECT_EQ(e.FULLNAME.str(), longname + ".txt");
  EXPECT_TRUE(e.ADDRESSABLE);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FILES[i].ENTRYSIZE, -1);
  EXPECT_EQ(FILES[6].FULLSIZE, 6);  // "prefix"
}

TEST_F(FileManager, TheRootHasNoParentEntry) {
  const Listing list("/");
  ASSERT_GT(MAXFILE, 0);
  for (int32_t i = 0; i < MAXFILE; ++i) EXPECT_NE(FILES[i].FULLNAME, "..");
  EXPECT_TRUE(FILES[0].ISFOLDER);
}

TEST_F(FileManager, TheMaskChoosesTheFiles) {
  struct Case {
    uint16_t mask;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {1, {"../", "empty/", "sub/", "a.txt", "b.txt", "z.dat"}},
      {2, {"../", "empty/", "sub/", "a.txt", "b.txt"}},
      {3, {"../", "empty/", "sub/"}},  // no TAB: folders only
      {4, {"../", "empty/", "sub/"}},  // a mask reaching into another folder lists no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const Listing list(absolute("d"), c.mask);
    EXPECT_EQ(listed(), c.names);
  }
}

// An application that never filled the mask list, or never chose a mask,
// still sees its files: an empty list means every file, and the first
// listing uses the first mask. End then OK accepts the last entry, a file
// only when the files were listed.
TEST_F(FileManager, TheFirstListingShowsFilesWithoutAMaskChosenOrAnyMaskGiven) {
  struct Case {
    const char* what;
    bool fill;
    uint16_t chosen;
  };
  const Case cases[] = {
      {"a mask list never filled", false, 0},
      {"a mask list never filled, an item chosen", false, 3},
      {"no mask chosen", true, 0},
      {"a chosen mask beyond the list", true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(std::begin(FILEMASK), std::end(FILEMASK), uint8_t{0});
    if (c.fill) fill_masks();
    FILEMASKOBJ = LASTFILEMASKOBJ = c.chosen;
    key(SDLK_END);
    last_click(l.button(1));
    EXPECT_EQ(run("d"), "z.dat");
    EXPECT_EQ(FILEMASKOBJ, 1);
  }
  // The caller's list is the caller's: an empty one stays empty.
  EXPECT_EQ(FILEMASK[0], 0);
}

TEST_F(FileManager, SizesAreSixtyFourBitAndApartFromTheFolderMark) {
  const int fd = open("d/huge.bin", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, int64_t{4} << 30), 0);  // 4 GiB, sparse
  close(fd);
  ScratchTree::file("d/small.bin", std::string(1023, 'x'));
  const Listing list(absolute("d"));
  bool seen_huge = false, seen_small = false;
  for (int32_t i = 0; i < MAXFILE; ++i) {
    const TFILEENTRY& e = FILES[i];
    if (e.FULLNAME == "huge.bin") {
      seen_huge = true;
      EXPECT_FALSE(e.ISFOLDER);
      EXPECT_EQ(e.FULLSIZE, int64_t{4} << 30);
      EXPECT_NE(e.ENTRYSIZE, -1);
      EXPECT_EQ(e.ENTRYSIZE, INT32_MAX);
    }
    if (e.FULLNAME == "small.bin") {
      seen_small = true;
      EXPECT_EQ(e.FULLSIZE >> 10, 0);  // shown as 0k
    }
  }
  EXPECT_TRUE(seen_huge && seen_small);
}

TEST_F(FileManager, ControlBytesInANameAreShownAsQuestionMarks) {
  ScratchTree::file(std::string("d/bad\x07name"));
  const Listing list(absolute("d"));
  bool seen = false;
  for (int32_t i = 0; i < MAXFILE; ++i)
    if (FILES[i].FULLNAME == "bad\x07name") {
      seen = true;
      EXPECT_EQ(FILES[i].DISPLAYNAME.str(), "bad?name");
    }
  EXPECT_TRUE(seen);
}

// A folder of 20,000 files is listed whole, and its last file can be
// reached and chosen; past the list's limit the rest is counted as left out.
TEST_F(FileManager, AFolderOfTwentyThousandFilesIsListedWhole) {
  ScratchTree::folder("many");
  for (int i = 0; i < 20000; ++i) std::ofstream("many/f" + std::to_string(100000 + i));
  {
    const Listing list(absolute("many"));
    ASSERT_EQ(MAXFILE, 20001);
    EXPECT_EQ(FILES[1].FULLNAME.str(), "f100000");
    EXPECT_EQ(FILES[20000].FULLNAME.str(), "f119999");
    EXPECT_EQ(FILESNOTSHOWN, 0);
  }
  key(SDLK_END);
  last_click(l.button(1));
  EXPECT_EQ(run("many"), "f119999");
  EXPECT_GT(LASTFIRSTFILE, 0);
  const std::string back = "f119990";
  key(SDLK_END);
  for (int i = 0; i < 9; ++i) key(SDLK_UP);
  last_click(l.button(1));
  EXPECT_EQ(run("many"), back);
}

TEST_F(FileManager, PastTheListsLimitTheRestIsCountedAsLeftOut) {
  ScratchTree::folder("more");
  for (int i = 0; i < FM_LISTLIMIT + 10; ++i) std::ofstream("more/f" + std::to_string(100000 + i));
  const Listing list(absolute("more"));
  EXPECT_EQ(MAXFILE, FM_LISTLIMIT);
  EXPECT_EQ(FILESNOTSHOWN, 11);  // ".." and 32,776 files in a list of 32,767
  EXPECT_FALSE(draws_text_on_row(FM_LISTLIMIT + 1)) << "not in view at the top";
  FIRSTFILE = INT16_MAX;  // scrolled to the end: the last row says how many are left out
  EXPECT_TRUE(draws_text_on_row(FM_LISTLIMIT + 1));
  FIRSTFILE = 0;
}

// Links are listed and marked; one that leads nowhere can still be seen,
// chosen, renamed and deleted, and a delete removes the link, never what it
// leads to. A name's control bytes show as "?" in the list and in the name
// field, and the name comes back exact.
std::string g_field;
void note_field() {
  if (SELECTEDFILE == 8 && g_field.empty()) g_field = FILENAME.str();
}
TEST_F(FileManager, LinksAndNamesWithControlBytes) {
  changes_files = true;
  fs::create_symlink("self", "d/self");
  fs::create_symlink("nowhere", "d/dangling");
  fs::create_symlink("a.txt", "d/to-a");
  fs::create_symlink("sub", "d/to-sub");
  ScratchTree::file("d/line\nfeed", "lf");
  {
    const Listing list(absolute("d"));
    std::map<std::string, const TFILEENTRY*> by_name;
    for (int32_t i = 0; i < MAXFILE; ++i) by_name[FILES[i].FULLNAME.str()] = &FILES[i];
    for (const char* n : {"self", "dangling", "to-a", "to-sub", "line\nfeed"}) ASSERT_TRUE(by_name.count(n)) << n;
    EXPECT_EQ(by_name["self"]->LINK, FM_LINKBROKEN);
    EXPECT_EQ(by_name["dangling"]->LINK, FM_LINKBROKEN);
    EXPECT_EQ(by_name["to-a"]->LINK, FM_LINK);
    EXPECT_EQ(by_name["to-sub"]->LINK, FM_LINK);
    EXPECT_TRUE(by_name["to-sub"]->ISFOLDER);
    EXPECT_FALSE(by_name["self"]->ISFOLDER);
    EXPECT_EQ(by_name["a.txt"]->LINK, FM_NOLINK);
    EXPECT_EQ(by_name["line\nfeed"]->DISPLAYNAME.str(), "line?feed");
  }
  // Entries: "..", empty, sub, to-sub, a.txt, b.txt, dangling, line\nfeed, self, to-a, z.dat
  g_field.clear();
  click(l.entry(8));
  script.step({motion(l.entry(8).x + 1, l.entry(8).y)});
  last_click(l.button(1));
  ADDBACKPROC(note_field);
  EXPECT_EQ(run("d"), "line\nfeed");
  REMOVEBACKPROC(note_field);
  EXPECT_EQ(g_field, "line?feed") << "the field shows the name safely";

  for (int entry_of : {9, 7, 8}) {  // self, dangling, to-a: each a link, removed as such
    click(l.entry(entry_of));
    key(SDLK_DELETE, 127);
    key(SDLK_y, 'y');
  }
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_TRUE(g_messages.empty()) << (g_messages.empty() ? "" : g_messages[0]);
  EXPECT_FALSE(fs::is_symlink("d/to-a") || fs::is_symlink("d/dangling") || fs::is_symlink("d/self"));
  EXPECT_EQ(read_file_text("d/a.txt"), "alpha") << "the link's target is kept";
}

TEST(FileHistory, KeepsTenFoldersWithoutTwinsAndWhole) {
  for (SHORTSTRING& p : USEDPATH) p = "";
  ADDUSEDPATH("/data");
  ADDUSEDPATH("/DATA");  // differs in case only
  ADDUSEDPATH("");
  EXPECT_EQ(USEDPATH[0].str(), "/data");
  EXPECT_EQ(USEDPATH[1], "");
  for (int i = 2; i <= 10; ++i) ADDUSEDPATH("/f" + std::to_string(i));
  EXPECT_EQ(USEDPATH[9].str(), "/f10");
  ADDUSEDPATH("/F5");  // already there, in another case: no change
  EXPECT_EQ(USEDPATH[0].str(), "/data");
  const std::string longest = "/" + std::string(254, 'q');
  ADDUSEDPATH(longest);  // the eleventh drops the oldest
  EXPECT_EQ(USEDPATH[0].str(), "/f2");
  EXPECT_EQ(USEDPATH[8], "/f10");
  EXPECT_EQ(USEDPATH[9].str(), longest);
  for (SHORTSTRING& p : USEDPATH) p = "";
}

// The list as drawn: the selection's bar on the row a click there selects,
// and only there; nothing drawn outside the list's rectangle but the folder
// line below it, which may run 80 pixels further right.
TEST_F(FileManager, TheSelectionIsDrawnOnTheRowThatSelectsIt) {
  const Listing list(absolute("d"));
  constexpr int32_t x1 = 100, y1 = 100, x2 = 400, y2 = 300;
  LASTFILEMASKOBJ = FILEMASKOBJ;  // the list is read for this mask
  SELECTEDFILE = 5;  // b.txt
  const uint32_t bar = gravlin::PACKRGB(RAMPR1, RAMPG1, RAMPB1);
  TEXTCOLOR = gravlin::PACKRGB(1, 2, 3);
  surface_.scribble(7);
  const std::vector<uint8_t> around = surface_.bytes();
  UPDATEFILES(x1, y1, x2, y2);
  const std::vector<uint8_t> drawn = surface_.bytes();
  const auto row_has_bar = [&](int32_t i) {
    const int32_t r = y1 + 16 + 4 + 16 * (i - 1);
    return surface_.pixel(x1 + 21, r + 1) == bar;
  };
  for (int32_t i = 1; i <= MAXFILE; ++i) EXPECT_EQ(row_has_bar(i), i == 5) << "row " << i;
  // SELECTFILE's rows are relative to the list's top-left corner.
  SELECTFILE(0, 20 + 16 * 3 + 8);
  EXPECT_EQ(SELECTEDFILE, 4);
  EXPECT_EQ(FILENAME.str(), "a.txt");
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (x >= x1 && x <= x2 + 80 && y >= y1 && y <= y2 + 4) continue;
      const size_t at = static_cast<size_t>(surface_.at(x, y) - surface_.pixels());
      for (int b = 0; b < surface_.bytes_per_pixel(); ++b)
        ASSERT_EQ(drawn[at + b], around[at + b]) << x << "," << y;
    }
  SELECTEDFILE = 0;
  FILENAME = "";
}

// ------------------------------------------------------ the operations

TEST(FileOperations, OnlySingleEntryNamesAreAccepted) {
  for (const char* good : {"a", "name.txt", "with blank", "...", ".hidden"}) EXPECT_TRUE(VALIDENTRYNAME(good)) << good;
  const std::string bad[] = {"", ".", "..", "a/b", "/", "tab\there", std::string("nul\0in", 6), "del\x7f", "\x1b"};
  for (const std::string& b : bad) EXPECT_FALSE(VALIDENTRYNAME(b)) << b;
}

TEST_F(FileManager, RenameNeverReplacesAndFolderRemovalNeverRecurses) {
  const std::string before = ScratchTree::hash();
  EXPECT_FALSE(RENAMENOREPLACE("d/a.txt", "d/b.txt"));
  EXPECT_FALSE(RENAMENOREPLACE("d/a.txt", "d/sub"));
  EXPECT_FALSE(RENAMENOREPLACE("d/empty", "d/sub"));
  EXPECT_FALSE(REMOVEEMPTYFOLDER("d/sub"));
  EXPECT_FALSE(REMOVEEMPTYFOLDER("d/a.txt"));
  EXPECT_FALSE(MAKEFOLDER("d/sub"));
  EXPECT_FALSE(MAKEFOLDER("d/none/deeper"));  // one level only
  EXPECT_FALSE(DELETEFILEENTRY("d/sub"));
  EXPECT_EQ(ScratchTree::hash(), before);
  EXPECT_TRUE(RENAMENOREPLACE("d/a.txt", "d/c.txt"));
  EXPECT_TRUE(MAKEFOLDER("d/new"));
  EXPECT_TRUE(REMOVEEMPTYFOLDER("d/empty"));
  EXPECT_TRUE(fs::exists("d/c.txt") && !fs::exists("d/a.txt") && fs::is_directory("d/new") && !fs::exists("d/empty"));
}

// ---------------------------------------------------------- sessions
// Entries of "d" with every file shown: 1 "..", 2 empty, 3 sub, 4 a.txt,
// 5 b.txt, 6 z.dat.

TEST_F(FileManager, EachWayOutSetsTheResult) {
  struct Case {
    const char* name;
    void (*script)(FileManager&);
    const char* result;
  };
  const Case cases[] = {
      {"a file clicked twice",
       [](FileManager& t) {
         t.click(t.l.entry(4));
         t.script.step({motion(t.l.entry(4).x, t.l.entry(4).y), button_down(1)});  // accepted on the press
       },
       "a.txt"},
      {"a file, then OK", [](FileManager& t) { t.click(t.l.entry(5)); t.last_click(t.l.button(1)); }, "b.txt"},
      {"a file, then Return", [](FileManager& t) { t.click(t.l.entry(6)); t.key(SDLK_RETURN, 13); }, "z.dat"},
      {"a file, then Cancel", [](FileManager& t) { t.click(t.l.entry(4)); t.last_click(t.l.button(2)); }, ""},
      {"a file, then Escape", [](FileManager& t) { t.click(t.l.entry(4)); t.key(SDLK_ESCAPE, 27); }, ""},
      {"a file, then a quit request",
       [](FileManager& t) {
         t.click(t.l.entry(4));
         t.script.step({quit_event()});
       },
       ""},
      {"the name typed into the field",
       [](FileManager& t) {
         t.click(t.l.at(100, 13));
         t.type("typed.txt");
         t.key(SDLK_RETURN, 13);
         t.last_click(t.l.button(1));
       },
       "typed.txt"},
  };
  const std::string before = ScratchTree::hash();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os::APPQUIT = 0;
    c.script(*this);
    EXPECT_EQ(run("d"), c.result);
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_EQ(FILEPATH.str(), absolute("d"));  // made absolute, the folder shown
    EXPECT_EQ(ScratchTree::hash(), before);
  }
  EXPECT_EQ(USEDPATH[0].str(), absolute("d"));  // accepting remembers the folder
}

TEST_F(FileManager, TheWorkingFolderIsGivenBack) {
  const fs::path here = fs::current_path();
  key(SDLK_ESCAPE, 27);
  run("d/sub");
  EXPECT_EQ(fs::current_path(), here);
}

// A folder the dialog cannot enter is shown as it is, with nothing but ".."
// to leave it by; no other folder is put in its place.
int32_t g_listed_in_session = -1;
void note_listed() { g_listed_in_session = MAXFILE; }
TEST_F(FileManager, AFolderThatCannotBeEnteredIsShownAsItIs) {
  ADDBACKPROC(note_listed);
  for (const char* folder : {"no/such/folder", "d/a.txt"}) {
    SCOPED_TRACE(folder);
    g_listed_in_session = -1;
    key(SDLK_ESCAPE, 27);
    run(folder);
    EXPECT_EQ(FILEPATH.str(), absolute(folder));
    EXPECT_EQ(g_listed_in_session, 1) << "only \"..\"";
    EXPECT_NE(FINDFILESERROR.str(), "");
  }
  REMOVEBACKPROC(note_listed);
  {
    const Listing list(absolute("d"));
    EXPECT_EQ(FINDFILESERROR.str(), "");
  }
  // The list says why, on the row under "..".
  const Listing list(absolute("no/such/folder"));
  EXPECT_EQ(FINDFILESERROR.str(), std::strerror(ENOENT));
  EXPECT_TRUE(draws_text_on_row(2));
}

TEST_F(FileManager, AHeldShakyClickSelectsWithoutAccepting) {
  const Point p = l.entry(4);
  script.step({motion(p.x, p.y), button_down(1)});
  script.step({motion(p.x + 1, p.y)});
  script.step({motion(p.x, p.y + 1)});
  script.step({button_up(1, p.x, p.y + 1)});
  script.step({motion(p.x, p.y + 1)});
  click(l.entry(5));
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "b.txt");
}

// With a multiple choice allowed, Ctrl and a press (or Ctrl+Space) marks
// files, the one chosen before the first mark included; the marks stay in
// FILES for the caller after OK. Without it Ctrl changes nothing.
TEST_F(FileManager, CtrlMarksFilesWhenSeveralMayBeChosen) {
  // Entries: "..", empty, sub, a.txt, b.txt, z.dat
  const auto marked = [] {
    std::vector<std::string> names;
    for (int32_t i = 0; FILES != nullptr && i < MAXFILE; ++i)
      if (FILES[i].MARKED != 0) names.push_back(FILES[i].FULLNAME.str());
    return names;
  };
  const auto ctrl_click = [this](Point p) {
    script.step({key_down(SDLK_LCTRL, KMOD_LCTRL)});
    click(p);
    script.step({key_up(SDLK_LCTRL)});
  };
  click(l.entry(4));
  ctrl_click(l.entry(6));
  ctrl_click(l.entry(3));  // a folder is not marked, and the marks stay
  last_click(l.button(1));
  run("d", true);
  EXPECT_TRUE(MULTIPLEFILES);
  EXPECT_EQ(marked(), (std::vector<std::string>{"a.txt", "z.dat"}));
  FREEFILES();
  MULTIPLEFILES = false;

  ctrl_click(l.entry(4));
  ctrl_click(l.entry(5));
  ctrl_click(l.entry(4));  // unmarked again
  key(SDLK_DOWN, 0);
  key(SDLK_DOWN, 0);       // z.dat
  key(SDLK_SPACE, ' ', static_cast<SDLMod>(KMOD_LCTRL));
  last_click(l.button(1));
  run("d", true);
  EXPECT_TRUE(MULTIPLEFILES);
  EXPECT_EQ(marked(), (std::vector<std::string>{"b.txt", "z.dat"}));
  FREEFILES();
  MULTIPLEFILES = false;

  // Cancel keeps nothing; without the permission Ctrl and a press only choose.
  ctrl_click(l.entry(4));
  ctrl_click(l.entry(5));
  last_click(l.button(2));
  EXPECT_EQ(run("d", true), "");
  EXPECT_FALSE(MULTIPLEFILES);
  click(l.entry(4));
  ctrl_click(l.entry(5));
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "b.txt");
  EXPECT_FALSE(MULTIPLEFILES);
}

TEST_F(FileManager, FoldersOpenAndTheParentGoesUp) {
  click(l.entry(3));   // sub
  click(l.entry(3));   // opened: "..", inner, kept.txt
  key(SDLK_DOWN, 0);   // ".." selected
  key(SDLK_RETURN, 13);  // back in d
  key(SDLK_DOWN, 0);
  key(SDLK_DOWN, 0);   // "empty" then...
  key(SDLK_DOWN, 0);   // ... "sub"
  key(SDLK_RETURN, 13);
  click(l.entry(3));   // kept.txt
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "kept.txt");
  EXPECT_EQ(FILEPATH.str(), absolute("d/sub"));
}

TEST_F(FileManager, PagesAndLettersMoveTheSelectionAndShowIt) {
  for (int i = 0; i < 40; ++i) ScratchTree::file("d/f" + std::to_string(100 + i) + ".txt");
  ScratchTree::folder("d/Quiet");
  ScratchTree::file("d/Queen.txt");
  ScratchTree::file("d/quack.txt");
  // Entries: "..", empty, Quiet, sub, a.txt, b.txt, f100..f139, quack, Queen, z.dat
  const auto index_of = [](const std::string& name) {
    for (int32_t i = 0; i < MAXFILE; ++i)
      if (FILES[i].FULLNAME.str() == name) return i + 1;
    return 0;
  };
  key(SDLK_PAGEDOWN);
  last_click(l.button(1));
  const std::string one = run("d");
  key(SDLK_PAGEDOWN);
  key(SDLK_PAGEDOWN);
  key(SDLK_PAGEUP);
  last_click(l.button(1));
  EXPECT_EQ(run("d"), one);  // a page down and back
  ASSERT_FALSE(one.empty());

  key(SDLK_PAGEDOWN);
  key(SDLK_PAGEDOWN);
  last_click(l.button(1));
  const std::string two = run("d");
  {
    const Listing list(absolute("d"));
    const int32_t i1 = index_of(one), i2 = index_of(two);
    EXPECT_GT(i1, 1);
    EXPECT_EQ(i2 - i1, i1 - 0);  // two equal pages from nothing selected
    // The last session showed its selection: the row lies within the list.
    EXPECT_LE(LASTFIRSTFILE, 16 * (i2 - 1));
    EXPECT_GT(LASTFIRSTFILE, 0);
  }
  // A letter picks the first file (not folder) with it, without case.
  type("q");
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "quack.txt");
  EXPECT_GT(LASTFIRSTFILE, 0);  // scrolled to it
  key(SDLK_END);
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "z.dat");
  key(SDLK_END);
  key(SDLK_HOME);  // ".." is no file name
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "");
}

TEST_F(FileManager, TheWheelScrollsByRowsWithinTheList) {
  for (int i = 0; i < 40; ++i) ScratchTree::file("d/f" + std::to_string(100 + i) + ".txt");
  const Point p = l.entry(2);
  const auto wheel = [&](int button, int notches) {
    for (int i = 0; i < notches; ++i) script.step({motion(p.x, p.y), button_down(button)});
  };
  wheel(SDL_BUTTON_WHEELDOWN, 3);
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(LASTFIRSTFILE, 48);
  wheel(SDL_BUTTON_WHEELUP, 5);  // past the top
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(LASTFIRSTFILE, 0);
  wheel(SDL_BUTTON_WHEELDOWN, 100);  // past the end
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(LASTFIRSTFILE, LASTFILE);
  EXPECT_GT(LASTFILE, 48);
  EXPECT_LT(LASTFILE, 16 * 46);
}

// ------------------------------------------------ sessions that change files

TEST_F(FileManager, DeleteAsksAndRemovesOnlyTheChosenFile) {
  changes_files = true;
  const std::string before = ScratchTree::hash();
  const std::set<std::string> all = contents();
  click(l.entry(4));
  key(SDLK_DELETE, 127);
  key(SDLK_n, 'n');
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(ScratchTree::hash(), before);

  click(l.entry(4));
  key(SDLK_DELETE, 127);
  key(SDLK_y, 'y');
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(contents(), changed(all, {"./d/a.txt file 5 alpha"}, {}));
  EXPECT_TRUE(g_messages.empty());
}

// Takes the selected file away behind the dialog's back, once it is selected.
// (The dialog works inside the folder it shows, so the path is absolute.)
std::string g_behind;
void remove_behind() {
  if (SELECTEDFILE == 4 && fs::exists(g_behind)) fs::remove(g_behind);
}

TEST_F(FileManager, AFailedDeleteIsReportedAndDeletesNothingElse) {
  changes_files = true;
  const std::set<std::string> all = contents();
  g_behind = absolute("d/a.txt");
  ADDBACKPROC(remove_behind);
  click(l.entry(4));
  key(SDLK_DELETE, 127);
  key(SDLK_y, 'y');
  key(SDLK_ESCAPE, 27);
  run("d");
  REMOVEBACKPROC(remove_behind);
  EXPECT_EQ(g_messages, std::vector<std::string>{"!Error while deleting selected file."});
  EXPECT_EQ(contents(), changed(all, {"./d/a.txt file 5 alpha"}, {}));
}

// The selected file replaced by another of the same name behind the
// dialog's back: Delete and Yes, or a rename, must not reach the new file;
// the list is read again and the user told.
void replace_behind() {
  if (SELECTEDFILE == 4 && fs::exists(g_behind) && ScratchTree::hash().find("alpha") != std::string::npos) {
    fs::remove(g_behind);
    ScratchTree::file(g_behind, "a different file");
  }
}

TEST_F(FileManager, AReplacedEntryIsNeitherDeletedNorRenamed) {
  changes_files = true;
  g_behind = absolute("d/a.txt");
  for (const bool rename : {false, true}) {
    SCOPED_TRACE(rename ? "rename" : "delete");
    ScratchTree::file("d/a.txt", "alpha");
    g_messages.clear();
    ADDBACKPROC(replace_behind);
    click(l.entry(4));
    if (rename) {
      key(SDLK_F6);
      enter_in_small("renamed.txt");
    } else {
      key(SDLK_DELETE, 127);
      key(SDLK_y, 'y');
    }
    key(SDLK_ESCAPE, 27);
    const std::set<std::string> all = contents();
    run("d");
    REMOVEBACKPROC(replace_behind);
    EXPECT_EQ(contents(), changed(all, {"./d/a.txt file 5 alpha"}, {"./d/a.txt file 16 a different file"}))
        << "only the replacement behind the dialog's back changed the tree";
    EXPECT_EQ(g_messages.size(), 1u) << "the user is told";
  }
}

// Without an application message routine the chooser tells the user itself,
// in a window that Return closes.
TEST_F(FileManager, AFailedDeleteIsShownWithoutAnApplicationMessageRoutine) {
  changes_files = true;
  APPMESSAGEBOX = nullptr;
  const std::set<std::string> all = contents();
  g_behind = absolute("d/a.txt");
  ADDBACKPROC(remove_behind);
  click(l.entry(4));
  key(SDLK_DELETE, 127);
  key(SDLK_y, 'y');
  key(SDLK_RETURN, 13);  // closes the notice; with none, it would accept a.txt
  key(SDLK_ESCAPE, 27);
  EXPECT_EQ(run("d"), "");
  REMOVEBACKPROC(remove_behind);
  EXPECT_EQ(script.steps_left(), 0u);
  EXPECT_EQ(contents(), changed(all, {"./d/a.txt file 5 alpha"}, {})) << "only the file taken away behind it";
}

TEST_F(FileManager, DeletingTheLastFileClearsTheNameWhenAFolderIsLeftSelected) {
  changes_files = true;
  fs::remove("d/a.txt");
  fs::remove("d/b.txt");
  // Entries: "..", empty, sub, z.dat.
  const std::set<std::string> all = contents();
  click(l.entry(4));
  key(SDLK_DELETE, 127);
  key(SDLK_y, 'y');
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "");
  EXPECT_EQ(contents(), changed(all, {"./d/z.dat file 3 zed"}, {}));
}

TEST_F(FileManager, OnlyAnEmptyFolderIsRemoved) {
  changes_files = true;
  const std::string before = ScratchTree::hash();
  click(l.entry(3));  // sub, not empty
  key(SDLK_DELETE, 127);
  key(SDLK_y, 'y');
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(ScratchTree::hash(), before);
  EXPECT_EQ(g_messages, std::vector<std::string>{"!Error removing selected directory."});

  const std::set<std::string> all = contents();
  click(l.entry(2));  // empty
  key(SDLK_DELETE, 127);
  key(SDLK_y, 'y');
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(contents(), changed(all, {"./d/empty dir"}, {}));
  fs::create_directory("d/empty");

  // The parent entry is never offered.
  const std::string now = ScratchTree::hash();
  click(l.entry(1));
  key(SDLK_DELETE, 127);
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(ScratchTree::hash(), now);
}

TEST_F(FileManager, RenameOntoAnExistingNameIsRefusedWithBothFilesIntact) {
  changes_files = true;
  const std::string before = ScratchTree::hash();
  click(l.entry(4));  // a.txt
  key(SDLK_F6);
  enter_in_small("b.txt");
  key(SDLK_n, 'n');  // the error question: do not try again
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(ScratchTree::hash(), before);

  // A folder as the target is refused the same way; trying again offers
  // the old name, and a new name then renames.
  const std::set<std::string> all = contents();
  click(l.entry(4));
  key(SDLK_F6);
  enter_in_small("sub");
  key(SDLK_y, 'y');
  enter_in_small("c.txt");
  key(SDLK_ESCAPE, 27);
  run("d");
  EXPECT_EQ(contents(), changed(all, {"./d/a.txt file 5 alpha"}, {"./d/c.txt file 5 alpha"}));
}

// The rename and new-folder windows answer the keyboard as their buttons:
// Return is OK and Escape is Cancel, in the field or outside it; typing
// into the window edits its field at once.
TEST_F(FileManager, EscapeCancelsAndReturnAcceptsTheSmallWindows) {
  changes_files = true;
  struct Case {
    const char* name;
    std::function<void(FileManager&)> script;
    std::vector<std::string> gone, added;
  };
  const auto escape = [](FileManager& t) { t.key(SDLK_ESCAPE, 27); };
  const Case cases[] = {
      {"Escape in the new-folder window", [&](FileManager& t) { t.key(SDLK_F7); escape(t); }, {}, {}},
      {"Escape in the rename window's field",
       [&](FileManager& t) {
         t.click(t.l.entry(4));
         t.key(SDLK_F6);
         t.click(Layout::small_edit());
         t.type("zz");
         escape(t);
       },
       {}, {}},
      {"Return in the rename window, the name unchanged",
       [](FileManager& t) {
         t.click(t.l.entry(4));
         t.click(t.l.button(4));
         t.key(SDLK_RETURN, 13);
       },
       {}, {}},
      {"a name typed at once, then Return", [](FileManager& t) { t.key(SDLK_F7); t.type("made"); t.key(SDLK_RETURN, 13); },
       {}, {"./d/made dir"}},
      {"a new name in the field, then Return",
       [](FileManager& t) {
         t.click(t.l.entry(4));
         t.key(SDLK_F6);
         t.click(Layout::small_edit());
         t.key(SDLK_a, 1, static_cast<SDLMod>(KMOD_CTRL));
         t.type("c.txt");
         t.key(SDLK_RETURN, 13);
       },
       {"./d/a.txt file 5 alpha"}, {"./d/c.txt file 5 alpha"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<std::string> all = contents();
    c.script(*this);
    key(SDLK_ESCAPE, 27);  // the chooser itself: nothing else is open
    EXPECT_EQ(run("d"), "");
    EXPECT_EQ(script.steps_left(), 0u);
    std::set<std::string> expected = all;
    for (const std::string& g : c.gone) EXPECT_EQ(expected.erase(g), 1u) << g;
    for (const std::string& a : c.added) expected.insert(a);
    EXPECT_EQ(contents(), expected);
    fs::remove("d/made");
    if (fs::exists("d/c.txt")) fs::rename("d/c.txt", "d/a.txt");
  }
}

// Escape typed as soon as the button's release opens the small window
// reaches it: the button's tracking took the key with the release, and the
// chooser closes the small window without waiting for further input (the
// next key, the chooser's own Escape, finds only the chooser open).
TEST_F(FileManager, AKeyTypedAsTheSmallWindowOpensReachesIt) {
  for (const int32_t button : {4, 5}) {  // Rename, Make directory
    SCOPED_TRACE(button);
    click(l.entry(4));
    const Point b = l.button(button);
    script.step({motion(b.x, b.y), button_down(1)});
    script.step({button_up(1, b.x, b.y), key_down(SDLK_ESCAPE, KMOD_NONE, 27), key_up(SDLK_ESCAPE)});
    key(SDLK_ESCAPE, 27);
    EXPECT_NO_THROW(EXPECT_EQ(run("d"), ""));
    EXPECT_EQ(script.steps_left(), 0u);
  }
}

// Each refused name is answered by the error question: saying yes opens
// the window again, with the old name for a rename and empty for a new
// folder, which is where APPFMSTR is left when that window is cancelled.
TEST_F(FileManager, EveryRefusedTypedNameLeavesTheTreeAlone) {
  const std::string before = ScratchTree::hash();
  for (const char* name : {".", "..", "x/y", "../escape", "/"}) {
    SCOPED_TRACE(name);
    click(l.entry(4));
    key(SDLK_F6);
    enter_in_small(name);
    key(SDLK_y, 'y');
    click(Layout::small_cancel());
    key(SDLK_ESCAPE, 27);
    run("d");
    EXPECT_EQ(APPFMSTR.str(), "a.txt");
    key(SDLK_F7);
    enter_in_small(name);
    key(SDLK_y, 'y');
    click(Layout::small_cancel());
    key(SDLK_ESCAPE, 27);
    run("d");
    EXPECT_EQ(APPFMSTR.str(), "");
    EXPECT_EQ(script.steps_left(), 0u);
    EXPECT_EQ(ScratchTree::hash(), before);
  }
}

TEST_F(FileManager, NewFolderIsMadeOnceAndAFailureOffersAnotherName) {
  changes_files = true;
  key(SDLK_F7);
  enter_in_small("made");
  key(SDLK_F7);
  enter_in_small("made");  // exists now: refused
  key(SDLK_y, 'y');        // try again
  click(Layout::small_cancel());
  key(SDLK_ESCAPE, 27);
  const std::set<std::string> all = contents();
  run("d");
  EXPECT_EQ(contents(), changed(all, {}, {"./d/made dir"}));
}

TEST_F(FileManager, AnEntryTooLongToAddressIsShownButNotOffered) {
  // A folder whose path leaves no room for a 60-character name.
  std::string deep = "d";
  while (absolute(deep).size() < 200) deep += "/" + std::string(40, 'p');
  ScratchTree::folder(deep);
  const std::string name(60, 'L');
  ScratchTree::file(deep + "/" + name, "far");
  ScratchTree::file(deep + "/short", "near");
  const std::string before = ScratchTree::hash();
  {
    const Listing list(absolute(deep));
    ASSERT_EQ(listed(), (std::vector<std::string>{"../", name, "short"}));
    EXPECT_FALSE(FILES[1].ADDRESSABLE);
    EXPECT_TRUE(FILES[2].ADDRESSABLE);
  }
  click(l.entry(2));
  click(l.entry(2));      // no accept on it
  key(SDLK_DELETE, 127);  // no question
  key(SDLK_F6);           // no rename window
  key(SDLK_RETURN, 13);   // no accept
  last_click(l.button(1));
  EXPECT_EQ(run(deep), "");
  EXPECT_EQ(FILEPATH.str(), absolute(deep));  // the folder line was shortened on a copy
  EXPECT_EQ(ScratchTree::hash(), before);
}

TEST_F(FileManager, TheHistoryMenuTakesTenWholePathsAndOpensTheChosenOne) {
  for (int i = 0; i < 9; ++i) {
    std::string path(255, static_cast<char>('a' + i));
    path[0] = '/';
    USEDPATH[i] = path;
  }
  USEDPATH[9] = absolute("d/sub");
  click(l.button(6));
  for (int i = 0; i < 11; ++i) key(SDLK_DOWN);
  key(SDLK_RETURN, 13);
  click(l.entry(3));
  last_click(l.button(1));
  EXPECT_EQ(run("d"), "kept.txt");
  EXPECT_EQ(FILEPATH.str(), absolute("d/sub"));
}

TEST_F(FileManager, TheAdvancedViewShowsTheTreeAndFollowsIt) {
  APPFMVIEW = 2;
  // The tree holds the scratch folder's rows ("t" is HOME); choosing the
  // Home row lists it.
  ScratchTree::file("t/home.txt");
  Layout wide = l;
  wide.cx2 += 200;
  const Point row = wide.at(4 + 40, 25 + 5 + 16 * (2 - 1) + 5);
  click(row);
  last_click(wide.at(-37, 13));  // OK
  EXPECT_EQ(run("d"), "");
  EXPECT_EQ(FILEPATH.str(), absolute("t"));
  EXPECT_EQ(APPFMVIEW, 2);
  EXPECT_EQ(DM_DIRS, nullptr);
}

// The preview hook and the clock: previews are made only once the user has
// rested for a moment, so every pass moves the clock on.
std::vector<std::string> g_previewed;
std::vector<bool> g_preview_shown;
void make_preview(const SHORTSTRING& path, int32_t maxwidth, int32_t maxheight, void*& image,
                  TIMAGEPREVIEWINFO& info) {
  g_previewed.push_back(path.str());
  EXPECT_GT(maxwidth, 100);
  EXPECT_GT(maxheight, 100);
  os::HEAPALLOC(image, 8 + 4 * 2 * 4);  // 4 x 4 pixels at 16 bits
  static_cast<int32_t*>(image)[0] = 4;
  static_cast<int32_t*>(image)[1] = 4;
  info = {4, 4, 72, 0};
}
TestClock* g_clock = nullptr;
void tick_and_watch() {
  g_clock->advance(10);
  g_preview_shown.push_back(IMAGEPREVIEW != nullptr);
}

TEST_F(FileManager, TheAdvancedViewPreviewsTheSelectedFileUntilThePointerIsOverTheTree) {
  APPFMVIEW = 2;
  APPFMPREVIEW = true;
  IMAGEPREVIEWHANDLER = make_preview;
  g_previewed.clear();
  g_preview_shown.clear();
  g_clock = &clock;
  ADDBACKPROC(tick_and_watch);
  Layout wide = l;
  wide.cx2 += 200;
  const Point file = wide.at(205 + 40, 25 + 20 + 16 * 3 + 6);  // entry 4, a.txt
  click(file);
  script.step({motion(file.x + 1, file.y)});
  script.step({motion(file.x, file.y)});
  const Point tree = wide.at(60, 100);
  script.step({motion(tree.x, tree.y)});
  script.step({motion(tree.x + 1, tree.y)});
  key(SDLK_ESCAPE, 27);
  run("d");
  REMOVEBACKPROC(tick_and_watch);
  IMAGEPREVIEWHANDLER = nullptr;
  EXPECT_EQ(g_previewed, std::vector<std::string>{absolute("d/a.txt")});  // made once, for the whole path
  ASSERT_GE(g_preview_shown.size(), 3u);
  EXPECT_TRUE(std::find(g_preview_shown.begin(), g_preview_shown.end(), true) != g_preview_shown.end());
  EXPECT_FALSE(g_preview_shown.back());  // hidden once the pointer is over the tree
  EXPECT_EQ(IMAGEPREVIEW, nullptr);
  EXPECT_EQ(IMAGEPREVIEWINFO.WIDTH, -1);
}

}  // namespace

namespace {

// As a program's only window the chooser covers the display, frameless, and
// its tree view widens nothing: the window keeps the display's size.
TEST_F(FileManager, FillingTheDisplayItCoversItInBothViews) {
  struct Fill {
    Fill() { DIALOGSFILLDISPLAY = true; }
    ~Fill() { DIALOGSFILLDISPLAY = false; }
  } fill;
  const Layout whole{0, 0, 639, 479};
  click(whole.entry(4));
  key(SDLK_RETURN, 13);
  EXPECT_EQ(run("d"), "a.txt") << "the list lies where the whole display puts it";
  EXPECT_EQ((std::array<int, 4>{XFM, YFM, XFM2, YFM2}), (std::array<int, 4>{0, 0, 639, 479}));
  click(whole.at(12, 13));  // "<": the tree view
  key(SDLK_ESCAPE, 27);
  EXPECT_EQ(run("d"), "");
  EXPECT_EQ((std::array<int, 4>{XFM, YFM, XFM2, YFM2}), (std::array<int, 4>{0, 0, 639, 479}));
  EXPECT_EQ(APPFMVIEW, 2);
  XFM = YFM = XFM2 = YFM2 = 0;
}

}  // namespace

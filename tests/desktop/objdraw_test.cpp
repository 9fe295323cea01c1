// Object drawing: which records are shown (tab pages, groups, scroller
// sections) and where, through logs of user objects; the values drawing
// writes back; the clip stack; and a window of every kind at every depth,
// never drawing outside the window and the same direct and buffered.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
using testsupport::GuardedSurface;

// What each user object saw when it was drawn: its id is its x1 in the
// client area (the client's left edge is subtracted), and the clip window.
struct Seen {
  int32_t id, y1;
  // The clip window in force during the callback, inclusive on both ends; an empty one shows as
  // maxx below minx.
  int32_t minx, miny, maxx, maxy;
  bool shortcuts;
  uint16_t handle;
};
// Appended to by log_user and cleared in draw_list alone, so a test that calls REDRAWWINDOWHANDLE
// itself finds the new entries behind the old ones.
std::vector<Seen> seen;
// Set by draw_list before the redraw; log_user needs it to turn an absolute x back into an id.
int32_t client_left = 0;
// The drawing callback takes coordinates and no context pointer, which is why the log and the
// client's left edge are globals.
void log_user(int32_t x1, int32_t y1, int32_t, int32_t) {
  seen.push_back({x1 - client_left, y1, gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY, SHOWSHORTCUTS,
                  LASTREDRAWHANDLE});
}
std::vector<int32_t> ids() {
  std::vector<int32_t> r;
  for (const Seen& s : seen) r.push_back(s.id);
  return r;
}
// The id is both x1 and x2, so the object is one column wide and six rows high. Ids must not be
// negative, because a negative coordinate counts from the far edge and would be logged as another
// number.
void user(int32_t id, int32_t y = 0) { INSERT_USEROBJECT(id, y, id, y + 5, log_user); }

constexpr uint16_t kHandle = 5;
// The window's outer rectangle; its client area, without frame, is the same.
constexpr int32_t WX1 = 16, WY1 = 32, WX2 = 175, WY2 = 151;

// Ties the graphics mode and the font cache to one test surface. The destructor body runs before
// s_ is destroyed, so the mode is dropped while the pixels it points to still exist.
class Surface {
 public:
  explicit Surface(int depth, int w = 200, int h = 180) : s_(depth, w, h, 3) {
    testsupport::adopt(s_);
    EXPECT_TRUE(CACHETRUETYPEFONT(MOVRALA_FONT_FILE));
  }
  ~Surface() {
    RELEASEFONTCACHE();
    testsupport::drop_mode();
  }
  GuardedSurface& s() { return s_; }

 private:
  GuardedSurface s_;
};

// Prepares the record by hand, without the engine's own opening path. The list of an earlier draw
// is freed first, so one test can draw several lists in turn.
void open_window(uint32_t flags) {
  TWINRECORD& w = WIN[kHandle];
  if (w.OBJECTS) os::HEAPFREE(w.OBJECTS);
  w.OBJSIZE = 0;
  w.USED = true;
  w.HIDDEN = w.MINIMIZED = w.COLLAPSED = false;
  w.X1 = WX1, w.Y1 = WY1, w.X2 = WX2, w.Y2 = WY2;
  w.FLAGS = flags;
  // A test that wants another active or pressed object must set it after this call, for instance
  // from within its inserts.
  w.ACTIVEOBJ = w.OVEROBJ = w.PRESSEDOBJ = w.LASTBUTTONOBJ = 0;
  w.WINSHORTCUTS = true;
  w.TITLE = "Objects";
  w.TITLEPROC = nullptr;
  w.WINICON = 0;
}

void close_window() {
  TWINRECORD& w = WIN[kHandle];
  if (w.OBJECTS) os::HEAPFREE(w.OBJECTS);
  w.OBJSIZE = 0;
  w.USED = false;
}

// A frameless window with the list the inserts build, drawn once.
void draw_list(const std::function<void()>& inserts, uint32_t flags = WF_NOFRAME) {
  // The window is opened before the inserts run, so these may already change its record, and
  // INSERT_FINISH then attaches the finished list to the handle.
  open_window(flags);
  INSERT_START();
  inserts();
  INSERT_FINISH(kHandle);
  int32_t cx1, cy1, cx2, cy2;
  // Taken from the engine rather than assumed, since flags other than WF_NOFRAME can move the
  // client area inwards.
  CLIENTRECT(kHandle, WX1, WY1, WX2, WY2, cx1, cy1, cx2, cy2);
  client_left = cx1;
  seen.clear();
  REDRAWWINDOWHANDLE(kHandle, WX1, WY1, WX2, WY2);
}

// TearDown runs before the surface member is destroyed, so the object list is released while the
// mode is still set up.
struct Visibility : ::testing::Test {
  Surface surface{32};
  void TearDown() override { close_window(); }
};

// A selector starts a page that lasts until the next selector. With page = 2 the records after
// "Second" are drawn; user(1) stands before the first selector and belongs to no page.
TEST_F(Visibility, TabPagesShowOnlyThePageOfTheirVariable) {
  int16_t page = 2;
  draw_list([&] {
    user(1);
    INSERT_BUTTON(0, 20, 30, 35, "a", 0);
    INSERT_SELECTOR("First", page);
    user(2);
    INSERT_BUTTON(0, 40, 30, 55, "b", 0);
    INSERT_SELECTOR("Second", page);
    user(3);
    INSERT_BUTTON(0, 40, 30, 55, "c", 0);
    INSERT_SELECTOR("Third", page);
    user(4);
  });
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 3}));
  // Buttons "a" and "b" take the numbers 1 and 2, and "c" on the third page takes none, so the
  // last number stays 2.
  EXPECT_EQ(WIN[kHandle].LASTBUTTONOBJ, 2) << "the button on a hidden page has no number";
  EXPECT_TRUE(SHOWSHORTCUTS);
}

TEST_F(Visibility, TabHeadersAreNineWiderThanTheirCaptionsAndTouch) {
  int16_t page = 2;
  const uint32_t grey = gravlin::PACKRGB(128, 128, 128);
  DESKCOLOR = WINTEXT = grey;  // captions in the background colour leave only the headers' light
  draw_list([&] {
    INSERT_SELECTOR("One", page);
    INSERT_SELECTOR("Second", page);
    INSERT_SELECTOR("3", page);
  });
  WINTEXT = 0;
  // XFGETTEXTLENGTH measures in the active font, which the redraw may have left at another value;
  // the widths below are those of font 0.
  ACTIVEFONT = 0;
  // Row 4 of the strip: each header lightens its left column and darkens
  // its right one; the shown header also lightens what lies between.
  const int32_t y = WY1 + 4;
  // The backdrop has a red part of 128, so a larger value means lightened and a smaller one
  // darkened.
  auto red = [&](int32_t x) {
    uint8_t r, g, b;
    gravlin::UNPACKRGB(gravlin::GETPIXEL(x, y), r, g, b);
    return int(r);
  };
  int32_t l = WX1 + 2;
  for (const char* caption : {"One", "Second", "3"}) {
    SCOPED_TRACE(caption);
    // The last column of the header, inclusive. For a caption 20 pixels wide that starts at 18, r
    // is 18 + 20 + 9 = 47 and the next header starts at 48.
    const int32_t r = l + XFGETTEXTLENGTH(caption) + 9;
    EXPECT_GT(red(l), 128);
    // Compared with its neighbour and not with 128, because inside the shown header the neighbour
    // is itself lightened.
    EXPECT_LT(red(r), red(r - 1));
    const bool shown = std::string(caption) == "Second";
    EXPECT_EQ(red(l + 3) > 128, shown) << "only the shown header is lightened inside";
    l = r + 1;
  }
  EXPECT_EQ(red(l), 128) << "nothing after the last header";
  EXPECT_EQ(red(WX1 + 1), 128);
}

// A group shows its records when its own value equals the variable, here 1. Values 2 and 3
// therefore hide theirs.
TEST_F(Visibility, GroupsHideUpToTheirOwnEndMarker) {
  int16_t shown = 1;
  draw_list([&] {
    INSERT_GROUP(0, 0, 50, 50, "hidden", 2, shown, 0);
    user(1);
    INSERT_GROUPEX_END();  // the other kind's marker ends nothing here
    user(2);
    INSERT_GROUP_END();
    user(3);
    INSERT_GROUPEX(0, 0, 50, 50, "hidden too", 3, shown, 0);
    // This group's value matches, but it lies within a hidden GROUPEX: neither its start nor its
    // end marker brings records back, so 4 and 5 both stay hidden.
    INSERT_GROUP(0, 0, 50, 50, "shown", 1, shown, 0);
    user(4);
    INSERT_GROUP_END();
    user(5);
    INSERT_GROUPEX_END();
    // OF_DISABLED does not hide the content, so 6 is drawn.
    INSERT_GROUP(0, 0, 50, 50, "shown", 1, shown, OF_DISABLED);
    user(6);
    INSERT_GROUP_END();
  });
  EXPECT_EQ(ids(), (std::vector<int32_t>{3, 6}));
}

TEST_F(Visibility, ScrollerSectionsMoveTheirContentAndWriteTheExtentBack) {
  int16_t position = 30, extent = 0;
  bool first_open = true, second_open = true;
  // Captures by reference, so a changed position or open flag takes effect when draw_list builds
  // the list again.
  auto list = [&] {
    INSERT_SCROLLER(0, 0, 99, 49, position, extent, 0);
    INSERT_SCROLLER_GROUP(40, "One", first_open, nullptr, 0);
    user(1, 20);
    INSERT_SCROLLER_GROUP(60, "Two", second_open, nullptr, 0);
    user(2, 0);
    INSERT_SCROLLER_END();
    user(3, 0);
  };
  draw_list(list);
  const int32_t cy1 = WY1;
  // Two headers of 16 rows and contents of 40 and 60 make 132 rows; the band from 0 to 49 shows 50
  // of them, which leaves 82 to scroll.
  EXPECT_EQ(extent, 16 + 40 + 16 + 60 - 50);
  ASSERT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
  // Content is placed below its section's header and moved up by the scroll position: 32 - 30 + 16
  // + 20 = 38.
  EXPECT_EQ(seen[0].y1, cy1 - 30 + 16 + 20);
  const int32_t expanded = seen[1].y1;
  EXPECT_EQ(expanded, cy1 - 30 + 16 + 40 + 16);
  EXPECT_EQ(seen[2].y1, cy1) << "after the section, records are placed as usual";
  EXPECT_EQ(seen[1].maxy, cy1 + 49) << "the section clips its content";

  first_open = false;
  draw_list(list);
  EXPECT_EQ(extent, 16 + 16 + 60 - 50);
  ASSERT_EQ(ids(), (std::vector<int32_t>{2, 3})) << "a collapsed section's records are not drawn";
  // The second section moves up by 41 rows, from 74 to 33, while the extent above shrinks by 40,
  // from 82 to 42.
  EXPECT_EQ(seen[0].y1, expanded - 41);

  // Scrolled out of the band, a record is not drawn.
  position = 0;
  first_open = true;
  draw_list(list);
  // At position 0 the second section's content starts at 32 + 16 + 40 + 16 = 104, below the band's
  // last row 81. Record 1 at 68 is inside it, and record 3 lies after the scroller.
  EXPECT_EQ(ids(), (std::vector<int32_t>{1, 3}));
}

// The list is unbalanced on purpose: a surplus end at the start, then two clip areas and a
// scroller left open. Drawing must neither pop what its caller pushed nor leave entries of its own
// behind.
TEST_F(Visibility, TheClipStackIsBackWhereItWas) {
  int16_t position = 0, extent = 0, page = 2;
  const int16_t depth = gravlin::CLIPSTACKPOS;
  const gravlin::TCLIPRECT before{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};
  draw_list([&] {
    INSERT_CLIPAREAEND();  // one end more than starts
    INSERT_CLIPAREA(10, 10, 40, 40);
    user(1);
    INSERT_SELECTOR("a", page);
    INSERT_CLIPAREA(0, 0, 20, 20);  // on a hidden page: still in force
    INSERT_SELECTOR("b", page);
    user(2);
    INSERT_CLIPAREA(200, 200, 300, 300);  // wholly outside: an empty window
    // The callback is still called under an empty clip window; a user object has to cope with maxx
    // below minx.
    user(3);
    INSERT_CLIPAREAEND();
    INSERT_SCROLLER(0, 0, 60, 60, position, extent, 0);  // never closed
    user(4);
  });
  ASSERT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(seen[0].minx, WX1 + 10);
  EXPECT_EQ(seen[0].maxx, WX1 + 40);
  // Clip areas intersect: 10 to 40 with 0 to 20 leaves 10 to 20, so the right edge comes from the
  // inner area.
  EXPECT_EQ(seen[1].maxx, WX1 + 20) << "the clip area of the hidden page";
  EXPECT_LT(seen[2].maxx, seen[2].minx);
  EXPECT_EQ(gravlin::CLIPSTACKPOS, depth);
  EXPECT_EQ(gravlin::MINX, before.MINX);
  EXPECT_EQ(gravlin::MINY, before.MINY);
  EXPECT_EQ(gravlin::MAXX, before.MAXX);
  EXPECT_EQ(gravlin::MAXY, before.MAXY);
}

TEST_F(Visibility, UserObjectsSeeTheirWindowAndItsShortcutSetting) {
  draw_list([] { user(1); });
  WIN[kHandle].WINSHORTCUTS = false;
  // Redraws the same list directly, without draw_list, so the log keeps the first entry for
  // comparison with the second.
  REDRAWWINDOWHANDLE(kHandle, WX1, WY1, WX2, WY2);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].shortcuts);
  EXPECT_FALSE(seen[1].shortcuts);
  EXPECT_EQ(seen[1].handle, kHandle);
  EXPECT_EQ(LASTREDRAWEDWINDOW, kHandle);
  // The window's setting applies while it is drawn; afterwards the global is true again although
  // this window has it off.
  EXPECT_TRUE(SHOWSHORTCUTS);
  // Every record is converted against the client area, in every notation.
  draw_list([] { INSERT_USEROBJECT(-20, 10005, -1, -1, log_user); });
  ASSERT_EQ(seen.size(), 1u);
  // A negative x counts back from the client's width: 160 - 20 = 140.
  EXPECT_EQ(seen[0].id, (WX2 - WX1 + 1) - 20);
  // Values around 10000 count from the middle: 32 + 120 / 2 + 5 = 97.
  EXPECT_EQ(seen[0].y1, WY1 + (WY2 - WY1 + 1) / 2 + 5);
}

// Merely drawing the fields changes the caller's variables, with no input involved. The float
// limit 2.5 is exactly representable, so plain equality holds.
TEST_F(Visibility, NumberFieldsWriteTheirClampedValueBack) {
  int16_t big = 50, small = -7;
  float real = 9.5f;
  draw_list([&] {
    INSERT_EDITINTEGER(0, 0, 60, 17, big, 0, 10, 0);
    INSERT_EDITINTEGER(0, 20, 60, 37, small, -5, 10, 0);
    INSERT_EDITREAL(0, 40, 60, 57, real, 0.5f, 2.5f, 1, 0);
  });
  EXPECT_EQ(big, 10);
  EXPECT_EQ(small, -5);
  EXPECT_EQ(real, 2.5f);
}

TEST_F(Visibility, ListBoxesKeepTheirScrollWordsInTheRecord) {
  int16_t selected = 1, count = 12;
  draw_list([&] { INSERT_LISTBOX(0, 0, 80, 60, selected, count, nullptr, nullptr, 12, 0); });
  // The scroll offset and its largest value follow the four addresses and
  // the item height.
  const uint8_t* words = WIN[kHandle].OBJECTS + OBJHEADER + 4 * ADDRBYTES + 4;
  // Assembles a signed 16-bit word from its low and high byte, which avoids reading the packed
  // record through a misaligned pointer.
  const auto word = [&](int i) { return static_cast<int16_t>(words[2 * i] | words[2 * i + 1] << 8); };
  EXPECT_EQ(word(0), 0);
  // Twelve items of 12 rows need 144, the box shows 60 - 3 = 57, so the largest offset is 87.
  EXPECT_EQ(word(1), 12 * 12 - (60 - 0 - 3));
}

// ---------------------------------------------------------- pictures

class Pictures : public ::testing::TestWithParam<int> {
 protected:
  Pictures() : surface_(GetParam()) {}
  // The colours are globals that other tests change, such as DESKCOLOR in the tab header test, so
  // they are set afresh here and no picture depends on test order.
  void SetUp() override {
    WINCOLOR = gravlin::PACKRGB(192, 192, 200);
    TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
    BUTCOLOR = gravlin::PACKRGB(180, 180, 190);
    DESKCOLOR = gravlin::PACKRGB(60, 70, 80);
    EDITBACK = gravlin::PACKRGB(255, 255, 240);
    WINTEXT = 0;
    BUTTEXT = 0;
    ACTIVEOBJCOLOR = gravlin::PACKRGB(255, 0, 0);
    ACTOBJBORDER = 1;
  }
  void TearDown() override { close_window(); }
  // Repaints the whole surface first and returns a copy of its bytes. Two calls can thus be
  // compared directly, and the comparison also covers what lies outside the window.
  std::vector<uint8_t> window_pixels(const std::function<void()>& inserts, uint32_t flags = WF_NOFRAME) {
    gravlin::DRAWBAR(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, gravlin::PACKRGB(0, 128, 0));
    draw_list(inserts, flags);
    return surface_.s().bytes();
  }
  Surface surface_;
};

TEST_P(Pictures, CentredTextStartsHalfItsWidthLeft) {
  ACTIVEFONT = 0;
  const SHORTSTRING text = "Centred";
  const int32_t w = XFGETTEXTLENGTH(text);
  // For a width of 40, flag 0x10 starts the text at 100 - 20 = 80, while flag 0x8 makes 100 its
  // last column and starts it at 61.
  EXPECT_EQ(window_pixels([&] { INSERT_TEXT(100, 10, text, 0, 0x10); }),
            window_pixels([&] { INSERT_TEXT(100 - w / 2, 10, text, 0, 0); }));
  EXPECT_EQ(window_pixels([&] { INSERT_TEXT(100, 10, text, 0, 0x8); }),
            window_pixels([&] { INSERT_TEXT(100 - w + 1, 10, text, 0, 0); }));
}

// What a field holds is data: a line feed or a TAB in it draws as the
// replacement character does, and the letters after it stay (as markup a
// line feed was a colour swatch eating three letters).
TEST_P(Pictures, FieldTextIsDrawnLiterally) {
  // EF BF BD is U+FFFD in UTF-8. The literals are split after \xBD because the following c or f is
  // a hexadecimal digit and would be read as part of the escape.
  SHORTSTRING with_controls = "ab\ncde\tfg", replaced = "ab\xEF\xBF\xBD" "cde\xEF\xBF\xBD" "fg";
  EXPECT_EQ(window_pixels([&] { INSERT_EDITBOX(4, 10, 150, 27, &with_controls, EF_STRING); }),
            window_pixels([&] { INSERT_EDITBOX(4, 10, 150, 27, &replaced, EF_STRING); }));
  // The counterpart to the equality above: were the letters after the line feed dropped in both
  // strings, the first check would pass, but this one would not.
  EXPECT_NE(window_pixels([&] { INSERT_EDITBOX(4, 10, 150, 27, &with_controls, EF_STRING); }),
            window_pixels([&] { INSERT_EDITBOX(4, 10, 150, 27, &(replaced = "ab"), EF_STRING); }));
}

TEST_P(Pictures, ThePressedButtonIsDrawnPressedWithoutThePointer) {
  const auto pressed_look = window_pixels([] { INSERT_BUTTON(10, 10, 80, 30, "Press", BF_PRESSED); });
  const auto pressed_number = window_pixels([] {
    // Set here because open_window zeroes it. The first button inserted gets number 1, so this
    // number refers to it.
    WIN[kHandle].PRESSEDOBJ = 1;  // the window is open while its list is built
    INSERT_BUTTON(10, 10, 80, 30, "Press", 0);
  });
  EXPECT_EQ(pressed_number, pressed_look);
  // Makes sure the pressed look differs at all; otherwise the equality above would prove nothing.
  EXPECT_NE(pressed_look, window_pixels([] { INSERT_BUTTON(10, 10, 80, 30, "Press", 0); }));
}

// The application's side of the every-kind window.
struct Gallery {
  int16_t page = 1, group = 1, value = 3, other = 7, maximum = 20, position = 0, extent = 0, red = 200, green = 30,
          blue = 90, count = 12, active = 2, first = 0, last = 0, selected = 1;
  uint16_t item = 1;
  bool on = true, off = false, open = true;
  float real = 1.25f;
  SHORTSTRING text = "Edit me", word = "Word";
  uint8_t menu[64];
  std::vector<uint8_t> image, icon, block;
};

void item_cell(int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, gravlin::PACKRGB(10, 20, 200));
}
void list_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  // The shade depends on the row, so misplaced rows change the picture. With the gallery's 12
  // items n * 20 stays at 240 or less and fits a byte.
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, gravlin::PACKRGB(static_cast<uint8_t>(n * 20), 90, 90));
}
void swatch(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, gravlin::PACKRGB(250, 120, 0));
}

// Receives the button's flags by reference and adds to them, so the button looks pressed although
// it was inserted without that flag.
void pressed_state(uint16_t& flags) { flags |= BF_PRESSED; }
void header_swatch(int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) { swatch(x1, y1, x2, y2); }

// Needs an adopted surface: the image is painted onto the top left corner and read back, which
// gives it the format of the current depth. The corner stays painted, so callers must draw their
// background afterwards.
void fill_gallery(Gallery& g) {
  uint8_t* cursor = g.menu;
  GENERATEMENU(cursor, "First", 0);
  GENERATEMENU(cursor, "Second", 0);
  // A 12 x 9 image block in the current format, a 32-bit 10 x 10 icon.
  g.image.assign(static_cast<size_t>(gravlin::IMAGESIZE(0, 0, 11, 8)), 0);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) gravlin::PUTPIXEL(x, y, gravlin::PACKRGB(x * 20, y * 25, 100));
  gravlin::GETIMAGE(0, 0, 11, 8, g.image.data());
  g.icon.assign(54 + 10 * 10 * 4, 0);
  // Width and height stand at bytes 18 and 22, the bits per pixel at 28, and the pixels start at
  // 54. Setting the low bytes is enough because the values are below 256 and the rest is zero.
  g.icon[18] = 10, g.icon[22] = 10, g.icon[28] = 32;
  for (size_t i = 54; i < g.icon.size(); i += 4) g.icon[i] = 200, g.icon[i + 1] = 50, g.icon[i + 3] = 180;
  const std::string t = "Line one\nLine two\twith a tab\nLine three";
  g.block.resize(4 + t.size());
  // The block starts with its total length, these four bytes included, and has no terminator: 39
  // characters of text give 43.
  const uint32_t n = static_cast<uint32_t>(g.block.size());
  std::memcpy(g.block.data(), &n, 4);
  std::memcpy(g.block.data() + 4, t.data(), t.size());
}

// Every kind that draws, some reaching past the client area and the window.
void insert_gallery(Gallery& g) {
  // Records up to the first selector belong to no page and are drawn for every page value; the
  // rest is divided among three pages.
  INSERT_TEXT(4, 2, "Text", 0, 0x1);
  INSERT_TEXTWRAPPED(4, 16, 70, 40, "Wrapped text over lines", 0, 0);
  INSERT_BUTTON(4, 44, 60, 60, "Button", 0);
  INSERT_BUTTONACTION(64, 44, -4, 60, "Action", nullptr, BF_BOLD);
  INSERT_BUTTONSWITCH(4, 64, 60, 80, "Switch", "help", g.on, 0);
  INSERT_BUTTONSWITCHIMAGE(64, 64, 90, 80, 2, 2, g.image.data(), "", g.on, 0);
  INSERT_EDITBOX(4, 84, 80, 101, &g.text, EF_STRING);
  INSERT_EDITINTEGER(84, 84, 130, 101, g.value, 0, 9, 0);
  INSERT_EDITREAL(-60, 84, -2, 101, g.real, 0, 5, 2, 0);
  INSERT_METER(4, 60, 106, g.value, 0, 9);
  INSERT_IMAGE(70, 2, g.image.data(), 0, 0x2 | 0x8);
  // The image is 12 x 9 and starts 6 columns and 4 rows before the far edges, so 6 columns and 5
  // rows of it fall outside the client area.
  INSERT_IMAGE(-6, -4, g.image.data(), 0, 0);  // past the bottom right corner
  INSERT_ICON(90, 2, g.icon.data());
  INSERT_ICONSMALL(-8, 20, g.icon.data());
  INSERT_BORDER(100, 20, 150, 40, "Border");
  INSERT_BORDERLINE(100, 150, 42);
  INSERT_SELECTOR("Page one", g.page);
  INSERT_MENU(4, 112, 80, 129, g.menu, g.item);
  INSERT_MENUEX(84, 112, -4, 129, g.menu, &g.word, 0x2);
  INSERT_OPTIONLIST(4, 134, "Option", 1, g.selected, 0);
  INSERT_OPTIONIMAGE(70, 132, 90, 148, 3, 3, g.image.data(), "", 1, g.selected, 0xFFFFFFFF);
  INSERT_OPTIONICON(94, 132, 110, 148, 1, 1, g.icon.data(), "", 2, g.selected);
  INSERT_CHECKBOX(4, 150, g.on, "Check", 0);
  INSERT_CHECKBOX(60, 150, g.off, "Grey", OF_DISABLED);
  INSERT_SELECTOR("Page two", g.page);
  INSERT_TEXT(0, 0, "hidden page", 0, 0);
  INSERT_SELECTOR("Page three", g.page);
  // The corners come out reversed: in a frameless 200 x 256 client x runs from 195 to 10 and y
  // from 133 to 100. Drawing has to bear this too.
  INSERT_GROUP(-5, 10005, 10, 100, "Group", 1, g.group, 0);
  INSERT_GROUP_END();
  INSERT_GROUPEX(4, 20, 100, 80, "Extended", 1, g.group, 0);
  INSERT_BUTTONACTIONEX(8, 40, 60, 56, "State", nullptr, pressed_state);
  INSERT_BUTTONACTIONPARAM(8, 60, 60, 76, "Param", nullptr, nullptr, nullptr, BF_FRAMED);
  INSERT_GROUPEX_END();
  // Both vertical bars, the horizontal one and the scroller below share one position variable, so
  // a value written back by one is seen by those after it.
  INSERT_MOVEBAREX(-20, 84, -1, 160, g.position, 0, g.maximum, nullptr);
  INSERT_MOVEBAR(-20, 2, -1, 80, g.position, 0, g.maximum);
  INSERT_MOVEBAR(110, 100, 190, 113, g.position, 0, g.maximum);
  INSERT_TEXTFILE(110, 116, -2, 170, g.block.data(), g.first, g.last, 0);
  INSERT_COLORSELECTOR(4, 172, 60, 189, nullptr, 0, g.red, g.green, g.blue, 0);
  INSERT_COMBOBOX(64, 172, 104, 189, 10, 10, 2, 2, g.active, g.count, item_cell, 0);
  INSERT_LISTBOX(4, 192, 80, -2, g.selected, g.count, list_row, nullptr, 12, 0);
  INSERT_SCROLLER(84, 192, -1, -1, g.position, g.extent, 0);
  INSERT_SCROLLER_GROUP(30, "Section", g.open, header_swatch, 0x1);
  INSERT_BUTTON(0, 2, 40, 18, "Inside", 0);
  INSERT_SCROLLER_END();
  INSERT_CLIPAREA(-30, -30, 500, 500);
  // Starts at 175, 231 in a frameless client and reaches far past it, while the clip area around
  // it is larger still. What stops the fill is the window's own clipping.
  INSERT_USEROBJECT(-25, -25, 400, 400, swatch);  // clipped to the window only
  INSERT_CLIPAREAEND();
}

class EveryKind : public ::testing::TestWithParam<int> {
 protected:
  // A window with a frame at a position the dither matrices repeat from.
  static constexpr int32_t X1 = 32, Y1 = 16, X2 = 231, Y2 = 271, W = 280, H = 300;
  // The surface leaves a margin around the window, 32 columns left, 48 right, 16 rows above and 28
  // below, in which stray pixels can be found.
  EveryKind() : surface_(GetParam(), W, H) {}
  void SetUp() override {
    WINCOLOR = gravlin::PACKRGB(192, 192, 200);
    TEXTCOLOR = gravlin::PACKRGB(0, 0, 0);
    BUTCOLOR = gravlin::PACKRGB(180, 180, 190);
    DESKCOLOR = gravlin::PACKRGB(60, 70, 80);
    EDITBACK = gravlin::PACKRGB(255, 255, 240);
    ACTIVEOBJCOLOR = gravlin::PACKRGB(255, 0, 0);
    ACTOBJBORDER = 1;
    // Done here and not in the constructor's initialisers, because it draws and needs surface_ to
    // be adopted already.
    fill_gallery(g_);
  }
  void TearDown() override { close_window(); }
  void background() {
    // Neighbouring pixels get different colours as far as the depth allows, so a stray pixel or a
    // shifted copy is unlikely to match by chance. The casts wrap x and y at 256.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        gravlin::PUTPIXEL(x, y, gravlin::PACKRGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 99));
  }
  // Builds the list without drawing it, unlike draw_list, so the test can take its snapshot in
  // between. Rectangle and active object are set after open_window, which would overwrite them.
  void open(uint32_t flags, int16_t page) {
    g_.page = page;
    open_window(flags);
    TWINRECORD& w = WIN[kHandle];
    w.X1 = X1, w.Y1 = Y1, w.X2 = X2, w.Y2 = Y2;
    w.ACTIVEOBJ = 2;
    INSERT_START();
    insert_gallery(g_);
    INSERT_FINISH(kHandle);
  }
  Surface surface_;
  Gallery g_;
};

TEST_P(EveryKind, DrawsOnlyInsideTheWindowAndTheSameDirectAndBuffered) {
  GuardedSurface& s = surface_.s();
  const int bpp = s.bytes_per_pixel();
  for (const uint32_t flags : {WF_CLOSE | WF_RESIZE, WF_NOFRAME | WF_TABSTYLEB, WF_PANEL | WF_TABSTYLEA})
    for (const int16_t page : {1, 3}) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << " page " << page);
      open(flags, page);
      // Painted after the list is built and again for each combination, over what the previous one
      // left.
      background();
      const auto before = s.bytes();
      const int16_t depth = gravlin::CLIPSTACKPOS;
      REDRAWWINDOWHANDLE(kHandle, X1, Y1, X2, Y2);
      EXPECT_EQ(gravlin::CLIPSTACKPOS, depth);
      const auto direct = s.bytes();
      int changed = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const size_t at = static_cast<size_t>(y) * s.pitch() + static_cast<size_t>(x) * bpp;
          const bool same = std::memcmp(&direct[at], &before[at], bpp) == 0;
          if (x >= X1 && x <= X2 && y >= Y1 && y <= Y2) {
            changed += !same;
            continue;
          }
          ASSERT_TRUE(same) << "pixel " << x << ", " << y << " outside the window";
        }
      // Half the area is enough, because drawn pixels may happen to equal the background and then
      // do not count as changed.
      EXPECT_GT(changed, (X2 - X1) * (Y2 - Y1) / 2) << "the window was drawn";

      // The same window into the off-screen buffer, copied back whole.
      background();
      gravlin::INITVIRTUALMASK(X2 - X1 + 1, Y2 - Y1 + 1);
      gravlin::INITVIRTUALBUFFER(X2 - X1 + 1, Y2 - Y1 + 1);
      // The same list serves at the new origin, since records are converted against the client
      // area at each draw. The window's right and bottom are inclusive, hence no + 1 here, unlike
      // the buffer's size.
      REDRAWWINDOWHANDLE(kHandle, 0, 0, X2 - X1, Y2 - Y1);
      gravlin::TRANSFERBUFFER(X1, Y1);
      gravlin::DONEVIRTUALBUFFER();
      gravlin::DONEVIRTUALMASK();
      const auto buffered = s.bytes();
      for (int y = Y1; y <= Y2; ++y) {
        const size_t at = static_cast<size_t>(y) * s.pitch() + static_cast<size_t>(X1) * bpp;
        const size_t n = static_cast<size_t>(X2 - X1 + 1) * bpp;
        // Whole rows are compared first; the pixel scan below needs no bound because this row is
        // known to contain a difference.
        if (std::memcmp(&direct[at], &buffered[at], n) != 0) {
          int x = X1;
          while (std::memcmp(&direct[at + (x - X1) * bpp], &buffered[at + (x - X1) * bpp], bpp) == 0) ++x;
          FAIL() << "direct and buffered differ first at " << x << ", " << y;
        }
      }
    }
}

// Names each instance after its depth, so a failure at 32 bits ends in /32 and not in an index.
INSTANTIATE_TEST_SUITE_P(Depths, EveryKind, ::testing::ValuesIn(testsupport::kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Depths, Pictures, ::testing::ValuesIn(testsupport::kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace

// The text viewer: loading files into blocks (regular files only, within the
// cap), lines as shown, and the scrolling box at every depth.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "gravlin/gravlin.h"
#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"
#include "os/os.h"
#include "tests/desktop/window_stack.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;
namespace fs = std::filesystem;

// A temporary folder for one test, removed with everything in it when the object goes out of
// scope, even if an ASSERT leaves the test early.
struct Scratch {
  fs::path dir;
  Scratch() {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
    // rather than a string literal.
    char t[] = "/tmp/viewer_test.XXXXXX";
    dir = mkdtemp(t);
  }
  ~Scratch() { fs::remove_all(dir); }
  SHORTSTRING write(const std::string& name, const std::string& bytes) const {
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the path is returned. Binary mode keeps CR and LF as given.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return SHORTSTRING((dir / name).string());
  }
};

// A block starts with its length in four bytes, and that length counts those four bytes too.
// memcpy reads it without asking anything of the pointer's alignment.
uint32_t block_length(const void* text) {
  uint32_t n;
  std::memcpy(&n, text, 4);
  return n;
}

std::vector<std::string> shown(const void* text) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < TEXTFILELINES(text); ++i) lines.push_back(TEXTFILELINE(text, i).str());
  return lines;
}

// A block in memory, as LOADTEXTFILE makes it.
std::vector<uint8_t> block(const std::string& bytes) {
  std::vector<uint8_t> b(4 + bytes.size());
  // The length includes the header: "a\nb" makes a block of 7.
  const uint32_t n = static_cast<uint32_t>(b.size());
  std::memcpy(b.data(), &n, 4);
  std::memcpy(b.data() + 4, bytes.data(), bytes.size());
  return b;
}

TEST(TextFile, LoadsFilesWholeAndSplitsLinesAsShown) {
  const Scratch scratch;
  // A final line end closes the last line and opens no further one. Tabs pad to the next multiple
  // of 8: in "\tx\tyz\t" x lands on column 8, yz on 16, and the last tab fills up to 24. Lines are
  // cut at 255 characters, so a tab at column 250 gives 5 of its 6 spaces and the x after it is
  // lost. Bytes below 32 show as '?', while 0x7F stays.
  struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } table[] = {
      {"lf", "a\nb", {"a", "b"}},
      {"final lf", "a\nb\n", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"empty", "", {}},
      {"empty lines", "\n\nx", {"", "", "x"}},
      {"tabs", "\tx\tyz\t", {"        x       yz      "}},
      {"control bytes", std::string("a\x01\x1b\x03z\x7f", 6), {"a???z\x7f"}},
      {"long line", std::string(300, 'q') + "\n" + "end", {std::string(255, 'q'), "end"}},
      {"tab at the cut", std::string(250, 'q') + "\tx", {std::string(250, 'q') + "     "}},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.name);
    // A non-null start value: the load has to replace the pointer whatever it held before.
    void* text = reinterpret_cast<void*>(1);
    ASSERT_TRUE(LOADTEXTFILE(scratch.write(t.name, t.bytes), text));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(block_length(text), t.bytes.size() + 4);
    EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(text) + 4, t.bytes.data(), t.bytes.size()), 0)
        << "the block holds the file's bytes unchanged";
    EXPECT_EQ(shown(text), t.lines);
    RELEASETEXTFILE(text);
    EXPECT_EQ(text, nullptr);
  }
}

TEST(TextFile, RefusesWhatIsNotARegularFileWithinTheCap) {
  const Scratch scratch;
  void* text = nullptr;
  const std::string fifo = (scratch.dir / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO with no writer would block a plain open; here it is refused.
  text = reinterpret_cast<void*>(1);
  EXPECT_FALSE(LOADTEXTFILE(SHORTSTRING(fifo), text));
  EXPECT_EQ(text, nullptr);
  text = reinterpret_cast<void*>(1);
  EXPECT_FALSE(LOADTEXTFILE(SHORTSTRING(scratch.dir.string()), text)) << "a folder";
  EXPECT_EQ(text, nullptr);
  EXPECT_FALSE(LOADTEXTFILE(SHORTSTRING((scratch.dir / "missing").string()), text));
  EXPECT_FALSE(LOADTEXTFILE(SHORTSTRING("/dev/zero"), text)) << "a device";

  // Sparse files at the cap and one byte past it.
  const SHORTSTRING at_cap = scratch.write("cap", "");
  const SHORTSTRING past_cap = scratch.write("past", "");
  // Resizing sets the length without writing the data, so files this large cost next to nothing to
  // make.
  fs::resize_file(at_cap.str(), TEXTFILELIMIT);
  fs::resize_file(past_cap.str(), static_cast<uintmax_t>(TEXTFILELIMIT) + 1);
  EXPECT_FALSE(LOADTEXTFILE(past_cap, text));
  EXPECT_EQ(text, nullptr);
  ASSERT_TRUE(LOADTEXTFILE(at_cap, text));
  // The cap limits the file's bytes; the four header bytes come on top of it.
  EXPECT_EQ(block_length(text), static_cast<uint32_t>(TEXTFILELIMIT) + 4);
  RELEASETEXTFILE(text);
}

TEST(TextFile, LinesAreCountedUpToTheCap) {
  // More lines than 16 bits can count; past the cap the count stays at the cap.
  EXPECT_EQ(TEXTFILELINES(block(std::string(70000, '\n')).data()), 70000);
  EXPECT_EQ(TEXTFILELINES(block(std::string(TEXTFILELINECAP + 5, '\n')).data()), TEXTFILELINECAP);
  EXPECT_EQ(TEXTFILELINES(nullptr), 0);
}

// One step of the 16-bit scroll variables never moves the text by more than
// the box shows less a line: every line comes wholly into view at some step.
TEST(TextFile, EveryLineUpToTheCapCanBeScrolledIntoView) {
  struct Case {
    int32_t lines, usable;
  };
  // 2000 lines give 2000 * 15 - 84 = 29916 rows, which fit 16 bits one row at a time. 3000 give
  // 44916, so there a step must be larger than one row.
  for (const Case c : {Case{2000, 84}, Case{3000, 84}, Case{70000, 84}, Case{70000, 300}, Case{TEXTFILELINECAP, 130},
                       Case{TEXTFILELINECAP, 1000}}) {
    const int32_t unit = TEXTSCROLLUNIT(c.lines, c.usable);
    const int64_t range = int64_t{c.lines} * TEXTLINEHEIGHT - c.usable;
    // With 84 usable rows a step may be at most 69, so a line cut off at the bottom edge is whole
    // after the next step.
    EXPECT_LE(unit, c.usable - TEXTLINEHEIGHT) << c.lines << " lines, " << c.usable;
    EXPECT_LE((range + unit - 1) / unit, 32767) << "the steps fit the 16-bit variables";
    if (range <= 32767) {
      EXPECT_EQ(unit, 1) << "pixel rows while they fit";
    }
  }
}

class TextFileBox : public ::testing::TestWithParam<int> {
 protected:
  static constexpr int W = 200, H = 120;
  TextFileBox() : surface_(GetParam(), W, H) {}
  void SetUp() override {
    testsupport::adopt(surface_);
    ASSERT_TRUE(CACHETRUETYPEFONT(MOVRALA_FONT_FILE));
    WINTEXT = gravlin::PACKRGB(255, 255, 255);
    EDITBACK = gravlin::PACKRGB(0, 0, 96);
    DESKCOLOR = gravlin::PACKRGB(128, 128, 128);
    SCROLLVKNOB = nullptr;
  }
  void TearDown() override {
    RELEASEFONTCACHE();
    testsupport::drop_mode();
  }
  // The ground colour differs from the box's and the desktop's, so a stray pixel shows up in a
  // comparison.
  void clear() { gravlin::DRAWBAR(0, 0, W - 1, H - 1, gravlin::PACKRGB(10, 200, 10)); }
  // Draws the text in a fresh box and returns the whole surface. first goes in as the wanted
  // position and comes back limited to the range; last only comes back. The block lives just for
  // this call.
  std::vector<uint8_t> draw(const std::string& bytes, int16_t& first, int16_t& last) {
    clear();
    const auto b = block(bytes);
    REDRAWTEXTFILE(20, 10, 160, 100, b.data(), first, last);
    return surface_.bytes();
  }
  testsupport::GuardedSurface surface_;
};

TEST_P(TextFileBox, SameLinesSamePictureWhateverTheLineEnds) {
  int16_t first = 0, last = 0;
  const auto lf = draw("one\ntwo\nthree", first, last);
  // Text shorter than the box leaves last negative, here -39, and first must still be 0 rather
  // than follow it.
  EXPECT_EQ(first, 0);
  // Three lines of 15 rows in a usable height of (100 - 3) - (10 + 3) = 84.
  EXPECT_EQ(last, 45 - 84);
  EXPECT_EQ(draw("one\r\ntwo\r\nthree\r\n", first, last), lf);
  EXPECT_NE(draw("one\ntwo\nthreE", first, last), lf) << "the text is drawn at all";
  EXPECT_EQ(draw("\tx", first, last), draw("        x", first, last));
  EXPECT_EQ(draw("a\x01z", first, last), draw("a?z", first, last));
}

TEST_P(TextFileBox, FirstIsLimitedToTheText) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\n";
  int16_t first = 1000, last = 0;
  draw(text, first, last);
  EXPECT_EQ(last, 20 * 15 - 84);
  EXPECT_EQ(first, last) << "a first beyond the text is lowered to the last useful one";
  first = -5;
  draw(text, first, last);
  EXPECT_EQ(first, 0);
  // Scrolled by one line, the picture is the text without its first line.
  first = 15;
  // The whole surface has to match, so nothing in the picture may depend on first or on the number
  // of lines.
  const auto scrolled = draw(text, first, last);
  int16_t first2 = 0;
  EXPECT_EQ(draw(text.substr(text.find('\n') + 1), first2, last), scrolled);
}

// A text past the 16-bit pixel range: its end is shown at the largest first,
// as the same last lines alone would be (3,000 lines stopped near line 2,204).
TEST_P(TextFileBox, TheLastLineOfALongTextIsReached) {
  for (const int n : {3000, 70000}) {
    SCOPED_TRACE(std::to_string(n) + " lines");
    std::string text, tail;
    for (int i = 1; i <= n; ++i) {
      const std::string line = "line " + std::to_string(i) + "\n";
      text += line;
      // Twenty lines are 300 rows, more than the 84 shown, so the tail alone fills the box.
      if (i > n - 20) tail += line;
    }
    int16_t first = 32767, last = 0, tailfirst = 32767, taillast = 0;
    const auto end = draw(text, first, last);
    EXPECT_EQ(first, last);
    const int32_t unit = TEXTSCROLLUNIT(n, 84);
    // Steps are rounded up, so the last may overshoot: with 33 rows a step, 70000 lines need 31816
    // steps, or 1049928 rows for a range of 1049916. The comparison with the tail below shows that
    // the picture still stops exactly at the end.
    EXPECT_GE(int64_t{last} * unit, int64_t{n} * 15 - 84) << "the last step reaches the end";
    EXPECT_EQ(draw(tail, tailfirst, taillast), end) << "the picture at the end is the text's last lines";
    first = static_cast<int16_t>(last - 1);
    EXPECT_NE(draw(text, first, last), end) << "one step before the end is another picture";
  }
}

TEST_P(TextFileBox, NothingIsDrawnOutsideTheBox) {
  // Seven lines are 105 rows against 84 usable, and starting at row 7 cuts through a line at the
  // top. With lines wider than the box, the text presses against its top, right and bottom edges.
  int16_t first = 7, last = 0;
  const std::string wide(200, 'W');
  const auto after = draw(wide + "\n" + wide + "\n" + wide + "\n" + wide + "\n" + wide + "\n" + wide + "\n" + wide,
                          first, last);
  clear();
  const auto before = surface_.bytes();
  const int bpp = surface_.bytes_per_pixel();
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Columns 145 to 160 lie within the width passed to REDRAWTEXTFILE but are checked as
      // outside: the call must leave them alone.
      if (x >= 20 && x <= 160 - 16 && y >= 10 && y <= 100) continue;  // the frame EDITBOX draws
      const size_t at = static_cast<size_t>(y) * surface_.pitch() + static_cast<size_t>(x) * bpp;
      ASSERT_EQ(std::memcmp(&after[at], &before[at], bpp), 0) << "pixel " << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, TextFileBox, ::testing::ValuesIn(testsupport::kDepths),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace

namespace {

// The keys and the wheel in a window holding a text-file box.
class TextFileKeys : public testsupport::DesktopScreen<320, 240> {
 protected:
  void SetUp() override {
    DesktopScreen::SetUp();
    std::string text;
    for (int i = 1; i <= 70000; ++i) text += "line " + std::to_string(i) + "\n";
    // The block is a member because the window's text box goes on using it, along with first_ and
    // last_, until TearDown.
    text_ = block(text);
    h_ = OPENWINDOW(10, 10, 300, 230, "View", 0);
    ASSERT_NE(h_, 0);
    INSERT_START();
    INSERT_TEXTFILE(4, 4, -4, -4, text_.data(), first_, last_, 0);
    INSERT_FINISH(h_);
    REDRAWWINDOW(h_);
    // last_ starts at 0, so a positive value shows that the box has worked out its range; the key
    // tests depend on it.
    ASSERT_GT(last_, 0);
  }
  void TearDown() override {
    // Covers every window handle, so objects of windows a test opened itself are freed as well.
    // This has to come before the windows are reset, while WIN still holds the pointers.
    for (uint16_t h = 1; h <= MAXWINDOWS; ++h)
      if (WIN[h].USED && WIN[h].OBJECTS) os::HEAPFREE(WIN[h].OBJECTS);
    testsupport::reset_windows();
  }
  std::vector<uint8_t> text_;
  int16_t first_ = 0, last_ = 0;
  uint16_t h_ = 0;
};

constexpr uint32_t UP = 273, DOWN = 274, HOME = 278, END = 279, PAGEUP = 280, PAGEDOWN = 281;

TEST_F(TextFileKeys, KeysAndTheWheelMoveTheTextWithinItsRange) {
  // 32 rows a step would reach only 32 * 32767 = 1048544 of the 1050000 rows, so every usable
  // height below 1456 needs at least 33. The exact height of this box therefore doesn't matter.
  const int32_t unit = TEXTSCROLLUNIT(70000, 200);  // 33 rows for any box height near this one
  ASSERT_GT(unit, 1);
  EXPECT_TRUE(TEXTFILEKEY(h_, END));
  EXPECT_EQ(first_, last_);
  EXPECT_TRUE(TEXTFILEKEY(h_, DOWN));
  EXPECT_EQ(first_, last_) << "not beyond the end";
  EXPECT_TRUE(TEXTFILEKEY(h_, UP));
  EXPECT_EQ(first_, last_ - 1) << "a line is less than a step here: one step";
  EXPECT_TRUE(TEXTFILEKEY(h_, HOME));
  EXPECT_EQ(first_, 0);
  EXPECT_TRUE(TEXTFILEKEY(h_, UP));
  EXPECT_EQ(first_, 0);
  EXPECT_TRUE(TEXTFILEKEY(h_, PAGEDOWN));
  // The page size is taken from the first press and not fixed here; later checks only ask that
  // paging repeats and reverses it.
  const int16_t page = first_;
  EXPECT_GT(page, 1);
  EXPECT_LE(int32_t{page} * unit, 240) << "at most a box";
  EXPECT_TRUE(TEXTFILEKEY(h_, PAGEDOWN));
  EXPECT_EQ(first_, 2 * page);
  EXPECT_TRUE(TEXTFILEKEY(h_, PAGEUP));
  EXPECT_EQ(first_, page);
  // Negative turns move down. Three lines are 45 rows, which hold one whole step of 33.
  EXPECT_TRUE(TEXTFILEWHEEL(h_, -1));
  EXPECT_EQ(first_, page + 1) << "three lines down, one step of 33 rows";
  EXPECT_TRUE(TEXTFILEWHEEL(h_, 2));
  EXPECT_EQ(first_, page - 1);
  EXPECT_FALSE(TEXTFILEKEY(h_, 'a')) << "not a scrolling key";
  // A second window without a text box: the handlers must report the event as not theirs.
  const uint16_t other = OPENWINDOW(20, 20, 100, 100, "Other", 0);
  EXPECT_FALSE(TEXTFILEKEY(other, END)) << "no text box there";
  EXPECT_FALSE(TEXTFILEWHEEL(other, 1));
}

}  // namespace

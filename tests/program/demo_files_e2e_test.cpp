// The demo's "File" menu end to end on a private X server, in a throwaway
// folder that is both the demo's working folder and its home: a text file
// opened from the chooser is told and shown in "Read me", a chosen folder
// and a cancel are told, a BMP file is previewed in the advanced view, and
// nothing in the folder changes on the way, not even after "Save as".
//
// The reference lives in tests/golden/. After a deliberate change of its
// look, regenerate it with
//   MOVRALA_UPDATE_GOLDEN=1 build/tests/demo_files_e2e_tests
// and look at the picture before committing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include "tests/support/screen_reference.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kCaption = "Movrala Demo";
constexpr auto kStart = 15000ms;
constexpr auto kEnd = 10000ms;

std::string golden_file(const std::string& name) {
  std::string path(MOVRALA_SOURCE_DIR);
  path.append("/tests/golden/").append(name);
  return path;
}

// Every entry under root with its kind, size, time and bytes: equal before
// and after when nothing was written, made, renamed or removed.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string what = e.is_directory() ? "dir" : "file";
    what.append(" ").append(std::to_string(e.last_write_time().time_since_epoch().count()));
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      what.append(" ").append(std::istreambuf_iterator<char>(in), {});
    }
    all[e.path().string()] = what;
  }
  return all;
}

// GCC 12 at -O3 reports a false overlap in the string copies here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
std::unique_ptr<Process> start_demo(const XServer& server, const std::string& folder) {
  ProcessOptions options;
  options.environment = server.environment();
  options.environment["HOME"] = folder;
  options.folder = folder;
  std::vector<std::string> argv{"demo", "--readme", golden_file("demo-readme.txt")};
  return std::make_unique<Process>(program_folder() + "/demo", argv, options);
}
#pragma GCC diagnostic pop

Picture crop(const XwdImage& shot, int depth, const Box& b) {
  Picture pic(depth, b.x2 - b.x1 + 1, b.y2 - b.y1 + 1);
  for (int y = b.y1; y <= b.y2; ++y)
    for (int x = b.x1; x <= b.x2; ++x) pic.at(x - b.x1, y - b.y1) = shot.pixel(x, y);
  return pic.colour_bits();
}

void expect_reference(const Picture& got, const std::string& name) {
  expect_reference_picture(got, golden_file(name + ".png"), name);
}

// The places the tests press, in the window's pixels.
constexpr int kFileTitleX = 335, kMenuBarY = 10;
struct Point {
  int x, y;
};
// Rows of the "File" menu's items.
constexpr int kOpenItem = 35, kPreviewItem = 50, kSaveAsItem = 65, kFolderItem = 95;
constexpr Point kTextFileRow{110, 153};  // the third row of the chooser: "..", "sub", "notes.txt"
constexpr Point kFolderOk{437, 510};
constexpr Box kPreviewPanel{78, 96, 256, 316};  // left of the list, where the folder tree was
constexpr Point kPictureRow{320, 137};  // the advanced view's list: "..", "picture.bmp"
// The chooser opens where it last closed, which moves a little each time.
constexpr Point kSaveAsName{205, 78}, kSaveAsOk{332, 78};
constexpr Box kReadMeText{130, 330, 582, 618};  // inside the "Read me" window's text box

class Demo {
 public:
  explicit Demo(const std::string& folder) : server_(24), demo_(start_demo(server_, folder)) {
    window_ = server_.wait_for_window(kCaption, kStart);
    EXPECT_TRUE(window_) << "no window; stderr: " << demo_->errors();
    EXPECT_TRUE(wait_idle(*demo_)) << "the demo never settles";
  }
  ~Demo() {
    server_.key("Escape");
    EXPECT_EQ(demo_->wait_exit(kEnd), 0) << demo_->errors();
  }
  bool up() const { return window_.has_value(); }
  Process& process() { return *demo_; }
  const XServer& server() const { return server_; }
  void settle() { ASSERT_TRUE(wait_idle(*demo_)); }
  void move(Point p) { server_.move_pointer(*window_, p.x, p.y); }
  void press(Point p) {
    move(p);
    server_.press_button(1);
  }
  void double_click(Point p) {
    move(p);
    server_.tool({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  }
  // The "File" menu held down to its item at row y and let go there, then
  // until the demo waits again (in the dialog the item opened).
  void choose(int y) {
    move({kFileTitleX, kMenuBarY});
    server_.tool({"xdotool", "mousedown", "1"});
    settle();
    move({kFileTitleX + 10, y - 5});
    move({kFileTitleX + 15, y});
    settle();
    server_.tool({"xdotool", "mouseup", "1"});
    settle();
  }

  Picture screen(const Box& b) {
    std::string why;
    const auto shot = server_.screenshot(*window_, &why);
    EXPECT_TRUE(shot) << why;
    return shot ? crop(*shot, 32, b) : Picture(32, 0, 0);
  }

 private:
  XServer server_;
  std::unique_ptr<Process> demo_;
  std::optional<WindowId> window_;
};

TEST(DemoFiles, OpenedTextFileIsToldAndShownInReadMe) {
  TempFolder tree;
  ASSERT_FALSE(tree.path().empty());
  write_file(tree.file("notes.txt"), "Notes for the demo\n\nThe first line of the notes.\nThe second line, longer than the first.\n");
  fs::create_directory(tree.path() + "/sub");
  const auto before = snapshot(tree.path());
  {
    Demo d(tree.path());
    ASSERT_TRUE(d.up());
    Process& p = d.process();
    d.choose(kOpenItem);
    d.double_click(kTextFileRow);
    ASSERT_TRUE(wait_for_line(p, "open: " + tree.path() + "/notes.txt")) << p.output();
    d.settle();
    d.move({1000, 700});  // the pointer off the window, so it is not in the picture
    d.settle();
    expect_reference(d.screen(kReadMeText), "demo-files-readme-1024x768x24");
  }
  EXPECT_EQ(snapshot(tree.path()), before);
}

TEST(DemoFiles, ChosenFolderAndCancelsAreToldAndNothingIsWritten) {
  TempFolder tree;
  ASSERT_FALSE(tree.path().empty());
  write_file(tree.file("notes.txt"), "notes\n");
  fs::create_directory(tree.path() + "/sub");
  const auto before = snapshot(tree.path());
  {
    Demo d(tree.path());
    ASSERT_TRUE(d.up());
    Process& p = d.process();

    d.choose(kFolderItem);
    d.press(kFolderOk);
    ASSERT_TRUE(wait_for_line(p, "folder: " + tree.path())) << p.output();
    d.settle();

    d.choose(kOpenItem);
    d.server().key("Escape");
    ASSERT_TRUE(wait_for_line(p, "cancelled")) << p.output();
    d.settle();

    // A new name typed and taken: told, but no file is made.
    d.choose(kSaveAsItem);
    d.press(kSaveAsName);
    d.settle();
    d.server().tool({"xdotool", "type", "--delay", "40", "fresh.txt"});
    d.settle();
    d.press(kSaveAsOk);
    ASSERT_TRUE(wait_for_line(p, "save as: " + tree.path() + "/fresh.txt")) << p.output();
    d.settle();
  }
  EXPECT_FALSE(fs::exists(tree.path() + "/fresh.txt"));
  EXPECT_EQ(snapshot(tree.path()), before);
}

// A 24-bit BMP file, bottom-up as most are: the top half red, the bottom
// half blue, so rows read in the wrong order show.
std::string banded_bmp(int w, int h) {
  const int stride = (w * 3 + 3) & ~3;
  std::string file(54 + static_cast<size_t>(stride) * h, '\0');
  auto put = [&file](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  put(2, static_cast<uint32_t>(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y)  // y counts from the bottom row
    for (int x = 0; x < w; ++x) {
      const size_t at = 54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      file[at + (y < h / 2 ? 0 : 2)] = static_cast<char>(0xFF);  // blue below, red above
    }
  return file;
}

// Where the pixels of one colour lie and how many there are.
struct Spread {
  int count = 0, x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
};
Spread spread_of(const Picture& pic, uint32_t colour) {
  Spread s;
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x)
      if (pic.at(x, y) == colour) {
        ++s.count;
        s.x1 = std::min(s.x1, x), s.y1 = std::min(s.y1, y), s.x2 = std::max(s.x2, x), s.y2 = std::max(s.y2, y);
      }
  return s;
}

TEST(DemoFiles, TheAdvancedViewPreviewsABmpFile) {
  TempFolder tree;
  ASSERT_FALSE(tree.path().empty());
  write_file(tree.file("picture.bmp"), banded_bmp(40, 30));
  const auto before = snapshot(tree.path());
  {
    Demo d(tree.path());
    ASSERT_TRUE(d.up());
    Process& p = d.process();
    d.choose(kPreviewItem);
    d.press(kPictureRow);
    d.settle();
    d.move({1000, 700});
    d.settle();
    // Small enough to be shown at its own size: 40 by 15 of each colour,
    // red on top, side by side in the same columns.
    const Picture panel = d.screen(kPreviewPanel);
    const ChannelMasks m = masks_of(32);
    const Spread red = spread_of(panel, m.r), blue = spread_of(panel, m.b);
    EXPECT_EQ(red.count, 40 * 15);
    EXPECT_EQ(blue.count, 40 * 15);
    EXPECT_EQ(red.x2 - red.x1 + 1, 40);
    EXPECT_EQ(red.y2 - red.y1 + 1, 15);
    EXPECT_EQ(blue.x1, red.x1);
    EXPECT_EQ(blue.y1, red.y2 + 1);
    d.server().key("Escape");
    ASSERT_TRUE(wait_for_line(p, "cancelled")) << p.output();
    d.settle();
  }
  EXPECT_EQ(snapshot(tree.path()), before);
}

}  // namespace

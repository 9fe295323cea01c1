// movdialog's texts end to end: markup drawn (and shown as it is with
// --no-markup or when it is not well formed), --no-wrap widening the dialog,
// --ellipsize cutting its lines; each dialog then answered with Return.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "tests/support/screen_reference.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;
using namespace std::chrono_literals;

constexpr auto kStart = 15000ms;
constexpr auto kEnd = 10000ms;

// A shown message dialog: its size and picture.
struct Shown {
  Geometry size;
  std::optional<XwdImage> picture;
};

class MovDialogTextShown : public ::testing::Test {
 protected:
  // Shows an information dialog with these options, takes its picture
  // (saved as name), answers it with Return and checks the answer.
  Shown show(const std::vector<std::string>& args, const std::string& name) {
    ProcessOptions options;
    options.environment = server_.environment();
    options.folder = elsewhere_.path();
    std::vector<std::string> argv{"movdialog", "--info"};
    argv.insert(argv.end(), args.begin(), args.end());
    Process dialog(program_folder() + "/movdialog", argv, options);
    const auto window = server_.wait_for_window("Information", kStart);
    EXPECT_TRUE(window) << "no window; stderr: " << dialog.errors();
    if (!window) return {};
    EXPECT_TRUE(wait_idle(dialog)) << "the dialog never settles";
    Shown s;
    s.size = server_.geometry(*window).value_or(Geometry{});
    std::string why;
    s.picture = server_.screenshot(*window, &why);
    EXPECT_TRUE(s.picture) << why;
    if (s.picture) save(*s.picture, name);
    server_.tool({"xdotool", "mousemove", "--window", std::to_string(*window), "5", "5"});
    server_.key("Return");
    EXPECT_EQ(dialog.wait_exit(kEnd), 0) << dialog.errors();
    EXPECT_EQ(dialog.output(), "");
    return s;
  }

  static void save(const XwdImage& image, const std::string& name) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) rgb.insert(rgb.end(), {image.red(x, y), image.green(x, y), image.blue(x, y)});
    write_png(build_subfolder("screenshots") + "/movdialog-text-" + name + ".png", image.width, image.height, rgb);
  }

  // Pixels of a strong red, as <span foreground="red"> draws its letters.
  static int red_pixels(const Shown& s) {
    int n = 0;
    if (s.picture)
      for (int y = 0; y < s.picture->height; ++y)
        for (int x = 0; x < s.picture->width; ++x)
          n += s.picture->red(x, y) > 200 && s.picture->green(x, y) < 60 && s.picture->blue(x, y) < 60;
    return n;
  }

  XServer server_;
  TempFolder elsewhere_;
};

TEST_F(MovDialogTextShown, MarkupIsDrawnAndNoMarkupShowsTheTags) {
  const std::string text = "A <b>bold</b>, <span foreground=\"red\">red</span> &amp; <big>big</big> text";
  const Shown styled = show({"--text=" + text}, "markup");
  const Shown literal = show({"--text=" + text, "--no-markup"}, "no-markup");
  EXPECT_GT(red_pixels(styled), 10);
  EXPECT_EQ(red_pixels(literal), 0);
  // The tags and entity names are text now: the line is longer.
  EXPECT_GT(literal.size.width, styled.size.width + 100);
  // Markup that is not well formed shows the same way (a lone "&" here).
  const Shown bad = show({"--text=" + text + " & less"}, "bad-markup");
  EXPECT_EQ(red_pixels(bad), 0);
  EXPECT_GT(bad.size.width, styled.size.width + 100);
}

TEST_F(MovDialogTextShown, NoWrapWidensAndEllipsizeCuts) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  const Shown wrapped = show({"--text=" + words}, "wrapped");
  const Shown unwrapped = show({"--text=" + words, "--no-wrap"}, "no-wrap");
  const Shown cut = show({"--text=" + words, "--ellipsize"}, "ellipsize");
  const Shown one = show({"--text=word0"}, "one-line");
  const Shown narrow = show({"--text=" + words, "--ellipsize", "--width=300"}, "ellipsize-300");
  const Shown narrow_one = show({"--text=word0", "--width=300"}, "one-line-300");
  // One long line: as wide as the text, as high as a dialog of one line.
  EXPECT_GT(unwrapped.size.width, wrapped.size.width + 200);
  EXPECT_GT(wrapped.size.height, one.size.height);
  EXPECT_EQ(unwrapped.size.height, one.size.height);
  // Cut on one line at the width the text wraps at (the wrapped lines end
  // at a word, a little short of it), or at the dialog's --width.
  EXPECT_EQ(cut.size.height, one.size.height);
  EXPECT_LE(cut.size.width, wrapped.size.width + 40);
  EXPECT_GT(cut.size.width, wrapped.size.width - 40);
  EXPECT_EQ(narrow.size.height, one.size.height);
  EXPECT_EQ(narrow.size.width, narrow_one.size.width);
}

}  // namespace

// The test screen at every depth against a picture computed from its drawing
// rules, its texts against the same texts drawn by the text routine on the
// expected background, and the speed measurement against a controllable clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "program/vtest.h"
#include "tests/support/input.h"
#include "tests/support/screen_reference.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;

// Reads pixel by pixel through the surface's own accessor, so only pixel values enter the
// comparison, whatever the layout of its rows in memory.
Picture picture_of(const GuardedSurface& s, int depth, int w, int h) {
  Picture pic(depth, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.at(x, y) = s.pixel(x, y);
  return pic;
}

// Reports the first differing pixel and leaves both pictures in the build folder.
void expect_same_picture(const Picture& got, const Picture& want, const std::string& name) {
  // ADD_FAILURE does not end the test, so the checks and the drop_mode() after a mismatch still
  // run.
  if (const auto m = first_mismatch(got, want)) ADD_FAILURE() << name << ": " << describe_failure(name, *m, got, want);
}

struct ScreenCase {
  int depth, w, h;
  friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.w << "x" << c.h << "x" << c.depth; }
};

class TestScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(TestScreen, EveryPixelFollowsTheDrawingRules) {
  const ScreenCase c = GetParam();
  // With a font loaded the program would draw its labels, while expected_screen() is called here
  // without a text step and paints none.
  ASSERT_EQ(desktop::FONT[0].GLYPHDATASIZE, 0) << "no font: the picture has no text to leave out";
  GuardedSurface s(c.depth, c.w, c.h, 12);
  adopt(s);
  vtest::TESTWIDTH = c.w;
  vtest::TESTHEIGHT = c.h;
  vtest::DRAWTESTSCREEN();
  expect_same_picture(picture_of(s, c.depth, c.w, c.h), expected_screen(c.depth, c.w, c.h),
                      "testscreen-" + std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.depth));
  // Only two of the clip edges are sampled. For the 101x77 case they must be 1 and 75, one pixel
  // in from the outermost row and column.
  EXPECT_EQ(gravlin::MINX, 1) << "the drawing ends clipped inside the frame";
  EXPECT_EQ(gravlin::MAXY, c.h - 2);
  drop_mode();
}

// The 101x77 surface is the only one with an odd width and height. The depth belongs in the name
// because 640x480 occurs five times and gtest needs unique names.
INSTANTIATE_TEST_SUITE_P(Modes, TestScreen,
                         ::testing::Values(ScreenCase{8, 640, 480}, ScreenCase{15, 640, 480},
                                           ScreenCase{16, 640, 480}, ScreenCase{24, 640, 480},
                                           ScreenCase{32, 640, 480}, ScreenCase{16, 320, 240},
                                           ScreenCase{32, 101, 77}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) + "x" +
                                  std::to_string(info.param.depth);
                         });

// ------------------------------------------------------------------ texts

// Every presentation takes `ms` on the test clock.
class TimedPresentations {
 public:
  // The hook is a lambda without captures, so it reaches the clock and the step through statics.
  // Keep one object alive at a time: a second one would take over both, and the first destructor
  // to run would remove the hook.
  explicit TimedPresentations(uint32_t ms) {
    step_ = ms;
    clock_ = &clock;
    gravlin::PRESENTHOOK = [](int32_t, int32_t, int32_t, int32_t) { clock_->advance(step_); };
  }
  // The destructor body runs before the clock member is destroyed, so the hook is gone before
  // clock_ points at a dead clock.
  ~TimedPresentations() { gravlin::PRESENTHOOK = nullptr; }
  TestClock clock;

 private:
  static inline TestClock* clock_ = nullptr;
  static inline uint32_t step_ = 0;
};

// The expected texts drawn by the library's text routine onto a surface that
// holds the expected picture at that point, clipped inside the frame.
class TextPainting {
 public:
  TextPainting(int depth, int w, int h) : surface_(depth, w, h) {}

  // Loads the picture into the surface, draws the texts over it and reads the result back into the
  // same picture. Calls therefore build on each other: labels, then titles, then the speed figure.
  void operator()(const std::vector<ScreenText>& texts, Picture& pic) {
    adopt(surface_);
    for (int y = 0; y < pic.h; ++y)
      for (int x = 0; x < pic.w; ++x) {
        const uint32_t v = pic.at(x, y);
        // Copies just the leading bytes of the 32-bit value, two of four at 16 bits. They hold the
        // pixel because the low bytes come first on a little-endian machine.
        std::memcpy(surface_.at(x, y), &v, static_cast<size_t>(surface_.bytes_per_pixel()));
      }
    // The same clip that DRAWTESTSCREEN leaves behind: at 320x240 it runs from 1,1 to 318,238, so
    // a text is cut at the frame here as it is in the program.
    gravlin::SETCLIPWINDOW(1, 1, pic.w - 2, pic.h - 2);
    for (const ScreenText& t : texts) {
      desktop::ACTIVEFONT = t.font;
      desktop::XFPRINTCLIP(t.x, t.y, os::SHORTSTRING(t.text), gravlin::GETMAXCOLOR);
    }
    // The active font is global, so the next drawing would otherwise start with the font of the
    // last text.
    desktop::ACTIVEFONT = 0;
    pic = picture_of(surface_, pic.depth, pic.w, pic.h);
    drop_mode();
  }

 private:
  GuardedSurface surface_;
};

struct TextCase {
  int depth, w, h;            // the surface, rows without padding
  int typed_w, typed_h;       // what the user typed
  const char* mode_line;
  const char* framebuffer_line;
  friend void PrintTo(const TextCase& c, std::ostream* out) { *out << c.mode_line; }
};

class TestScreenTexts : public ::testing::TestWithParam<TextCase> {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp skips the test body, but TearDown still runs and puts the globals
    // back.
    ASSERT_TRUE(desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE)) << MOVRALA_FONT_FILE;
    // Installed for the whole test, so the program's screen and the expected texts are blended by
    // the same routine.
    desktop::COMPUTEALPHA_PROC = vtest::COMPUTEALPHA;
  }
  void TearDown() override {
    desktop::RELEASEFONTCACHE();
    desktop::COMPUTEALPHA_PROC = desktop::DEFAULTCOMPUTEALPHA;
    drop_mode();
  }

  // The program's whole screen after the measurement, 80 ms a presentation.
  Picture drawn(const TextCase& c) {
    GuardedSurface s(c.depth, c.w, c.h);
    adopt(s);
    vtest::TESTWIDTH = c.typed_w;
    vtest::TESTHEIGHT = c.typed_h;
    vtest::DRAWTESTSCREEN();
    // Set up after the screen is drawn, so that only presentations made from here on move the
    // clock.
    TimedPresentations timing(80);
    vtest::MEASURESPEED();
    Picture pic = picture_of(s, c.depth, c.w, c.h);
    drop_mode();
    return pic;
  }

  // The rules' picture with the given texts and speed figure drawn in.
  static Picture expected(const TextCase& c, const std::string& mode_line, int fps) {
    TextPainting paint(c.depth, c.w, c.h);
    // The texts are painted at the step where the program draws them, not at the end, because
    // blended edges depend on the pixels beneath them at that moment.
    Picture want = expected_screen(c.depth, c.w, c.h, [&](TextStep step, Picture& pic) {
      paint(step == TextStep::Labels ? label_texts() : title_texts(mode_line, c.framebuffer_line), pic);
    });
    // Comes last, since the program measures its speed only after the rest of the screen is drawn.
    paint({speed_text(fps)}, want);
    return want;
  }
};

TEST_P(TestScreenTexts, EachTextAreaHoldsExactlyItsText) {
  const TextCase c = GetParam();
  const Picture got = drawn(c);
  // 62 presentations reach 4960 ms, so a 63rd is needed and ends at 5040 ms; 63 / 5 is 12.6, which
  // rounds to 13.
  EXPECT_EQ(vtest::FPS, 13) << "63 presentations of 80 ms in five seconds";
  const std::string name = "testscreen-text-" + std::to_string(c.w) + "x" + std::to_string(c.h) + "x" +
                           std::to_string(c.depth);
  const Picture want = expected(c, c.mode_line, 13);
  expect_same_picture(got, want, name);
  // Without this the comparison above would also pass if the text routine drew nothing on either
  // side.
  EXPECT_NE(want.px, expected_screen(c.depth, c.w, c.h).px) << "the font drew text";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TestScreenTexts,
    ::testing::Values(TextCase{16, 640, 480, 640, 480, "Resolution: 640x480, 16bit", "Framebuffer: 600kB (hardware)"},
                      TextCase{8, 640, 480, 640, 480, "Resolution: 640x480, 8bit", "Framebuffer: 300kB (hardware)"},
                      TextCase{15, 640, 480, 640, 480, "Resolution: 640x480, 15bit", "Framebuffer: 600kB (hardware)"},
                      TextCase{24, 640, 480, 640, 480, "Resolution: 640x480, 24bit", "Framebuffer: 900kB (hardware)"},
                      // SDL may grant another size than the typed one; the line shows what was typed.
                      TextCase{32, 640, 480, 800, 600, "Resolution: 800x600, 32bit", "Framebuffer: 1200kB (hardware)"},
                      // Cut at the frame: most texts lie wholly outside, "Dithered" is cut through.
                      TextCase{16, 320, 240, 320, 240, "Resolution: 320x240, 16bit", "Framebuffer: 150kB (hardware)"}),
    [](const auto& info) {
      const TextCase& c = info.param;
      return std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.depth) + "Typed" +
             std::to_string(c.typed_w) + "x" + std::to_string(c.typed_h);
    });

// The comparison tells texts apart: a neighbouring figure or depth is a
// different picture.
TEST_F(TestScreenTexts, ANeighbouringFigureOrDepthIsAnotherPicture) {
  // The case is spelled out because GetParam() may not be called in a TEST_F.
  const TextCase c{16, 640, 480, 640, 480, "Resolution: 640x480, 16bit", "Framebuffer: 600kB (hardware)"};
  const Picture got = drawn(c);
  EXPECT_TRUE(first_mismatch(got, expected(c, c.mode_line, 12)));
  EXPECT_TRUE(first_mismatch(got, expected(c, "Resolution: 640x480, 15bit", 13)));
  // The same picture does match its true texts, so the two mismatches above come from the changed
  // texts alone.
  EXPECT_FALSE(first_mismatch(got, expected(c, c.mode_line, 13)));
}

TEST(SpeedMeasurement, CountsPresentationsForFiveSecondsAndRounds) {
  struct Case {
    uint32_t ms_per_frame;
    int32_t frames, fps;
  };
  // Static so that the hook, a lambda without captures, can use them.
  static TestClock* clock;
  static uint32_t step;
  TestClock test_clock;
  clock = &test_clock;
  GuardedSurface s(16, 64, 48);
  adopt(s);
  gravlin::PRESENTHOOK = [](int32_t, int32_t, int32_t, int32_t) { clock->advance(step); };
  // The count stops at the first frame that reaches 5000 ms: 61 frames of 81 ms make 4941 and the
  // 62nd 5022, and 62 / 5 = 12.4 gives 12. Running the cases in one loop also shows that each
  // measurement starts its count afresh.
  for (const Case c : {Case{80, 63, 13}, Case{81, 62, 12}, Case{5000, 1, 0}, Case{1, 5000, 1000}}) {
    step = c.ms_per_frame;
    vtest::MEASURESPEED();
    EXPECT_EQ(vtest::FRAMECOUNT, c.frames) << c.ms_per_frame << " ms a frame";
    EXPECT_EQ(vtest::FPS, c.fps) << c.ms_per_frame << " ms a frame";
    EXPECT_GE(vtest::NOWTIME - vtest::STARTTIME, 5000u);
  }
  // The hook must go before the test returns, as it advances a clock that lives on this stack
  // frame.
  gravlin::PRESENTHOOK = nullptr;
  drop_mode();
}

TEST(SpeedMeasurement, RoundsToTheNearestFramesPerSecond) {
  // Fifths never fall on a half, so no tie rule is needed: 302 / 5 = 60.4 gives 60 and 303 / 5 =
  // 60.6 gives 61.
  for (auto [frames, fps] : {std::pair{63, 13}, {62, 12}, {0, 0}, {2, 0}, {3, 1}, {300, 60}, {302, 60}, {303, 61}})
    EXPECT_EQ(vtest::FRAMESPERSECOND(frames), fps) << frames;
}

TEST(Blend, TheProgramsBlendRoundsDown) {
  uint8_t r, g, b;
  // Red and green trade ends between the two colours, yet both must come out as 127, a sum of 254
  // and not 255. Blue is 255 in both and must not lose a step.
  vtest::COMPUTEALPHA(0, 255, 255, 255, 0, 255, 127, r, g, b);
  EXPECT_EQ(r, 127);
  EXPECT_EQ(g, 127);
  EXPECT_EQ(b, 255);
}

}  // namespace

// Opening a mode: on SDL's dummy driver, and on adopted surfaces of every format.
#include <SDL.h>
#include <gtest/gtest.h>

#include "gravlin/gravlin.h"
#include "tests/support/presents.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;

// Opens modes in two ways, by adopting a surface the test owns and by letting SDL's dummy driver
// supply one, then compares the library's globals with what that surface implies. A DepthCase row
// holds the expected values for one depth, and the parameterised test runs once per row. The
// globals outlive a test, so a test that opens a mode closes it again, and the SDL-driven ones
// also null SURFACE. A PresentRecorder is created before the calls whose presents it has to
// collect.
struct DepthCase {
  friend void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.depth << " bits"; }
  int depth;
  uint8_t bits;
  uint8_t bytes;
  uint32_t maxcolor;
  bool dither_tables;
};

class AdoptedMode : public ::testing::TestWithParam<DepthCase> {};

TEST_P(AdoptedMode, SetsTheModeGlobalsAndClearsTheSurface) {
  const DepthCase c = GetParam();
  GuardedSurface s(c.depth, 32, 7, 4);  // sizes in whole words: every byte is cleared
  // Non-zero content has to be there before adopt, or the zero check below would pass without any
  // clearing.
  s.scribble(1);
  PresentRecorder shown;
  adopt(s);
  EXPECT_EQ(gravlin::BITSPERPIXEL, c.bits);
  EXPECT_EQ(gravlin::BYTESPERPIXEL, c.bytes);
  EXPECT_EQ(gravlin::GETMAXCOLOR, c.maxcolor);
  EXPECT_EQ(gravlin::GETMAXX, 31);
  EXPECT_EQ(gravlin::GETMAXY, 6);
  EXPECT_EQ(gravlin::XRESOLUTION, 32);
  EXPECT_EQ(gravlin::BYTESPERSCANLINE, s.pitch());
  // Six full rows plus the pixels of the last one: padding after the final pixel does not count.
  EXPECT_EQ(gravlin::VIRTUALSIZE, 6 * s.pitch() + c.bytes * 32);
  EXPECT_EQ(gravlin::RUNNINGVESAMODE, 1);
  EXPECT_EQ((gravlin::MINX | gravlin::MINY), 0);
  EXPECT_EQ(gravlin::MAXX, 31);
  EXPECT_EQ(gravlin::MAXY, 6);
  EXPECT_EQ(gravlin::CLIPSTACKPOS, 0);
  for (int y = 0; y < 7; ++y) {
    EXPECT_EQ(gravlin::VERTICAL_BUFFER[y], s.pixels() + y * s.pitch());
    for (int x = 0; x < 32; ++x) ASSERT_EQ(s.pixel(x, y), 0u) << x << "," << y;
  }
  EXPECT_TRUE(shown.shown().empty()) << "opening a mode presents nothing";
  EXPECT_EQ(gravlin::DITHERR != nullptr, c.dither_tables);
  EXPECT_EQ(gravlin::DITHERADDRG, gravlin::DITHERG);
  gravlin::EXITSCREENMODE();
  EXPECT_EQ(gravlin::RUNNINGVESAMODE, 0);
  EXPECT_EQ(gravlin::DITHERR, nullptr);
  gravlin::EXITSCREENMODE();  // a second call does nothing
}

// The largest colour is 2^bits - 1, so 15 bits gives 32767 although a pixel takes the same two
// bytes as at 16.
INSTANTIATE_TEST_SUITE_P(Depths, AdoptedMode,
                         ::testing::Values(DepthCase{8, 8, 1, 255, true}, DepthCase{15, 15, 2, 32767, true},
                                           DepthCase{16, 16, 2, 65535, true},
                                           DepthCase{24, 24, 3, 16777215, false},
                                           DepthCase{32, 32, 4, 4294967295u, false}),
                         [](const auto& info) { return std::to_string(info.param.depth); });

// The order matters: 16 bits builds tables, 32 bits must drop them, and 8 bits must build them
// anew from nothing.
TEST(AdoptedModeSwitch, ASecondModeReplacesTheDitherTablesWithoutLeaking) {
  GuardedSurface a(16, 8, 8), b(32, 8, 8), c(8, 8, 8);
  adopt(a);
  adopt(b);
  EXPECT_EQ(gravlin::DITHERR, nullptr) << "no stale tables after a switch to 32 bits";
  adopt(c);
  EXPECT_NE(gravlin::DITHERR, nullptr);
  drop_mode();
}

TEST(AdoptedModeRows, TallSurfacesGetAWholeRowTable) {
  GuardedSurface s(8, 4, 2160);
  adopt(s);
  EXPECT_EQ(gravlin::VERTICAL_BUFFER[2159], s.pixels() + 2159 * s.pitch());
  drop_mode();
}

TEST(AdoptedModeRefusal, BelowEightBitsIsRefused) {
  // Over memory of our own: some SDL libraries widen a surface they allocate
  // below 8 bits to 8 bits, but every one keeps the depth of given pixels.
  alignas(4) static uint8_t memory[8 * 4];
  for (const int bits : {1, 4}) {
    // Eight pixels of 4 bits fill 4 bytes, the pitch given here, so 32 bytes hold eight rows at
    // either depth. SDL draws on this memory in place and does not free it with the surface.
    SDL_Surface* low = SDL_CreateRGBSurfaceFrom(memory, 8, 8, bits, 4, 0, 0, 0, 0);
    ASSERT_NE(low, nullptr) << SDL_GetError();
    ASSERT_EQ(low->format->BitsPerPixel, bits);
    EXPECT_FALSE(gravlin::USESURFACE(low)) << bits << " bits";
    // The surface is freed on the next line, so a refusal must not leave SURFACE pointing at it.
    EXPECT_NE(gravlin::SURFACE, low);
    SDL_FreeSurface(low);
  }
}

// Rows are found at the pitch: one shorter than a row would let every row
// but the last overlap the next, and the last run past the pixel memory.
TEST(AdoptedModeRefusal, APitchThatCannotHoldARowIsRefused) {
  alignas(4) static uint8_t memory[64 * 8 * 4];
  struct Case {
    int bits, pitch;
  };
  for (const Case c : {Case{15, 64}, Case{16, 63}, Case{16, 32}, Case{24, 190}, Case{32, 252}, Case{8, 63}}) {
    SDL_Surface* narrow = SDL_CreateRGBSurfaceFrom(memory, 64, 8, c.bits, c.pitch, 0, 0, 0, 0);
    if (!narrow) continue;  // this SDL refuses to make one
    EXPECT_FALSE(gravlin::USESURFACE(narrow)) << c.bits << " bits, pitch " << c.pitch;
    EXPECT_NE(gravlin::SURFACE, narrow);
    SDL_FreeSurface(narrow);
  }
  // (The dummy driver's own 15-bit mode is such a surface, a byte a pixel,
  // but SDL overruns it itself while it clears it: not made here.)
}

TEST(ScreenMode, OpensTheDummyDriversModeAndPresents) {
  PresentRecorder shown;
  ASSERT_TRUE(gravlin::SETSCREENMODE("Movrala Test", 12345, -7, 64, 48, 0, 0, false));
  ASSERT_NE(gravlin::SURFACE, nullptr);
  EXPECT_EQ(gravlin::SURFACE, SDL_GetVideoSurface());
  EXPECT_EQ(gravlin::GETMAXX, 63);
  EXPECT_EQ(gravlin::GETMAXY, 47);
  EXPECT_GE(gravlin::BITSPERPIXEL, 8);
  gravlin::SHOWVIRTUAL();
  gravlin::SHOWVIRTUALPART(-5, 10, 20, 100);
  gravlin::SHOWVIRTUALPART(-5, -5, -1, 3);   // entirely left of the screen
  gravlin::SHOWVIRTUALPART(10, 10, 5, 20);   // inverted
  gravlin::SHOWVIRTUALPIXEL(3, 4);
  // Five calls leave three presents. The first part is cut to x 0..20 and y 10..47, giving 21 by
  // 38; the off-screen and inverted parts leave no entry.
  const std::vector<Presented> expected{{0, 0, 0, 0}, {0, 10, 21, 38}, {3, 4, 1, 1}};
  EXPECT_EQ(shown.shown(), expected);
  gravlin::EXITSCREENMODE();
  gravlin::SURFACE = nullptr;
}

TEST(ScreenMode, AReplacingModeThatFailsLeavesNoModeRunning) {
  // A running mode is needed first, so that the failing call has something to tear down.
  ASSERT_TRUE(gravlin::SETSCREENMODE("Movrala Test", 0, 0, 64, 48, 0, 0, false));
  ::testing::internal::CaptureStdout();  // the message box falls back to standard output here
  EXPECT_FALSE(gravlin::SETSCREENMODE("Movrala Test", 0, 0, -5, -5, 0, 0, true));
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("Error while creating primary surface."), std::string::npos);
  EXPECT_EQ(gravlin::RUNNINGVESAMODE, 0);
  EXPECT_EQ(gravlin::DITHERR, nullptr);
  gravlin::EXITSCREENMODE();  // nothing left to close
  gravlin::SURFACE = nullptr;
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE), 0) << "the failed call shut SDL down";
}

TEST(ScreenMode, BackEndRoutinesAnswerTheirFixedValues) {
  EXPECT_TRUE(gravlin::INITVESA());
  // Starts from a non-zero count so that the zero below can only come from DETECTMODES.
  gravlin::VIDEOMODES = 4;
  gravlin::DETECTMODES();
  EXPECT_EQ(gravlin::VIDEOMODES, 0);
  EXPECT_EQ(gravlin::GET_PM_STATE(), 0);
  EXPECT_EQ(gravlin::SET_PM_STATE(3), 0);
  EXPECT_EQ(gravlin::GET_CLOSEST_REFRESH_RATE(60, 1), 0u);
  gravlin::VERTICALRETRACE();
  EXPECT_EQ(gravlin::LFBPRESENT, 0);
}

}  // namespace

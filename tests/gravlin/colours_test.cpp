// Packed colours: exact single values, ordered dithering, and runs at every
// depth through the slots a mode binds.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "gravlin/gravlin.h"
#include "tests/support/surfaces.h"

namespace {

using namespace testsupport;

// Each case holds one depth's routine and calls it directly, not through the PACKRGB slot, so
// these tests need no surface or mode.
struct PackCase {
  gravlin::TPACKRGB pack;
  const char* name;
  uint8_t r, g, b;
  uint32_t packed;
};

// Channels are cut to their top bits, never rounded. At 16 bits, 127,127,127 gives 15, 31 and 15,
// so 0x7800 + 0x03E0 + 0x0F = 0x7BEF. At 8 bits, 31,31,63 lies just below the first step of each
// channel and packs to 0.
TEST(PackRgb, GivesTheExactPackedValues) {
  const PackCase cases[] = {
      {gravlin::PACKRGB16, "16", 127, 127, 127, 0x7BEF}, {gravlin::PACKRGB15, "15", 127, 127, 127, 0x3DEF},
      {gravlin::PACKRGB8, "8", 127, 127, 127, 0x6D},     {gravlin::PACKRGB16, "16", 191, 191, 191, 0xBDF7},
      {gravlin::PACKRGB16, "16", 255, 0, 0, 0xF800},     {gravlin::PACKRGB16, "16", 255, 255, 255, 65535},
      {gravlin::PACKRGB15, "15", 255, 255, 255, 32767},  {gravlin::PACKRGB15, "15", 0, 255, 0, 0x03E0},
      {gravlin::PACKRGB8, "8", 255, 255, 255, 255},      {gravlin::PACKRGB8, "8", 0, 0, 255, 3},
      {gravlin::PACKRGB8, "8", 31, 31, 63, 0},           {gravlin::PACKRGB24, "24", 0x12, 0x34, 0x56, 0x123456},
      {gravlin::PACKRGB32, "32", 255, 255, 255, 16777215}, {gravlin::PACKRGB32, "32", 1, 2, 3, 0x010203},
  };
  // The unary plus turns uint8_t into int, so a failure prints numbers rather than characters.
  for (const PackCase& c : cases)
    EXPECT_EQ(c.pack(c.r, c.g, c.b), c.packed) << "depth " << c.name << " (" << +c.r << "," << +c.g << "," << +c.b << ")";
}

// Here r, g and b are the expected results, and packed is the input.
struct UnpackCase {
  gravlin::TUNPACKRGB unpack;
  const char* name;
  uint32_t packed;
  uint8_t r, g, b;
};

// Kept bits return to the top of each byte and the lost low bits stay zero, so white at 16 bits
// comes back as 248,252,248. The 8-bit value 0x6D holds 3, 3 and 1, giving 3 x 32, 3 x 32 and 1 x
// 64. At 32 bits the top byte is ignored.
TEST(UnpackRgb, KeepsTheChannelBitsWithoutReplicatingThem) {
  const UnpackCase cases[] = {
      {gravlin::UNPACKRGB15, "15", 32767, 248, 248, 248},   {gravlin::UNPACKRGB16, "16", 65535, 248, 252, 248},
      {gravlin::UNPACKRGB8, "8", 255, 224, 224, 192},       {gravlin::UNPACKRGB16, "16", 0xF800, 248, 0, 0},
      {gravlin::UNPACKRGB16, "16", 0x7BEF, 120, 124, 120},  {gravlin::UNPACKRGB15, "15", 0x03E0, 0, 248, 0},
      {gravlin::UNPACKRGB8, "8", 0x6D, 96, 96, 64},         {gravlin::UNPACKRGB24, "24", 0x123456, 0x12, 0x34, 0x56},
      {gravlin::UNPACKRGB32, "32", 0xFF123456, 0x12, 0x34, 0x56},
  };
  for (const UnpackCase& c : cases) {
    // No case expects a 1, so a channel the routine fails to write shows up as a mismatch.
    uint8_t r = 1, g = 1, b = 1;
    c.unpack(c.packed, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{c.r, c.g, c.b}))
        << "depth " << c.name << " value " << c.packed;
  }
}

// ------------------------------------------------------------------ dithering

struct Channel {
  // The three fields must agree: mask >> shift equals top, the channel's highest level, as in
  // 0x07E0 >> 5 = 63.
  uint32_t mask;
  int shift;
  int top;
};
// GoogleTest finds PrintTo through the argument's type; without it a failing parameter would be
// printed as raw bytes.
struct DitherDepth {
  friend void PrintTo(const DitherDepth& d, std::ostream* out) { *out << d.depth << " bits"; }
  int depth;
  Channel red, green, blue;
};

// The surface serves only to bind the depth's slots. Dither positions come from DITHERX and
// DITHERY, so they may lie far outside its 4 x 4 pixels.
class Dithering : public ::testing::TestWithParam<DitherDepth> {
 protected:
  void SetUp() override { adopt(surface_); }
  void TearDown() override { drop_mode(); }
  GuardedSurface surface_{GetParam().depth, 4, 4};
};

// Overwrites the global dither position and leaves it changed, so a test that checks DITHERX or
// DITHERY must do so before calling this.
uint32_t dithered(uint8_t r, uint8_t g, uint8_t b, int x, int y) {
  gravlin::DITHERX = x;
  gravlin::DITHERY = y;
  return gravlin::PACKRGBDITHER(r, g, b);
}

// Every threshold appears once per 16 x 16 block, so the block's levels add
// up to exactly top x level: the table rule's remainder spread over r places.
TEST_P(Dithering, EveryLevelAveragesToTopTimesLevelOverABlock) {
  // Worked example: red at 16 bits, level 100, must sum to 31 x 100 = 3100 over 256 pixels, which
  // is 228 pixels at 12 and 28 at 13.
  const DitherDepth d = GetParam();
  const Channel channels[3] = {d.red, d.green, d.blue};
  for (int i = 0; i < 3; ++i) {
    const Channel ch = channels[i];
    for (int level = 0; level < 256; ++level) {
      uint8_t rgb[3] = {0, 0, 0};
      rgb[i] = static_cast<uint8_t>(level);
      int sum = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const uint32_t c = dithered(rgb[0], rgb[1], rgb[2], x, y);
          // Tested before the sum, because the sum masks the other channels away and would hide a
          // carry into them.
          ASSERT_EQ(c & ~ch.mask, 0u) << "one channel's level spills into another";
          sum += static_cast<int>((c & ch.mask) >> ch.shift);
        }
      ASSERT_EQ(sum, ch.top * level) << "shift " << ch.shift << " level " << level;
    }
  }
}

// Taking the low four bits differs from a C++ remainder below zero: x = 5 moved to -11 still gives
// 5, while -11 % 16 would give -11.
TEST_P(Dithering, RepeatsEverySixteenPixelsAndUsesTheLowFourBits) {
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    const auto r = static_cast<uint8_t>(rng()), g = static_cast<uint8_t>(rng()), b = static_cast<uint8_t>(rng());
    const int x = static_cast<int>(rng() % 16), y = static_cast<int>(rng() % 16);
    const uint32_t base = dithered(r, g, b, x, y);
    ASSERT_EQ(dithered(r, g, b, x + 16, y), base);
    ASSERT_EQ(dithered(r, g, b, x, y + 48), base);
    ASSERT_EQ(dithered(r, g, b, x - 16, y - 32), base) << "negative positions take their low four bits";
  }
}

// Level 0 leaves no remainder to spread, so no threshold may lift a black pixel.
TEST_P(Dithering, LevelZeroIsZeroEverywhere) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(dithered(0, 0, 0, x, y), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depths, Dithering,
                         ::testing::Values(DitherDepth{8, {0xE0, 5, 7}, {0x1C, 2, 7}, {0x03, 0, 3}},
                                           DitherDepth{15, {0x7C00, 10, 31}, {0x03E0, 5, 31}, {0x1F, 0, 31}},
                                           DitherDepth{16, {0xF800, 11, 31}, {0x07E0, 5, 63}, {0x1F, 0, 31}}),
                         [](const auto& info) { return std::to_string(info.param.depth); });

// at_top is the number of pixels in a 16 x 16 block that reach top; the remaining ones must be
// exactly one level lower.
struct TopLevelCase {
  int depth;
  uint8_t r, g;  // the channel under test at 255, the others 0
  uint32_t mask;
  int shift;
  int top, at_top;
};

// The counts follow from top x 255 divided by 256. For 31 that is 7905 = 30 x 256 + 225, so 225
// pixels show 31 and the other 31 pixels show 30. For 63 the remainder is 193, and for 7 it is
// 249.
TEST(DitheringTopLevel, Level255ReachesTheTopOnlyBelowItsThreshold) {
  const TopLevelCase cases[] = {
      {16, 255, 0, 0xF800, 11, 31, 225},
      {16, 0, 255, 0x07E0, 5, 63, 193},
      {8, 255, 0, 0xE0, 5, 7, 249},
  };
  for (const TopLevelCase& c : cases) {
    GuardedSurface s(c.depth, 4, 4);
    adopt(s);
    int at_top = 0, one_below = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int level = static_cast<int>((dithered(c.r, c.g, 0, x, y) & c.mask) >> c.shift);
        // A comparison adds 1 when true and 0 when false.
        at_top += level == c.top;
        one_below += level == c.top - 1;
      }
    EXPECT_EQ(at_top, c.at_top) << "depth " << c.depth << " shift " << c.shift;
    // Together the two counts cover all 256 pixels, so no third level can appear unnoticed.
    EXPECT_EQ(one_below, 256 - c.at_top) << "depth " << c.depth << " shift " << c.shift;
    // The mode is dropped while the surface still exists, since s is destroyed at the end of each
    // pass.
    drop_mode();
  }
}

// ----------------------------------------------------------------------- runs

struct RunDepth {
  // Depths 15 and 16 both store two bytes, so the byte count is given separately and not derived
  // from the depth.
  friend void PrintTo(const RunDepth& d, std::ostream* out) { *out << d.depth << " bits"; }
  int depth;
  int bytes;
};

class Runs : public ::testing::TestWithParam<RunDepth> {
 protected:
  void SetUp() override { adopt(surface_); }
  void TearDown() override { drop_mode(); }

  // Fills count elements of step bytes each. The same seed gives the same bytes, so a failure can
  // be repeated.
  static std::vector<uint8_t> components(int count, int step, uint32_t seed) {
    std::vector<uint8_t> v(static_cast<size_t>(count * step));
    std::mt19937 rng(seed);
    for (uint8_t& byte : v) byte = static_cast<uint8_t>(rng());
    return v;
  }
  // Reads pixel k into the low bytes of a zeroed word. This relies on a little-endian machine and
  // leaves the bytes above the pixel at 0.
  static uint32_t stored(const std::vector<uint8_t>& out, int k, int bytes) {
    uint32_t v = 0;
    std::memcpy(&v, out.data() + k * bytes, static_cast<size_t>(bytes));
    return v;
  }

  GuardedSurface surface_{GetParam().depth, 4, 4};
};

// 37 is 2 x 16 + 5, so a routine working in groups of 4, 8 or 16 pixels must also handle a
// leftover end.
constexpr int kCount = 37;
constexpr uint8_t kSentinel = 0xA5;

TEST_P(Runs, PackEachPixelAsTheSingleRoutineAndWriteNothingBeyond) {
  const int bytes = GetParam().bytes;
  // A step of 3 is tightly packed RGB; 4 and 7 leave bytes between elements that must be skipped.
  for (int step : {3, 4, 7}) {
    const std::vector<uint8_t> in = components(kCount, step, static_cast<uint32_t>(step));
    std::vector<uint8_t> out(static_cast<size_t>(kCount * bytes + 8), kSentinel);
    gravlin::PACKBUFRGB(in.data(), step, kCount, out.data());
    for (int k = 0; k < kCount; ++k) {
      const uint8_t* e = in.data() + k * step;
      // The single routine's result is cut to the bytes a run stores. Four bytes need their own
      // case because shifting a 32-bit value by 32 is undefined.
      ASSERT_EQ(stored(out, k, bytes), gravlin::PACKRGB(e[0], e[1], e[2]) & (bytes == 4 ? ~0u : (1u << 8 * bytes) - 1))
          << "pixel " << k << " step " << step;
    }
    for (size_t i = static_cast<size_t>(kCount * bytes); i < out.size(); ++i) ASSERT_EQ(out[i], kSentinel) << i;
  }
}

TEST_P(Runs, DitheredRunIsOneRowFromDitherXAndLeavesThePositionAlone) {
  const int bytes = GetParam().bytes;
  // Starts on and off a multiple of 16, runs shorter and longer than 16.
  for (int step : {3, 4})
    for (int count : {1, 15, 16, 17, 40, kCount})
      for (int x0 : {0, 5, -3, 1000}) {
        const std::vector<uint8_t> in = components(count, step, static_cast<uint32_t>(11 + count + step));
        std::vector<uint8_t> out(static_cast<size_t>(count * bytes + 8), kSentinel);
        gravlin::DITHERX = x0;
        // The row changes with the count, from 10 to 49, so a run that ignored DITHERY would not
        // match.
        gravlin::DITHERY = 9 + count;
        gravlin::PACKBUFRGBDITHER(in.data(), step, count, out.data());
        // These checks must come before the loop below, where dithered() sets both globals itself.
        EXPECT_EQ(gravlin::DITHERX, x0);
        EXPECT_EQ(gravlin::DITHERY, 9 + count);
        for (int k = 0; k < count; ++k) {
          const uint8_t* e = in.data() + k * step;
          const uint32_t one = dithered(e[0], e[1], e[2], x0 + k, 9 + count);
          ASSERT_EQ(stored(out, k, bytes), one & (bytes == 4 ? ~0u : (1u << 8 * bytes) - 1))
              << "pixel " << k << " of " << count << " from " << x0 << " step " << step;
        }
        for (size_t i = static_cast<size_t>(count * bytes); i < out.size(); ++i) ASSERT_EQ(out[i], kSentinel) << i;
      }
}

// Each packed pixel must unpack as UNPACKRGB does it. With elements of 5 bytes, the last two of
// each must still hold the sentinel.
TEST_P(Runs, UnpackIntoElementsAndLeaveTheirOtherBytes) {
  const int bytes = GetParam().bytes;
  const std::vector<uint8_t> packed = components(kCount, bytes, 5);
  const int step = 5;
  std::vector<uint8_t> out(static_cast<size_t>(kCount * step), kSentinel);
  gravlin::UNPACKBUFRGB(packed.data(), kCount, out.data(), step);
  for (int k = 0; k < kCount; ++k) {
    uint8_t r, g, b;
    gravlin::UNPACKRGB(stored(packed, k, bytes), r, g, b);
    const uint8_t* e = out.data() + k * step;
    ASSERT_EQ((std::array<int, 5>{e[0], e[1], e[2], e[3], e[4]}), (std::array<int, 5>{r, g, b, kSentinel, kSentinel}))
        << "element " << k;
  }
}

// A negative count must stop the run as 0 does; treated as unsigned, -1 would become a huge
// length.
TEST_P(Runs, NoCountConvertsNothing) {
  const std::vector<uint8_t> in = components(4, 4, 3);
  std::vector<uint8_t> out(16, kSentinel);
  for (int count : {0, -1, -100000}) {
    gravlin::PACKBUFRGB(in.data(), 4, count, out.data());
    gravlin::PACKBUFRGBDITHER(in.data(), 4, count, out.data());
    gravlin::UNPACKBUFRGB(in.data(), count, out.data(), 4);
  }
  EXPECT_EQ(out, std::vector<uint8_t>(16, kSentinel));
}

INSTANTIATE_TEST_SUITE_P(Depths, Runs,
                         ::testing::Values(RunDepth{8, 1}, RunDepth{15, 2}, RunDepth{16, 2}, RunDepth{24, 3},
                                           RunDepth{32, 4}),
                         [](const auto& info) { return std::to_string(info.param.depth); });

}  // namespace

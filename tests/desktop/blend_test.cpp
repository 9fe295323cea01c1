// The toolkit's default blend.
#include <gtest/gtest.h>

#include "desktop/desktop.h"

namespace {

// Blends single colours and checks the rounding, with red carrying each case.
TEST(Blend, RoundsDownAndStaysBetweenTheInputs) {
  struct Case {
    // The wanted values fit (back * (a + 1) + text * (255 - a)) / 256: 200 and 100 at 55 give
    // 31200 / 256, cut to 121.
    uint8_t back, text, a, want;
  };
  for (const Case c : {Case{0, 255, 127, 127}, Case{255, 0, 127, 127}, Case{10, 10, 0, 10}, Case{0, 255, 255, 0},
                       Case{0, 255, 0, 254}, Case{200, 100, 55, 121}}) {
    uint8_t r, g, b;
    desktop::COMPUTEALPHA_PROC(c.back, 0, 255, c.text, 0, 0, c.a, r, g, b);
    EXPECT_EQ(r, c.want) << int(c.back) << " " << int(c.text) << " " << int(c.a);
    EXPECT_EQ(g, 0);
    EXPECT_GE(b, 0);
  }
}

}  // namespace

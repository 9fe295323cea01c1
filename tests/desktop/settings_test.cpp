// The toolkit's start values.
#include <gtest/gtest.h>

#include <unistd.h>

#include "desktop/desktop.h"

namespace {

using namespace desktop;

TEST(Settings, LightenSaturatesBothWays) {
  EXPECT_EQ(LIGHTEN[100 * 512 + 256 + 200], 255);
  EXPECT_EQ(LIGHTEN[100 * 512 + 256 - 150], 0);
  EXPECT_EQ(LIGHTEN[100 * 512 + 256], 100);
  EXPECT_EQ(LIGHTEN[0 * 512 + 256 + 255], 255);
  EXPECT_EQ(LIGHTEN[255 * 512 + 256 - 255], 0);
  EXPECT_EQ(LIGHTEN[77 * 512], 0);  // the unused column d = -256
}

TEST(Settings, AllowedCharactersAreCodesOneTo255) {
  ASSERT_EQ(EDITALLOWEDCHARS.size(), 255);
  for (int32_t n = 1; n <= 255; ++n) EXPECT_EQ(EDITALLOWEDCHARS.byte(n - 1), n);
}

TEST(Settings, StartValues) {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(FILEPATH, here);
  EXPECT_TRUE(SHOWPARTAFTERREDRAW);
  EXPECT_EQ(APPFMVIEW, 1);
  EXPECT_EQ(RAMPG1, 79);
  EXPECT_EQ(RAMPB1, 90);
  EXPECT_EQ(RAMPB2, 161);
  EXPECT_EQ(HILIGHT, 60);
  EXPECT_EQ(WINMEDLIGHT2, 30);
  EXPECT_EQ(BUTLOLIGHT, 15);
  EXPECT_EQ(BUTSHADOW, 16);
  EXPECT_EQ(WINTITLECOLOR, 0xFFFFFFFFu);
  EXPECT_EQ(STATUSTEXT, "Ready.");
  EXPECT_EQ(DEFAULTSTATUSTEXT, "Ready.");
  EXPECT_EQ(ACTIVEWORKSPACE, 1);
  EXPECT_EQ(WORKSPACES, 9);
  EXPECT_EQ(DIALOGSTYLE, 1);
  EXPECT_TRUE(SHOWSHORTCUTS);
  EXPECT_EQ(MONTH[11], "dec");
  EXPECT_EQ(BITS[31], 0x80000000u);
  // Nothing display-dependent is set: every skin falls back to plain drawing.
  EXPECT_EQ(BACKX1 | BACKY1 | BACKX2 | BACKY2, 0);
  EXPECT_EQ(BUTTONSKIN, nullptr);
  EXPECT_EQ(WINTITLESKIN, nullptr);
  EXPECT_EQ(XPACKRGB, nullptr);
  for (const TWINRECORD& w : WIN) {
    EXPECT_FALSE(w.USED);
    EXPECT_TRUE(w.HELPPAGE.empty());
  }
}

// The help page strings are real strings from the start: assigning one (and
// copying a whole record) must work before any window was opened.
TEST(Settings, HelpPagesCanBeAssignedAtOnce) {
  WIN[7].HELPPAGE = std::string(100, 'h');
  TWINRECORD copy = WIN[7];
  EXPECT_EQ(copy.HELPPAGE.size(), 100u);
  WIN[7].HELPPAGE.clear();
  EXPECT_NE(WIN[7].HELPPAGE.data(), nullptr);
}

}  // namespace

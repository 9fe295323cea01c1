// Window-table set-up shared by the window manager's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "desktop/windows/windows.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "tests/support/surfaces.h"

namespace testsupport {

// Every slot free and the window manager's settings at values the tests
// expect (no frame extras, desktop area unset, switches at their start values).
inline void reset_windows() {
  using namespace desktop;
  for (TWINRECORD& w : WIN) w = TWINRECORD{};
  ACTIVEWINDOW = 0;
  LASTEMPTYWINDOW = 0;
  ACTIVEWORKSPACE = 1;
  CENTERDISTORTION = false;
  WINSIZELEFT = WINSIZETOP = WINSIZERIGHT = WINSIZEBOTTOM = 0;
  BACKX1 = BACKY1 = BACKX2 = BACKY2 = 0;
  DIALOGSTYLE = 1;
  SHOWPARTAFTERREDRAW = REDRAWHIGHER = REDRAWWINDOWS_SHOW = true;
  REDRAWCLIENTONLY = false;
  REDRAWHIGHERHANDLE = 0;
  WINDOWBITMAP = nullptr;
  WINDOWBITMAPHANDLE = 0;
  STOREWINDOWBITMAP = false;
  CFG_WINANIM = false;
  CFG_WINANIMTYPE = 0;
  BACKGROUNDPIC = nullptr;
  WINTITLESKIN = nullptr;
}

// An open window put straight into slot h.
inline void put_window(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t gravity,
                       uint32_t flags = 0) {
  desktop::TWINRECORD& w = desktop::WIN[h];
  w = desktop::TWINRECORD{};
  w.USED = true;
  w.X1 = x1, w.Y1 = y1, w.X2 = x2, w.Y2 = y2;
  w.GRAVITY = gravity;
  w.FLAGS = flags;
  w.WORKSPACE = desktop::ACTIVEWORKSPACE;
}

// GRAVITY of the given handles, in order.
inline std::vector<int> gravities(std::initializer_list<uint16_t> handles) {
  std::vector<int> g;
  for (uint16_t h : handles) g.push_back(desktop::WIN[h].GRAVITY);
  return g;
}

// A 16-bit screen of W x H pixels with the build's fonts, an empty window
// table, the whole screen as the desktop area, and every press so far taken as
// seen: the set-up of the dialog tests.
template <int Width, int Height>
class DesktopScreen : public ::testing::Test {
 public:
  static constexpr int W = Width, H = Height;
  DesktopScreen() : surface_(16, W, H) {}
  static void SetUpTestSuite() { desktop::CACHETRUETYPEFONT(MOVRALA_FONT_FILE); }
  static void TearDownTestSuite() { desktop::RELEASEFONTCACHE(); }
  void SetUp() override {
    adopt(surface_);
    reset_windows();
    desktop::BACKX1 = 0, desktop::BACKY1 = 0, desktop::BACKX2 = W - 1, desktop::BACKY2 = H - 1;
    for (int b = 0; b < 4; ++b) mouse::PRESSESSEEN[b] = os::MOUSEPRESSES[b];
  }

  GuardedSurface surface_;
};

}  // namespace testsupport

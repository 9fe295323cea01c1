// The demo program: a gallery of every look of the drawing kit on the desktop,
// in the default theme.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace demo {

inline constexpr const char* CAPTION = "Movrala Demo";
inline constexpr int32_t DEFAULTWIDTH = 1024, DEFAULTHEIGHT = 768;

struct TOPTIONS {
  int32_t WIDTH = DEFAULTWIDTH, HEIGHT = DEFAULTHEIGHT;
  std::string SCREENSHOT;  // BMP written once the gallery is drawn; empty = none
};

// Reads --size WxH and --screenshot FILE; false with the reason in `error`.
bool PARSEARGUMENTS(int argc, const char* const* argv, TOPTIONS& options, std::string& error);

struct TRECT {
  int32_t X1, Y1, X2, Y2;  // inclusive
};
// One group of the gallery, framed like a window with its title.
struct TCARD {
  const char* TITLE;
  int32_t X1, Y1, X2, Y2;
};
std::span<const TCARD> GALLERYCARDS();
// The card's inside in the current look (what a window's client area would be).
TRECT CARDCLIENT(const TCARD& card);

// Draws the whole gallery over the current drawing target (the theme must be
// applied and the fonts loaded). Everything stays inside the target.
void DRAWGALLERY();

int RUN(int argc, const char* const* argv);

}  // namespace demo

// The default look: one call after the display is open (and again after every
// mode change) sets every colour, geometry, ramp, hook and generated image of
// the toolkit for the current mode.
#pragma once

#include <cstdint>
#include <span>

#include "desktop/desktop.h"
#include "desktop/kit/kit.h"

namespace theme {

// PLAIN draws windows and buttons from bevels and ramps; SKINNED puts the
// generated window, button, edit box and scroll bar skins and the window
// texture into the toolkit's settings.
enum class TLOOK { PLAIN, SKINNED };

// Sets everything for the mode now open; images of an earlier call are freed
// first. Without a display mode (SETSCREENMODE or USESURFACE) it only frees.
void APPLY(TLOOK look = TLOOK::SKINNED);
// Switches the look without rebuilding anything; APPLY must have run.
void USELOOK(TLOOK look);
TLOOK CURRENTLOOK();
// Frees every generated image and clears every setting that pointed at one.
void RELEASE();

// ------------------------------------------------------------ the spacing

// What layouts keep between neighbouring widgets and along a window's edge.
inline constexpr int32_t SPACING = 6;
inline constexpr int32_t MARGIN = 8;

// ------------------------------------------------------------ the palette

struct TRGB {
  uint8_t R, G, B;
};

inline constexpr TRGB INK{16, 18, 24};           // text on every face (black at 8 bits, not olive)
inline constexpr TRGB WINDOWFACE{216, 219, 223};
inline constexpr TRGB BUTTONFACE{226, 229, 233};
inline constexpr TRGB PANELGREY{160, 160, 172};  // raised panels, field rings, disabled captions
inline constexpr TRGB FIELD{255, 255, 255};
inline constexpr TRGB ACCENT{44, 104, 148};      // focus, selection
inline constexpr TRGB ACCENTLIGHT{104, 160, 200};
inline constexpr TRGB DIMTITLE{112, 120, 130};
inline constexpr TRGB DIMTITLELIGHT{160, 167, 176};
inline constexpr TRGB MENUFACE{238, 240, 243};
inline constexpr TRGB MENUDISABLED{150, 155, 162};
inline constexpr TRGB BUBBLE{255, 250, 218};
inline constexpr TRGB DESKTOP{60, 84, 106};
inline constexpr TRGB TITLETEXT{255, 255, 255};
inline constexpr TRGB TRANSPARENT{255, 63, 255};  // the skipped colour of every transparent image

// The four colour ramps: active title, inactive title, and two for applications
// (a cool and a warm gradient).
struct TRAMPSPEC {
  TRGB FROM, TO;
};
inline constexpr TRAMPSPEC RAMPS[desktop::RAMPCOUNT] = {
    {ACCENT, ACCENTLIGHT}, {DIMTITLE, DIMTITLELIGHT}, {{36, 58, 78}, {120, 150, 176}}, {{150, 96, 44}, {236, 196, 120}}};

// ------------------------------------------------------ generated images

// Every image the theme made for the current mode, by the name of the setting
// it serves (textures that no setting holds in the plain look are listed too).
struct TIMAGEENTRY {
  const char* NAME;
  desktop::TIMAGE IMAGE;
  int32_t BYTES;  // whole block: header and rows
};
std::span<const TIMAGEENTRY> IMAGES();
desktop::TIMAGE IMAGE(const char* name);  // nil when there is none of that name

// The question icon is a 32-bit BMP icon with alpha (the dialog icon format);
// its size in bytes.
int32_t ASKICONBYTES();
// The other message icons, in the same format and registered by these names:
// ICON_INFO, ICON_WARNING, ICON_ERROR and ICON_PASSWORD (the question's is
// ICON_ASK). True for the names of these BMP icons.
bool ISBMPICON(const char* name);

// Blend of the theme: colour 2 over colour 1, a = transparency of colour 2.
void COMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                  uint8_t& g, uint8_t& b);
// Hue, saturation and value 0..255 to red, green, blue 0..255.
void HSVTORGB(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b);

}  // namespace theme

// The images the theme draws in code, and the geometry of the skinned look
// that the settings must agree with.
#pragma once

#include <cstdint>
#include <vector>

#include "theme/theme.h"

namespace theme::detail {

// Skinned window: a title skin TITLEH rows high, a top strip below it, and
// left, right and bottom skins; the title buttons sit at fixed places.
inline constexpr int32_t TITLEH = 22, TOPH = 2, SIDEW = 4, BOTTOMH = 4;
inline constexpr int32_t TITLEBUTTON = 16, TITLEBUTTONY = 3;
inline constexpr int32_t CLOSEX = -20, MAXX = -38, MINX = -56;  // from the right edge
inline constexpr int32_t SCROLLSIZE = 14;                        // scroll bar thickness the images fit
inline constexpr int32_t SHADOWDEPTH = 6, SHADOWTILE = 8;          // window shadow maps

// Builds every image for the current mode (the registry is emptied first);
// the question icon's bytes are left in `askbytes`.
void build_images(std::vector<TIMAGEENTRY>& registry, int32_t& askbytes);

}  // namespace theme::detail

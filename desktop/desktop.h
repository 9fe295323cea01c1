// The GUI toolkit: text and fonts now; the drawing kit, the window manager,
// the dialog engine and the standard dialogs stand on the same declarations.
#pragma once

#include <cstdint>

#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"

namespace desktop {

using os::SHORTSTRING;

// ------------------------------------------------------------- blend hook

// Blends colour 2 over colour 1; a is the transparency of colour 2 (255 = none
// of it). Text, icons and shading call it for partly covered pixels.
using TCOMPUTEALPHA = void (*)(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a,
                               uint8_t& r, uint8_t& g, uint8_t& b);
extern TCOMPUTEALPHA COMPUTEALPHA_PROC;  // installed by the application; starts at DEFAULTCOMPUTEALPHA
void DEFAULTCOMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a,
                         uint8_t& r, uint8_t& g, uint8_t& b);

}  // namespace desktop

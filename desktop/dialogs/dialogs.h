// The standard dialogs.
#pragma once

#include <cstdint>

#include "desktop/kit/kit.h"

namespace desktop {

// --------------------------------------------------- text viewer (viewer.cpp)

// A text block: a 32-bit length (the file's bytes + 4, this field
// included), then the file's bytes unchanged.
inline constexpr int32_t TEXTBLOCKHEADER = 4;
// Files beyond this many bytes are not loaded.
inline constexpr int32_t TEXTFILELIMIT = 16 * 1024 * 1024;
inline constexpr int32_t TEXTLINEHEIGHT = 15;
inline constexpr int32_t TEXTTABWIDTH = 8;     // columns between tab stops
inline constexpr char TEXTCONTROLMARK = '?';   // shown for other bytes below 32

// Reads the regular file name whole into a new block. False, with text nil,
// when it is not a regular file, cannot be read or is larger than
// TEXTFILELIMIT.
bool LOADTEXTFILE(const SHORTSTRING& name, void*& text);
void RELEASETEXTFILE(void*& text);
// Lines of a block as the viewer counts them (LF ends a line, a last line
// without LF counts), saturated at 65535; 0 for a nil or empty block.
uint16_t TEXTFILELINES(const void* text);
// Line n (from 0) as the viewer shows it: CR dropped, TABs expanded, other
// control bytes replaced by TEXTCONTROLMARK, cut after 255 characters.
SHORTSTRING TEXTFILELINE(const void* text, int32_t n);
// The box with its text scrolled by first pixel rows; first is limited to
// the text, last becomes the largest useful first. Clipped to the box.
void REDRAWTEXTFILE(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const void* text, int16_t& first,
                    int16_t& last);

}  // namespace desktop

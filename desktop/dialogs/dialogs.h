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

// -------------------------------------------------- query dialogs (query.cpp)

// Lines a QUERY or QUERY4 text shows at most; further lines are left out.
inline constexpr int32_t QUERYLINES = 16;

// Modal questions in a window titled "Message", centred on the desktop; each
// waits until a button is clicked or its key (Y, N, A, C) pressed and closes
// its window before it returns. A quit request ends a dialog with its last
// answer (No or Cancel), so the program can always be closed.
// Yes (true) / No; each ";" in text ends a line.
bool QUERY(const SHORTSTRING& text);
// Yes 1 / No 2 / Cancel 3; text is one line.
uint8_t QUERY2(const SHORTSTRING& text);
// Yes 1 / No 2 / No to all 3 / Cancel 4; text is one line.
uint8_t QUERY3(const SHORTSTRING& text);
// Buttons 1 to 3 with the callers' labels, chosen by click only. The part of
// a label after its first ";" is the button's bubble help; a first label
// beginning with "#" shows the rest on a disabled button.
uint8_t QUERY4(const SHORTSTRING& text, const SHORTSTRING& label1, const SHORTSTRING& label2,
               const SHORTSTRING& label3);

}  // namespace desktop

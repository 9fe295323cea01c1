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

namespace desktop {

// --------------------------------------------------- batch window (batch.cpp)
// A modal log window for a long operation. It has no loop of its own: the
// application's loop hands presses to RUNWINDOW. Only one exists at a time.

inline constexpr int32_t BATCHLINES = 512;           // lines the log holds; older ones are dropped
inline constexpr int32_t BATCHENTRYBYTES = 256;      // one short string: length byte and 255 characters
inline constexpr int32_t BATCHTEXTBYTES = BATCHLINES * BATCHENTRYBYTES;
inline constexpr int32_t BATCHLINEPITCH = 12;        // rows between log lines
inline constexpr int32_t BATCHVISIBLELINES = 12;     // lines the log area is laid out for
inline constexpr int32_t BATCHHEIGHT = 205;          // outer height of the window

extern uint16_t BATCH_HANDLE;   // 0 when no batch window is open
extern uint8_t* BATCH_TEXT;     // the log, entries 1..512 of BATCHENTRYBYTES; nil while closed
extern int32_t BATCH_TEXTS;     // lines in use; entry BATCH_TEXTS is the newest
extern int16_t BATCH_POS;       // scroll offset in pixels
extern int16_t BATCH_LAST;      // the offset that shows the newest line at the bottom
extern bool BATCH_FINISHED;     // the batch has ended; "OK" is enabled

// Opens the window (outer width width, centred), titled caption; a
// non-empty text is a status line under the log. A batch window still open
// is closed first.
void BATCH_INIT(int32_t width, const SHORTSTRING& caption, const SHORTSTRING& text);
// Appends a line and scrolls to it.
void BATCH_INSERT(const SHORTSTRING& line);
// Replaces the newest line (appends it while there is none); the scroll
// position stays.
void BATCH_UPDATE(const SHORTSTRING& line);
// Marks the batch finished: title "Finished...", "OK" enabled.
void BATCH_DONE();
// Closes the window and frees the log: "OK" and the close button.
void BATCH_DONE2();
// The log area's drawing routine.
void BATCH_CLIENTAREA(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// "OK"'s state: bold when finished, else disabled.
void BATCH_DONE_FLAG(uint16_t& flags);
// INSERT, UPDATE and DONE do nothing while no window is open (the user may
// have closed it); a quit request closes the window as its close button does.

// --------------------------------------------------- colour picker (colour.cpp)

inline constexpr int32_t COLORPICKERSIZE = 136;   // the square, bevel included
inline constexpr int32_t COLORFIELDSIZE = 128;    // the field of hues, inset 4
inline constexpr int32_t COLORPICKERGRIP = 30;    // pointer distance from the top-left corner

// The field of hues drawn next to the pointer, waiting for one left press:
// inside the field it stores the colour of the pixel under the pointer
// through CHOOSECOLOR_R, _G, _B; elsewhere, or on a quit request, nothing
// changes. Converts with HSV_TO_RGB_PROC, or DEFAULTHSVTORGB while that is
// nil; results are taken as 0..255.
void SYSTEM_COLORPICKER();
// The conversion used while no HSV_TO_RGB_PROC is installed: hue,
// saturation and value on a scale of 0..255 to red, green, blue 0..255.
void DEFAULTHSVTORGB(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b);

}  // namespace desktop

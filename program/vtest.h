// The video test program's own values and routines.
#pragma once

#include <cstdint>

#include "os/os.h"

namespace vtest {

using os::SHORTSTRING;

extern int32_t TESTWIDTH, TESTHEIGHT;              // typed by the user
extern int32_t DESKWIDTH, DESKHEIGHT, DESKDEPTH;   // GETRESOLUTION

// The program's blend: r1 + (r2 - r1) * (255 - a) / 256, rounded down.
void COMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                  uint8_t& g, uint8_t& b);

extern SHORTSTRING FBKIND;            // label after the frame-buffer size
extern uint32_t STARTTIME, NOWTIME;   // TIMER readings of the measurement
extern int32_t FRAMECOUNT;            // presentations counted
extern int32_t FPS;                   // presentations per second, rounded

// Draws the whole test screen; leaves the clip window inside the frame.
void DRAWTESTSCREEN();
// Presents the whole surface for five seconds, counts, and writes the result.
void MEASURESPEED();
// Presentations in five seconds to presentations per second, rounded.
int32_t FRAMESPERSECOND(int32_t frames);
// DRAWTESTSCREEN, then MEASURESPEED.
void TESTSCREEN();

// Fatal error: closes the mode, prints the message, ends with status 1.
[[noreturn]] void FAILED(const SHORTSTRING& message);

int RUN();

}  // namespace vtest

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

// Draws the test screen, measures the presentation speed and shows the result.
void TESTSCREEN();

// Fatal error: closes the mode, prints the message, ends with status 1.
[[noreturn]] void FAILED(const SHORTSTRING& message);

int RUN();

}  // namespace vtest

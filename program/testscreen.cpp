// The test screen and the presentation speed measurement.
#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "program/vtest.h"

namespace vtest {

void COMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a, uint8_t& r,
                  uint8_t& g, uint8_t& b) {
  desktop::DEFAULTCOMPUTEALPHA(r1, g1, b1, r2, g2, b2, a, r, g, b);
}

// The patterns come with the drawing library; until then the screen is shown cleared.
void TESTSCREEN() { gravlin::SHOWVIRTUAL(); }

}  // namespace vtest

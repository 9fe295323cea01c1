// The toolkit's module state: the blend hook and the module initialiser.
#include "desktop/desktop.h"

namespace desktop {

// background + (text - background) * (255 - a) / 256, rounded down: the result
// always lies between the two inputs.
void DEFAULTCOMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a,
                         uint8_t& r, uint8_t& g, uint8_t& b) {
  const int32_t t = 255 - a;
  auto mix = [t](int32_t c1, int32_t c2) {
    const int32_t d = (c2 - c1) * t;
    return static_cast<uint8_t>(c1 + (d >= 0 ? d / 256 : -((-d + 255) / 256)));
  };
  r = mix(r1, r2);
  g = mix(g1, g2);
  b = mix(b1, b2);
}

constinit TCOMPUTEALPHA COMPUTEALPHA_PROC = DEFAULTCOMPUTEALPHA;

}  // namespace desktop

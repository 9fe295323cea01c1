// Clip window and stack, pixels, runs and bars at every depth.
#include "gravlin/gravlin.h"

namespace gravlin {

int32_t MINX, MINY, MAXX, MAXY;
TCLIPRECT CLIPSTACK[CLIPSTACKCAPACITY];
int16_t CLIPSTACKPOS;

}  // namespace gravlin

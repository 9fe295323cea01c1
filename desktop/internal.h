// What the toolkit's own files share and applications do not see.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gravlin/gravlin.h"

namespace desktop::detail {

// SETCLIPWINDOW for a scope: the clip stack is back where it was on every exit.
struct ClipScope {
  ClipScope(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gravlin::SETCLIPWINDOW(x1, y1, x2, y2); }
  ~ClipScope() { gravlin::UNSETCLIPWINDOW(); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;
};

// The rectangle of the current drawing target (screen or off-screen buffer),
// for routines that draw with unclipped slots but must never leave it.
struct TargetRect {
  int32_t x1, y1, x2, y2;
};
inline TargetRect target_rect() { return {0, 0, gravlin::TARGETMAXX(), gravlin::TARGETMAXY()}; }

}  // namespace desktop::detail

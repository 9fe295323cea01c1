// What the toolkit's own files share and applications do not see.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "desktop/desktop.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"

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

// Cuts the rectangle to r; false when nothing of it is left.
inline bool clip_to(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const TargetRect& r) {
  x1 = std::max(x1, r.x1);
  y1 = std::max(y1, r.y1);
  x2 = std::min(x2, r.x2);
  y2 = std::min(y2, r.y2);
  return x1 <= x2 && y1 <= y2;
}

// Cuts to the drawing target only (for work the design does unclipped).
inline bool clip_to_target(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  return clip_to(x1, y1, x2, y2, target_rect());
}

// Cuts to the clip window and the drawing target both: a clip window set
// wider than the target still reaches no pixel outside it.
inline bool clip_to_window(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  return clip_to(x1, y1, x2, y2, {gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY}) &&
         clip_to_target(x1, y1, x2, y2);
}

// Address of pixel (x, y) of the current drawing target.
inline uint8_t* pixel_address(int32_t x, int32_t y) {
  return gravlin::VERTICAL_BUFFER[y] + static_cast<ptrdiff_t>(x) * gravlin::BYTESPERPIXEL;
}

// A light amount as the LIGHTEN table can take it.
inline int32_t clamp_amount(int32_t amount) { return std::clamp(amount, -255, 255); }

// The blend hook, or the default blend while none is installed.
inline TCOMPUTEALPHA blend_proc() { return COMPUTEALPHA_PROC ? COMPUTEALPHA_PROC : DEFAULTCOMPUTEALPHA; }

// One entry of a row buffer: red, green, blue at offsets 0, 1, 2, as the
// buffer packers and unpackers lay them out with a step of 4.
struct TRGBENTRY {
  uint8_t R, G, B, UNUSED;
};
// Entries a row buffer holds; longer runs are served in strips of this many.
inline constexpr int32_t ROWBUFFERENTRIES = 1602;

// ----------------------------------------------------------- modal loops

// Every modal loop of the toolkit (tracking, drags, menus, the line editor)
// has one shape: wait in the pump, leave as a cancel once the program is asked
// to quit, else run the loop's own pass (act on a new press or key, redraw
// what changed), which returns false when the loop is done. pump is
// PROCESSMESSAGES, or PROCESSMESSAGESNOWAIT for a loop that repeats by itself
// and paces itself. False when the loop ended as a cancel.
template <class Pass>
bool modal_loop(Pass&& pass, void (*pump)() = os::PROCESSMESSAGES) {
  for (;;) {
    if (os::APPQUIT) return false;
    pump();
    if (os::APPQUIT) return false;
    if (!pass()) return true;
  }
}

// The tracking form: while the left button is held, pump and pass. False
// when it ended as a cancel rather than by the release.
template <class Pass>
bool while_held(Pass&& pass) {
  if (os::APPQUIT) return false;
  if (!mouse::BUTTONHOLDING(1)) return true;
  return modal_loop([&] {
    pass();
    return mouse::BUTTONHOLDING(1);
  });
}

}  // namespace desktop::detail

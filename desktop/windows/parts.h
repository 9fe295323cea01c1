// What the window manager's own files share about redrawing parts of a
// window: where a window shows, and redrawing it everywhere but where it
// already shows what it would draw.
#pragma once

#include <cstdint>
#include <vector>

namespace desktop::detail {

// A rectangle of the screen, inclusive.
struct TAREA {
  int32_t x1, y1, x2, y2;
  bool operator==(const TAREA&) const = default;
};

// The parts of window h that show now; empty when nothing does.
std::vector<TAREA> shown_parts(uint16_t h);

// True when window h's look depends on nothing but its record (no objects,
// no title procedure), being active changes no more than its title strip
// (the plain look, not collapsed) and no redraw is running: then a redraw
// may leave out parts known to be up to date.
bool may_redraw_in_parts(uint16_t h);

// Redraws window h, unpresented, everywhere it shows but in the parts given;
// gives the parts drawn.
std::vector<TAREA> redraw_window_except(uint16_t h, const std::vector<TAREA>& parts);

}  // namespace desktop::detail

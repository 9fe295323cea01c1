// Object drawing: a window's frame, background and object list.
#include "desktop/engine/engine.h"

namespace desktop {

void REDRAWWINDOWHANDLE(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (h < 1 || h > MAXWINDOWS) return;
  TWINRECORD& w = WIN[h];
  if (!w.USED || w.HIDDEN || w.MINIMIZED) return;
  if (w.FLAGS & WF_NOFRAME) {
    if (WINTEXTURE != nullptr)
      TEXTUREAREA(x1, y1, x2, y2, WINTEXTURE);
    else
      gravlin::DRAWBAR(x1, y1, x2, y2, DESKCOLOR);
    return;
  }
  const SHORTSTRING title = w.TITLEPROC != nullptr ? w.TITLEPROC(h) : w.TITLE;
  const uint32_t flags = w.COLLAPSED ? (w.FLAGS | WF_COLLAPSEDTITLE) : w.FLAGS;
  const bool active = (w.FLAGS & WF_PANEL) != 0;
  DRAWWINDOWTITLE(x1, y1, x2, y2, title, active, flags, h, w.WINICON);
}

}  // namespace desktop

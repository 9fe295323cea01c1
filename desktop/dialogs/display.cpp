// The standard dialogs as a program's only window (DIALOGSFILLDISPLAY).
#include "desktop/dialogs/dialogs.h"
#include "desktop/internal.h"
#include "desktop/windows/windows.h"

namespace desktop {

constinit bool DIALOGSFILLDISPLAY;

namespace detail {

uint16_t OPENDIALOGWINDOW(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const SHORTSTRING& title, uint32_t flags) {
  if (!DIALOGSFILLDISPLAY) return OPENWINDOW(x1, y1, x2, y2, title, flags);
  return OPENWINDOW(0, 0, gravlin::GETMAXX, gravlin::GETMAXY, title, WF_NOFRAME | WF_FIXED | (flags & WF_MODAL));
}

}  // namespace detail

}  // namespace desktop

// The pop-up pickers as the run loop reaches them from colour selector and
// combo box objects. They are entries that keep their callers sound until
// the pickers themselves are built: each says what it does now.
#include "desktop/windows/windows.h"

namespace desktop {

// Now: opens no picker; the colour stays as it was, as when nothing is chosen.
void CHOOSECOLOR(int32_t, int32_t, const void*, int32_t, int16_t&, int16_t&, int16_t&, uint16_t) {}

// Now: opens no picker; the active item stays as it was, as when nothing is chosen.
void DRAWCOMBOBOX(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int16_t&, int16_t&,
                  void (*)(int32_t, int32_t, int32_t, int32_t, int32_t), uint16_t) {}

}  // namespace desktop

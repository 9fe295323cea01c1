// The window manager: the window table, placement and the desktop redraw.
#pragma once

#include "desktop/kit/kit.h"

namespace desktop {

}  // namespace desktop

// The dialog engine: window object lists, object drawing, the run loop,
// menus and the line editor.
#pragma once

#include "desktop/kit/kit.h"

namespace desktop {

}  // namespace desktop

// The standard dialogs.
#pragma once

#include "desktop/kit/kit.h"

namespace desktop {

}  // namespace desktop

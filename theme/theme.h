// The default look: one call after the display is open sets every colour,
// geometry, ramp and generated skin of the toolkit.
#pragma once

namespace theme {

}  // namespace theme

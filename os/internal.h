// What the platform layer's own files share.
#pragma once

#include <string>

namespace os::detail {

// The current folder when the module initialiser ran. A relative program
// folder (a program started as ./vtest) is taken against it, never against
// whatever folder is current later.
// (A function, not a global: the initialiser runs before other globals are constructed.)
std::string& STARTFOLDER();

// The program's folder as an absolute path; empty when it is not known.
std::string program_folder();

}  // namespace os::detail

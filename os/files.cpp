// Files and folders: the directory search, existence and deletion, folder
// creation, and the packed date-time form.
#include <sys/stat.h>
#include <unistd.h>

#include "os/os.h"

namespace os {

// Answered from the file's status and access rights, never by opening it, so
// a named pipe or a device cannot block the caller.
bool FILEEXISTS(const SHORTSTRING& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return access(path.c_str(), R_OK) == 0;
}

}  // namespace os

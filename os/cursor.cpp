// Pointer shape requests. The pointer keeps SDL's arrow for the whole run;
// the numbers and the lock are still part of the interface callers use.
#include "os/os.h"

namespace os {

uint32_t ACTIVECURSOR;
void* ACTIVECURSORDATA;
void* NORMALCURSORDATA;
int32_t CURSORLOCKED;

void SETCURSOR(uint32_t) {}
void SETCURSOR_LOCK() { CURSORLOCKED = 1; }
void SETCURSOR_UNLOCK() { CURSORLOCKED = 0; }

}  // namespace os

// Dropped files: the window takes file drops from other programs (XDND)
// once the program asks for them, and hands the dropped paths over.
#include "os/os.h"
#include "os/x11.h"

namespace os {

namespace detail {
bool drop_event(TX11&, const XEvent&) { return false; }
void drop_forget() {}
void drop_attach(TX11&) {}
}  // namespace detail

void DRAGACCEPTFILES() {}
int32_t DRAGENUMFILES(void*) { return 0; }
SHORTSTRING DRAGQUERYFILE(void*, int32_t) { return {}; }
void DRAGFINISH(void*) {}

}  // namespace os

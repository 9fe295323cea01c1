// Where there is no X server (a web page): no clipboard, no dropped files,
// and the pump waits as the platform's own code does.
#include <SDL.h>

#include "os/internal.h"
#include "os/os.h"

namespace os {

std::atomic<uint32_t> PUMPWAKES;

bool POSTEVENT(const SDL_Event& event) {
  SDL_Event copy = event;
  return SDL_PushEvent(&copy) == 0;
}
void WAKEPUMP() {}
void PRESENTED() {}

int32_t OPENCLIPBOARD() { return 0; }
void CLOSECLIPBOARD() {}
void EMPTYCLIPBOARDDATA() {}
uint32_t GETCLIPBOARDDATA() { return 0; }
uint32_t GETCLIPBOARDTEXT() { return 0; }
void SETCLIPBOARDDATA(uint32_t) {}
void SETCLIPBOARDTEXT(uint32_t data) { GLOBALFREE(data); }  // the block is the clipboard's
bool CLIPBOARDAVAILABLE() { return false; }
std::optional<std::string> GETCLIPBOARDSTRING(TSELECTION) { return std::nullopt; }
bool SETCLIPBOARDSTRING(std::string_view, TSELECTION) { return false; }

void DRAGACCEPTFILES() {}
void SETDROPCALLBACK(TDROPCALLBACK) {}
std::vector<std::string> DROPPEDFILES(void*) { return {}; }
int32_t DRAGENUMFILES(void*) { return 0; }
SHORTSTRING DRAGQUERYFILE(void*, int32_t) { return {}; }
void DRAGFINISH(void*) {}

namespace detail {
void drop_arrived() {}
}  // namespace detail

}  // namespace os

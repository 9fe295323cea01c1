// The platform layer in a web page (Emscripten builds only): the screen is an
// off-screen surface of the page's chosen depth, converted onto the canvas
// whenever a part of it is presented; the pump waits by handing control to
// the browser.
#pragma once

#ifdef __EMSCRIPTEN__

#include <SDL.h>

#include <cstdint>

namespace os::web {

// Sizes the page's canvas to width x height and returns the surface the
// program draws into, at the depth the page asked for (32 unless it asked
// for 8, 15, 16 or 24). A second call replaces the first surface. Nil when
// memory runs out.
SDL_Surface* OPENCANVAS(int32_t width, int32_t height, uint32_t flags);

// The pump's side: true when a translated event is waiting (nothing waits).
bool EVENTPENDING();
// The next event, translated to what SDL 1.2 delivers natively. Yields to
// the browser while none is there, running due timers meanwhile.
bool WAITEVENT(SDL_Event& event);
// Timers the pump's wait runs: Emscripten's own fire only once.
void* ADDTIMER(uint32_t interval, uint32_t (*callback)(uint32_t, void*), void* param);
void REMOVETIMER(void* id);

}  // namespace os::web

#endif

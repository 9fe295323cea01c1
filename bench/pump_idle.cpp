// An idle program for bench/pump-latency: opens a window and pumps events
// until it is closed; without SDL's timer part (no heartbeat) unless started
// with --heartbeat.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "os/os.h"

int main(int argc, char** argv) {
  const bool heartbeat = argc > 1 && std::strcmp(argv[1], "--heartbeat") == 0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE | (heartbeat ? SDL_INIT_TIMER : 0)) != 0 || !SDL_SetVideoMode(200, 100, 32, 0)) {
    std::fprintf(stderr, "pump_idle: %s\n", SDL_GetError());
    return 1;
  }
  SDL_WM_SetCaption("pump idle", nullptr);
  while (!os::APPQUIT) os::PROCESSMESSAGES();
  SDL_Quit();
  return 0;
}

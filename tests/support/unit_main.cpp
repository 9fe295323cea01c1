// Entry point of the unit test programs: SDL runs on its dummy video driver,
// so tests draw into surfaces in memory and no display is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::testing::InitGoogleTest(&argc, argv);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return 2;
  }
  const int result = RUN_ALL_TESTS();
  SDL_Quit();
  return result;
}

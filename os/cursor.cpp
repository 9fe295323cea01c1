// Pointer shape requests. By default the pointer keeps SDL's arrow for the
// whole run and the numbers only pass through. With CURSORSHAPES set, the
// shapes the system asks for are shown, made from the pictures below.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "os/os.h"

namespace os {

uint32_t ACTIVECURSOR;
void* ACTIVECURSORDATA;
void* NORMALCURSORDATA;
int32_t CURSORLOCKED;
int32_t CURSORSHAPES;

namespace {

inline constexpr int SIDE = 16;  // every picture is SIDE x SIDE, hot spot at its centre pixel
inline constexpr int HOT = 7;
using Picture = std::array<const char*, SIDE>;  // 'X' black, '.' white, ' ' see-through

constexpr Picture IBEAM{
    "    ... ...     ", "    .XX.XX.     ", "     ..X..      ", "      .X.       ",
    "      .X.       ", "      .X.       ", "      .X.       ", "      .X.       ",
    "      .X.       ", "      .X.       ", "      .X.       ", "      .X.       ",
    "      .X.       ", "     ..X..      ", "    .XX.XX.     ", "    ... ...     ",
};
constexpr Picture BUSY{
    "  XXXXXXXXXXX   ", "  X.........X   ", "   X.......X    ", "   X.XXXXX.X    ",
    "    X.XXX.X     ", "     X.X.X      ", "      X.X       ", "       X        ",
    "      X.X       ", "     X...X      ", "    X..X..X     ", "   X..XXX..X    ",
    "   X.XXXXX.X    ", "  X.........X   ", "  XXXXXXXXXXX   ", "                ",
};
constexpr Picture SIZEWE{
    "                ", "                ", "                ", "                ",
    "    .     .     ", "   .X.   .X.    ", "  .XX.....XX.   ", " .XXXXXXXXXXX.  ",
    "  .XX.....XX.   ", "   .X.   .X.    ", "    .     .     ", "                ",
    "                ", "                ", "                ", "                ",
};
constexpr Picture SIZENWSE{
    "XXXXX.          ", "XXXX.           ", "XXX.            ", "XX.X.           ",
    "X. .X.          ", ".   .X.         ", "     .X.        ", "      .X.       ",
    "       .X.      ", "        .X.   . ", "         .X. .X ", "          .X.XX ",
    "           .XXX ", "          .XXXX ", "         .XXXXX ", "                ",
};
constexpr Picture CROSS{
    "      .X.       ", "      .X.       ", "      .X.       ", "      .X.       ",
    "      .X.       ", "      .X.       ", ".......X....... ", "XXXXXXXXXXXXXXX ",
    ".......X....... ", "      .X.       ", "      .X.       ", "      .X.       ",
    "      .X.       ", "      .X.       ", "      .X.       ", "                ",
};

// A picture as a grid that can be turned about the hot spot.
using Grid = std::array<std::array<char, SIDE>, SIDE>;

Grid grid_of(const Picture& p) {
  Grid g{};
  for (int r = 0; r < SIDE; ++r)
    for (int c = 0; c < SIDE; ++c) g[r][c] = p[r][c];
  return g;
}
Grid transposed(const Grid& g) {
  Grid t{};
  for (int r = 0; r < SIDE; ++r)
    for (int c = 0; c < SIDE; ++c) t[r][c] = g[c][r];
  return t;
}
// Mirrored left to right about the hot spot's column; the last column stays empty.
Grid mirrored(const Grid& g) {
  Grid m{};
  for (int r = 0; r < SIDE; ++r) {
    m[r].fill(' ');
    for (int c = 0; c <= 2 * HOT; ++c) m[r][c] = g[r][2 * HOT - c];
  }
  return m;
}

// The shapes this layer can show; every other number shows the normal one.
bool picture_for(uint32_t shape, Grid& g) {
  switch (shape) {
    case 2: g = grid_of(IBEAM); return true;
    case 3: g = grid_of(BUSY); return true;
    case 9: g = grid_of(SIZEWE); return true;
    case 10: g = transposed(grid_of(SIZEWE)); return true;
    case 11: g = mirrored(grid_of(SIZENWSE)); return true;
    case 12: g = grid_of(SIZENWSE); return true;
    case 21: g = grid_of(CROSS); return true;
    default: return false;
  }
}

SDL_Cursor* make_cursor(const Grid& g) {
  std::array<Uint8, SIDE * SIDE / 8> data{}, mask{};
  for (int r = 0; r < SIDE; ++r)
    for (int c = 0; c < SIDE; ++c) {
      const int byte = (r * SIDE + c) / 8;
      const Uint8 bit = static_cast<Uint8>(0x80 >> (c % 8));
      if (g[r][c] == 'X') data[byte] |= bit;
      if (g[r][c] != ' ') mask[byte] |= bit;
    }
  return SDL_CreateCursor(data.data(), mask.data(), SIDE, SIDE, HOT, HOT);
}

// The cursor this layer made and installed; nil while SDL's own is shown.
SDL_Cursor* ours() {
  auto* active = static_cast<SDL_Cursor*>(ACTIVECURSORDATA);
  return active != NORMALCURSORDATA ? active : nullptr;
}

#ifdef __EMSCRIPTEN__
// In a web page the browser draws the pointer: no pixel of the screen changes.
class PixelsKept {
 public:
  explicit PixelsKept(const SDL_Cursor*) {}
};
#else
// SDL draws the pointer into the screen's pixels itself where the video
// driver has no pointer of its own, and takes it out by writing back what
// it saved on its last drawing. Both would overwrite the picture drawn
// since, so the pixels where the shown pointer lies and around the pointer
// (where the next one goes) are kept across a change.
class PixelsKept {
 public:
  explicit PixelsKept(const SDL_Cursor* shown) : s_(SDL_GetVideoSurface()) {
    if (s_ == nullptr || s_->pixels == nullptr) return;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    x1_ = mx - REACH, y1_ = my - REACH, x2_ = mx + REACH, y2_ = my + REACH;
    if (shown != nullptr) {
      x1_ = std::min<int>(x1_, shown->area.x), y1_ = std::min<int>(y1_, shown->area.y);
      x2_ = std::max<int>(x2_, shown->area.x + shown->area.w), y2_ = std::max<int>(y2_, shown->area.y + shown->area.h);
    }
    x1_ = std::max(x1_, 0), y1_ = std::max(y1_, 0);
    x2_ = std::min(x2_, s_->w), y2_ = std::min(y2_, s_->h);
    for (int y = y1_; y < y2_; ++y) {
      const Uint8* row = row_at(y);
      kept_.insert(kept_.end(), row, row + width());
    }
  }
  ~PixelsKept() {
    const Uint8* from = kept_.data();
    for (int y = y1_; y < y2_; ++y, from += width()) std::memcpy(row_at(y), from, width());
  }
  PixelsKept(const PixelsKept&) = delete;
  PixelsKept& operator=(const PixelsKept&) = delete;

 private:
  static constexpr int REACH = 32;  // no pointer picture reaches further from its hot spot
  size_t width() const { return x2_ > x1_ ? static_cast<size_t>(x2_ - x1_) * s_->format->BytesPerPixel : 0; }
  Uint8* row_at(int y) const {
    return static_cast<Uint8*>(s_->pixels) + static_cast<ptrdiff_t>(y) * s_->pitch + x1_ * s_->format->BytesPerPixel;
  }
  SDL_Surface* s_;
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  std::vector<Uint8> kept_;
};
#endif

// Back to SDL's own arrow: freeing the cursor shown makes SDL put its
// default back. SDL's default is never set or freed here, so nothing is
// kept that a new video session could take away.
void show_normal(uint32_t shape) {
  if (SDL_Cursor* mine = ours()) {
    SDL_Cursor* arrow = nullptr;
    {
      const PixelsKept kept(mine);
      SDL_FreeCursor(mine);
      arrow = SDL_GetCursor();
    }
    ACTIVECURSORDATA = NORMALCURSORDATA = arrow;
  }
  ACTIVECURSOR = shape;
}

// Nothing of a video session that has ended is kept: SDL freed the cursor
// that was shown when it stopped.
void forget_session() {
  ACTIVECURSORDATA = NORMALCURSORDATA = nullptr;
  ACTIVECURSOR = 0;
}

// A new session shows its own default arrow, not the cursor set last.
void follow_video_session() {
  if (ACTIVECURSORDATA != nullptr && SDL_GetCursor() != ACTIVECURSORDATA) forget_session();
}

bool video_up() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetVideoSurface() != nullptr; }

}  // namespace

void SETCURSOR(uint32_t shape) {
  if (!CURSORSHAPES && ACTIVECURSORDATA == nullptr) return;  // the default: the number only passes through
  if (!video_up()) return forget_session();  // nothing to show it on
  follow_video_session();
  if (!CURSORSHAPES) {
    // Switched off after use: SDL's arrow comes back and the numbers stop
    // being reported.
    show_normal(0);
    return forget_session();
  }
  if (CURSORLOCKED) return;

  Grid picture{};
  if (!picture_for(shape, picture)) shape = 1;
  if (shape == ACTIVECURSOR && ACTIVECURSORDATA != nullptr) return;
  if (shape == 1) {
    show_normal(1);
    ACTIVECURSORDATA = NORMALCURSORDATA = SDL_GetCursor();
    return;
  }

  SDL_Cursor* made = make_cursor(picture);
  if (made == nullptr) return show_normal(1);
  SDL_Cursor* mine = ours();
  if (NORMALCURSORDATA == nullptr) NORMALCURSORDATA = SDL_GetCursor();
  {
    const PixelsKept kept(SDL_GetCursor());
    SDL_SetCursor(made);
  }
  if (mine != nullptr) SDL_FreeCursor(mine);  // no longer shown: SDL leaves the screen alone
  ACTIVECURSORDATA = made;
  ACTIVECURSOR = shape;
}

void SETCURSOR_LOCK() { CURSORLOCKED = 1; }
void SETCURSOR_UNLOCK() { CURSORLOCKED = 0; }

}  // namespace os

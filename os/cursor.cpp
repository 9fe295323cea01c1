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

SDL_Cursor* ours() {
  auto* active = static_cast<SDL_Cursor*>(ACTIVECURSORDATA);
  return active != NORMALCURSORDATA ? active : nullptr;
}

// A cursor of a video session that has ended: its window-system part went
// with the session, so only the memory is given back.
void drop_stale(SDL_Cursor* c) {
  c->wm_cursor = nullptr;
  SDL_FreeCursor(c);
}

// SDL draws the pointer into the screen's pixels itself where the video
// driver has no pointer of its own, and takes it out by writing back what
// it saved on its last drawing. Both would overwrite the picture drawn
// since, so the pixels of both places are kept across the change.
class PixelsKept {
 public:
  PixelsKept(SDL_Surface* s, const SDL_Rect& a, const SDL_Rect& b) : s_(s) {
    x1_ = std::max(0, std::min<int>(a.x, b.x));
    y1_ = std::max(0, std::min<int>(a.y, b.y));
    x2_ = std::min<int>(s->w, std::max(a.x + a.w, b.x + b.w));
    y2_ = std::min<int>(s->h, std::max(a.y + a.h, b.y + b.h));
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
  size_t width() const { return x2_ > x1_ ? static_cast<size_t>(x2_ - x1_) * s_->format->BytesPerPixel : 0; }
  Uint8* row_at(int y) const {
    return static_cast<Uint8*>(s_->pixels) + static_cast<ptrdiff_t>(y) * s_->pitch + x1_ * s_->format->BytesPerPixel;
  }
  SDL_Surface* s_;
  int x1_, y1_, x2_, y2_;
  std::vector<Uint8> kept_;
};

SDL_Rect area_at_pointer(const SDL_Cursor* c) {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return {static_cast<Sint16>(x - c->hot_x), static_cast<Sint16>(y - c->hot_y), c->area.w, c->area.h};
}

void install(SDL_Cursor* c) {
  SDL_Surface* screen = SDL_GetVideoSurface();
  const SDL_Cursor* before = SDL_GetCursor();
  if (screen != nullptr && screen->pixels != nullptr && before != nullptr) {
    const PixelsKept kept(screen, before->area, area_at_pointer(c));
    SDL_SetCursor(c);
  } else {
    SDL_SetCursor(c);
  }
}

// Back to SDL's own arrow, our cursor given back; ACTIVECURSOR := shape.
void show_normal(uint32_t shape) {
  SDL_Cursor* mine = ours();
  if (NORMALCURSORDATA != nullptr && mine != nullptr) install(static_cast<SDL_Cursor*>(NORMALCURSORDATA));
  if (mine != nullptr) SDL_FreeCursor(mine);
  ACTIVECURSORDATA = NORMALCURSORDATA;
  ACTIVECURSOR = shape;
}

// Forgets everything when the video session the cursors were made in has
// ended: SDL then shows a new default arrow, not the cursor last set.
void follow_video_session() {
  if (ACTIVECURSORDATA == nullptr || SDL_GetCursor() == ACTIVECURSORDATA) return;
  if (SDL_Cursor* mine = ours()) drop_stale(mine);
  ACTIVECURSORDATA = NORMALCURSORDATA = nullptr;
  ACTIVECURSOR = 0;
}

}  // namespace

void SETCURSOR(uint32_t shape) {
  if (!CURSORSHAPES) {
    // Switched off after use: SDL's arrow comes back and the numbers stop
    // being reported.
    if (ACTIVECURSORDATA != nullptr && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetVideoSurface() != nullptr) {
      follow_video_session();
      if (ACTIVECURSORDATA != nullptr) show_normal(0);
    } else if (SDL_Cursor* mine = ours()) {
      drop_stale(mine);  // the session it was made in is over
    }
    ACTIVECURSOR = 0;
    ACTIVECURSORDATA = NORMALCURSORDATA = nullptr;
    return;
  }
  if (CURSORLOCKED) return;
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetVideoSurface() == nullptr) return;  // nothing to show it on
  follow_video_session();

  Grid picture{};
  if (!picture_for(shape, picture)) shape = 1;
  if (shape == ACTIVECURSOR && ACTIVECURSORDATA != nullptr) return;
  if (NORMALCURSORDATA == nullptr) NORMALCURSORDATA = SDL_GetCursor();
  if (shape == 1) return show_normal(1);

  SDL_Cursor* made = make_cursor(picture);
  if (made == nullptr) return show_normal(1);
  SDL_Cursor* mine = ours();
  install(made);
  if (mine != nullptr) SDL_FreeCursor(mine);
  ACTIVECURSORDATA = made;
  ACTIVECURSOR = shape;
}

void SETCURSOR_LOCK() { CURSORLOCKED = 1; }
void SETCURSOR_UNLOCK() { CURSORLOCKED = 0; }

}  // namespace os

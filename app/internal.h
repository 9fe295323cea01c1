// What the layer's own files share: text and colour helpers over the toolkit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "desktop/desktop.h"
#include "gravlin/gravlin.h"

namespace movrala::detail {

// The text as the toolkit prints it: bytes the printer reads as control
// codes are shown as '?', so a program's string never switches fonts.
desktop::SHORTSTRING plain(std::string_view s);
// Width of s in the active font (any length).
int text_width(std::string_view s);
// Advance of one byte in the active font.
int glyph_width(uint8_t c);
// Prints s from (x, y), clipped; long texts in pieces.
void print(int x, int y, std::string_view s, uint32_t colour);

uint32_t pack(uint8_t r, uint8_t g, uint8_t b);
uint32_t accent();
uint32_t ink(bool enabled);

// Narrows the clip window for a scope.
struct Clip {
  Clip(int x1, int y1, int x2, int y2) { gravlin::SETCLIPWINDOW(x1, y1, x2, y2); }
  ~Clip() { gravlin::UNSETCLIPWINDOW(); }
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;
};

// Modifier bits from the platform's modifier mask.
uint32_t mods_of(uint32_t sdlmods);

// Pumps until the left button is up, calling f after each pump with the
// pointer in client coordinates of w; false when a quit request ended it.
bool track(Window& w, const std::function<void(int x, int y)>& f);

// Client origin of w on screen.
void client_origin(const Window& w, int& x, int& y);

}  // namespace movrala::detail

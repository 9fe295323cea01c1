// What the layer's own files share: text and colour helpers over the toolkit.
#pragma once

#include <cstddef>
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
// Width of s, UTF-8 data text, in the active font (any length).
int text_width(std::string_view s);
// Prints s (UTF-8 data text) from (x, y), clipped; long texts in pieces.
void print(int x, int y, std::string_view s, uint32_t colour);

// Caret steps: a letter is a character with the combining marks on it, so
// the caret never lands between a letter and its accent. Offsets are bytes.
size_t next_letter(std::string_view s, size_t i);
size_t previous_letter(std::string_view s, size_t i);
// The letter boundary at or before i.
size_t letter_floor(std::string_view s, size_t i);
// The UTF-8 bytes of a typed key's UTF-16 unit; empty while the first half
// of a surrogate pair waits in pending, or for a control character.
std::string typed_text(uint32_t unit, uint32_t& pending);
// Whether the letter starting at i belongs to a word (double-click
// selection): ASCII letters, digits, '_' and any letter beyond ASCII.
bool word_letter(std::string_view s, size_t i);
// Ctrl+Left and Ctrl+Right from i: to the start of the word before i, to
// the start of the word after the one i is in; by whole letters.
size_t word_before(std::string_view s, size_t i);
size_t word_after(std::string_view s, size_t i);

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

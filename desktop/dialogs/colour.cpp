// The built-in colour picker: a field of every hue, saturation and value
// drawn straight onto the screen beside the pointer. One left press ends
// it; inside the field it takes the colour shown under the pointer.
#include <algorithm>
#include <cstdint>

#include "desktop/dialogs/dialogs.h"
#include "desktop/internal.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"

namespace desktop {

namespace {

constexpr int32_t FIELDINSET = 4;
constexpr int32_t HALF = COLORFIELDSIZE / 2;  // rows of rising saturation, then of falling value
constexpr int32_t FRAMELIGHT = 48;

uint8_t channel(int16_t v) { return static_cast<uint8_t>(std::clamp<int16_t>(v, 0, 255)); }

// Column i is the hue; the upper half runs from white to the full colour,
// the lower half from the full colour towards black.
struct THSV {
  int32_t H, S, V;
};
THSV field_hsv(int32_t i, int32_t j) {
  if (j < HALF) return {2 * i, 4 * j, 255};
  return {2 * i, 255, 255 - 4 * (j - HALF)};
}

// One field pixel, as the display shows it. A hook result outside 0..255 is
// taken at the nearest end before it indexes the gamma ramps.
uint32_t field_colour(int32_t i, int32_t j) {
  const THSV c = field_hsv(i, j);
  int16_t r = 0, g = 0, b = 0;
  (HSV_TO_RGB_PROC != nullptr ? HSV_TO_RGB_PROC : DEFAULTHSVTORGB)(c.H, c.S, c.V, r, g, b);
  return PACKHOOKRGB(gravlin::GAMMARAMPR[channel(r)], gravlin::GAMMARAMPG[channel(g)],
                     gravlin::GAMMARAMPB[channel(b)]);
}

void draw_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (WINTEXTURE == nullptr)
    gravlin::DRAWBARCLIP(x1, y1, x2, y2, DESKCOLOR);
  else
    TEXTUREAREA(x1, y1, x2, y2, WINTEXTURE);
  BUTTONNOSHADOWNOBACK(x1, y1, x2, y2);
  SUBLIGHTH(x1 + 3, x2 - 3, y1 + 3, FRAMELIGHT);
  SUBLIGHTV(x1 + 3, y1 + 3, y2 - 3, FRAMELIGHT);
  ADDLIGHTH(x1 + 3, x2 - 3, y2 - 3, FRAMELIGHT);
  ADDLIGHTV(x2 - 3, y1 + 3, y2 - 3, FRAMELIGHT);
}

// The dither position is the pixel's place in the field, so a dithering
// packer's pattern starts at the field's corner.
void draw_field(int32_t fx, int32_t fy) {
  auto put = [&](int32_t i, int32_t j) {
    gravlin::DITHERX = i;
    gravlin::DITHERY = j;
    gravlin::PUTPIXELCLIP(fx + i, fy + j, field_colour(i, j));
  };
  for (int32_t i = 0; i < COLORFIELDSIZE; ++i) {
    for (int32_t j = HALF - 1; j >= 0; --j) put(i, j);
    for (int32_t j = HALF; j < COLORFIELDSIZE; ++j) put(i, j);
  }
}

// The colour of the screen pixel under the pointer, when it lies in the field.
void take_colour(int32_t fx1, int32_t fy1, int32_t fx2, int32_t fy2) {
  if (!mouse::POINTERINSIDE(fx1, fy1, fx2, fy2)) return;
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  if (mx < 0 || my < 0 || mx > gravlin::TARGETMAXX() || my > gravlin::TARGETMAXY()) return;
  if (CHOOSECOLOR_R == nullptr || CHOOSECOLOR_G == nullptr || CHOOSECOLOR_B == nullptr) return;
  uint8_t r, g, b;
  gravlin::UNPACKRGB(gravlin::GETPIXEL(mx, my), r, g, b);
  *CHOOSECOLOR_R = r, *CHOOSECOLOR_G = g, *CHOOSECOLOR_B = b;
}

}  // namespace

void DEFAULTHSVTORGB(int32_t h, int32_t s, int32_t v, int16_t& r, int16_t& g, int16_t& b) {
  h = std::clamp(h, 0, 255), s = std::clamp(s, 0, 255), v = std::clamp(v, 0, 255);
  // Six sectors of the hue circle, each 256 steps of f wide.
  const int32_t h6 = h * 6, sector = h6 / 256, f = h6 % 256;
  const auto i16 = [](int32_t x) { return static_cast<int16_t>(x); };
  const int16_t p = i16(v * (255 - s) / 255);
  const int16_t q = i16(v * (255 - s * f / 255) / 255);
  const int16_t t = i16(v * (255 - s * (255 - f) / 255) / 255);
  const int16_t w = i16(v);
  switch (sector) {
    case 0: r = w, g = t, b = p; break;
    case 1: r = q, g = w, b = p; break;
    case 2: r = p, g = w, b = t; break;
    case 3: r = p, g = q, b = w; break;
    case 4: r = t, g = p, b = w; break;
    default: r = w, g = p, b = q; break;
  }
}

void SYSTEM_COLORPICKER() {
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  int32_t x1 = mx - COLORPICKERGRIP, y1 = my - COLORPICKERGRIP;
  int32_t x2 = x1 + COLORPICKERSIZE - 1, y2 = y1 + COLORPICKERSIZE - 1;
  CHECK_POPUP_COORDS(x1, y1, x2, y2);
  {
    // A desktop smaller than the picker leaves it sticking out: nothing is
    // drawn beyond the screen.
    const detail::TargetRect t = detail::target_rect();
    detail::ClipScope screen(t.x1, t.y1, t.x2, t.y2);
    draw_frame(x1, y1, x2, y2);
    draw_field(x1 + FIELDINSET, y1 + FIELDINSET);
  }
  gravlin::SHOWVIRTUALPART(x1, y1, x2, y2);

  // A press, or Return, takes the colour under the pointer; Escape ends it
  // without one.
  mouse::BUTTONNEWPRESS(1);  // a press from before the field was shown is not a choice
  bool take = false;
  detail::modal_loop([&] {
    const detail::TANSWERKEY key = detail::take_answer_key();
    take = key == detail::TANSWERKEY::ACCEPT || (key == detail::TANSWERKEY::NONE && mouse::BUTTONNEWPRESS(1));
    return !take && key != detail::TANSWERKEY::CANCEL;
  });
  if (take) take_colour(x1 + FIELDINSET, y1 + FIELDINSET, x2 - FIELDINSET, y2 - FIELDINSET);
  REDRAWWINDOWS_PART(x1, y1, x2, y2);
}

}  // namespace desktop

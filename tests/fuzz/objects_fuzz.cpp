// Fuzzes window object lists: random records built through the INSERT
// routines (every kind, coordinates in every notation, long captions, nested
// groups, tab pages and scrollers, unclosed clip areas) drawn into random
// window rectangles at every depth, straight onto the surface and through
// the off-screen buffer. Surfaces end at guard pages; after each redraw the
// row padding, every pixel outside the window and the clip stack are checked.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "gravlin/gravlin.h"
#include "tests/desktop/font_image.h"
#include "tests/support/surfaces.h"

namespace {

using namespace desktop;

// Decodes each fuzz input into one window record, a set of application variables and a list of
// objects, then redraws that window on a surface and again into a buffer. LLVMFuzzerInitialize
// builds the font, image, icon, menu and text block once, as globals that later inputs share. A
// Reader feeds the decoding, so the order of its calls decides what an input means, and changing
// that order changes the meaning of saved inputs. The clip state is captured just before the
// redraws and compared after each one, and the object list is freed at the end of the run.
constexpr int kWidth = 97, kHeight = 71, kPad = 3;
constexpr uint8_t kPadByte = 0xA5;
constexpr uint16_t kWindow = 1;

std::vector<uint8_t> font_image;
std::unique_ptr<testsupport::GuardedSurface> surfaces[5];
// No surface has index -1, so the first input always adopts one.
int current = -1;

// The application's side: variables, images, icons, a menu, a text block.
int16_t words[8];
bool flags[4];
float reals[2];
uint16_t items[2];
SHORTSTRING strings[2];
uint32_t shape;
std::vector<uint8_t> image;  // 5 x 4 pixels of up to 4 bytes
std::vector<uint8_t> icon;   // 6 x 6, 32 bits
uint8_t menu[128];
std::vector<uint8_t> textblock;

// Fonts 0 to 3 get glyphs for codes 32 to 255; the other fonts in the image stay empty.
std::vector<uint8_t> fuzz_font() {
  std::vector<fontimage::Font> fonts(FONTCOUNT);
  for (int f = 0; f < 4; ++f)
    for (int code = 32; code < 256; ++code) {
      // The remainders spread the sizes over 0 to 8 by 0 to 12 pixels, so some glyphs have no
      // pixels at all, and let the last three values go negative. Code 32 in font 0 gives 8 x 5
      // pixels, then 3, 0 and 3.
      fontimage::Glyph g{(code * 7 + f) % 9, (code * 3 + f) % 13, (code % 9) - 2, (code % 5) - 2, (code % 17) - 12,
                         {}};
      g.pixels.resize(static_cast<size_t>(g.width * g.height));
      for (size_t i = 0; i < g.pixels.size(); ++i) g.pixels[i] = static_cast<uint8_t>(i * 37 + code);
      fonts[f].glyphs[code] = g;
    }
  return fontimage::build(fonts);
}

// The drawing callbacks use the CLIP routines because check_outside aborts on any changed pixel
// outside the window; an unclipped draw here would look like a library error.
void user_draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gravlin::DRAWBARCLIP(x1, y1, x2, y2, 0); }
void combo_item(int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gravlin::RECTANGLECLIP(x1, y1, x2, y2, 1); }
void list_item(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t) { gravlin::DRAWBARCLIP(x1, y1, x2, y2, 2); }
void header(int32_t, int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gravlin::DRAWBARCLIP(x1, y1, x2, y2, 3); }
// Flips bits 0 and 7, so the flags differ from one call to the next.
void state(uint16_t& f) { f ^= 0x81; }
void action() {}
void param(void*, void*) {}

struct Reader {
  const uint8_t* data;
  size_t size;
  // Past the end of the input this keeps returning 0, so decoding needs no length check at each
  // call and a short input still has one fixed meaning.
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int16_t word() { return static_cast<int16_t>(byte() | byte() << 8); }
  // INSERT notation: from the left or top, from the right or bottom, from
  // the centre in its three forms, and now and then far off.
  int32_t coordinate() {
    // Two bytes are used whatever the kind. Kind 1 with v = 85 gives d = 85 % 80 - 20 = -15, hence
    // 9985; kinds 6 to 9 give plain positions from 0 to 89.
    const uint8_t kind = byte(), v = byte();
    const int32_t d = static_cast<int32_t>(v % 80) - 20;
    switch (kind % 10) {
      case 0: return -1 - v % 60;
      case 1: return 10000 + d;
      case 2: return -(10000 + d);
      case 3: return 30000 + d;
      // Bit 7 of the kind picks the end of the range: 134 is INT32_MIN + v, while 4 is INT32_MAX -
      // v.
      case 4: return kind & 0x80 ? INT32_MIN + v : INT32_MAX - v;
      case 5: return static_cast<int32_t>(static_cast<int8_t>(v)) * 1000;
      default: return v % 90;
    }
  }
  SHORTSTRING caption() {
    // The length may exceed what is left of the input; the missing characters then become spaces,
    // as 0 | 0x20 is 0x20.
    const uint8_t n = byte();
    std::string s(n, 'a');
    for (auto& c : s) c = static_cast<char>(byte() | 0x20);  // some control-free, some high bytes
    return SHORTSTRING(s);
  }
  // Several records may receive the same variable, so objects that share state are covered too.
  int16_t& var() { return words[byte() % 8]; }
  bool& flag() { return flags[byte() % 4]; }
};

// The kind, four coordinates and f are read for each record before the switch, 11 bytes in all,
// even where a case ignores some of them. A case then reads its own extras.
void insert_one(Reader& in) {
  const uint8_t kind = in.byte();
  const int32_t x1 = in.coordinate(), y1 = in.coordinate(), x2 = in.coordinate(), y2 = in.coordinate();
  const uint16_t f = static_cast<uint16_t>(in.word());
  switch (kind % 40) {
    case 0: INSERT_TEXT(x1, y1, in.caption(), static_cast<uint32_t>(in.word()), f); break;
    case 1: INSERT_TEXTWRAPPED(x1, y1, x2, y2, "wrapped words in a box, and more", 5, f); break;
    case 2: INSERT_BUTTON(x1, y1, x2, y2, in.caption(), f); break;
    case 3: INSERT_BUTTONACTION(x1, y1, x2, y2, in.caption(), action, f); break;
    case 4: INSERT_BUTTONACTIONEX(x1, y1, x2, y2, in.caption(), action, in.byte() & 1 ? state : nullptr); break;
    case 5: INSERT_BUTTONACTIONPARAM(x1, y1, x2, y2, in.caption(), param, nullptr, nullptr, f); break;
    case 6: INSERT_BUTTONSWITCH(x1, y1, x2, y2, in.caption(), in.caption(), in.flag(), f); break;
    // The remainder of a signed word keeps its sign, so these two values run from -39 to 39.
    case 7: INSERT_BUTTONSWITCHIMAGE(x1, y1, x2, y2, in.word() % 40, in.word() % 40, image.data(), "", in.flag(), f);
      break;
    case 8: {
      static const uint16_t types[] = {EF_STRING, EF_BYTE, EF_SMALLINT, EF_LONGINT, EF_REAL, EF_REAL2,
                                       EF_STRING | EF_PASSWORD, EF_STRING | EF_MULTILINE};
      const uint16_t t = types[in.byte() % 8];
      // The variable has to fit the type: a string, a float or an integer. The types table and
      // this choice must be changed together.
      void* v = (t & EF_STRING) ? static_cast<void*>(&strings[0])
                : (t & (EF_REAL | EF_REAL2)) ? static_cast<void*>(&reals[0])
                                             : static_cast<void*>(&words[0]);
      // Just three bits of f are let through; random type bits would make the type disagree with
      // the variable chosen above.
      INSERT_EDITBOX(x1, y1, x2, y2, v, static_cast<uint16_t>(t | (f & (EF_BOLD | EF_READONLY | OF_DISABLED))));
      break;
    }
    case 9: INSERT_EDITINTEGER(x1, y1, x2, y2, in.var(), in.word(), in.word(), f); break;
    case 10: INSERT_EDITREAL(x1, y1, x2, y2, reals[1], -5.5f, 1e6f, in.byte() % 12 - 2, f); break;
    case 11: INSERT_METER(x1, x2, y1, in.var(), in.word(), in.word()); break;
    case 12: INSERT_IMAGE(x1, y1, image.data(), static_cast<uint32_t>(in.word()), f); break;
    case 13: INSERT_ICON(x1, y1, icon.data()); break;
    case 14: INSERT_ICONSMALLGROUP(x1, y1, icon.data(), in.word() % 3, in.var()); break;
    case 15: INSERT_BORDER(x1, y1, x2, y2, ""); break;  // DRAWBORDER prints a caption unclipped
    case 16: INSERT_BORDERLINE(x1, x2, y1); break;
    case 17: INSERT_MENU(x1, y1, x2, y2, menu, items[in.byte() % 2]); break;
    case 18: {
      const bool text = in.byte() & 1;
      // The variable and the low flag bits go together: 0x2 with the string, 0x1 with the integer.
      INSERT_MENUEX(x1, y1, x2, y2, menu, text ? static_cast<void*>(&strings[1]) : &words[1],
                    static_cast<uint16_t>(text ? 0x2 | (f & 0x4) : 0x1));
      break;
    }
    case 19: break;  // option lists: DRAWOPTION keeps to the target but not to the clip window
    case 20: INSERT_OPTIONIMAGE(x1, y1, x2, y2, in.word() % 30, in.word() % 30, image.data(), "", in.word() % 3,
                                in.var(), in.byte() & 1 ? 0xFFFFFFFF : 0);
      break;
    case 21: INSERT_OPTIONICON(x1, y1, x2, y2, in.word() % 30, in.word() % 30, icon.data(), "h", in.word() % 3,
                               in.var());
      break;
    case 22: INSERT_CHECKBOX(x1, y1, in.flag(), in.caption(), f); break;
    case 23: INSERT_MOVEBAR(x1, y1, x2, y2, in.var(), in.word(), in.var()); break;
    case 24: INSERT_TEXTFILE(x1, y1, x2, y2, textblock.data(), words[6], words[7], f); break;
    case 25: INSERT_SELECTOR(in.caption(), in.var()); break;
    case 26: INSERT_GROUP(x1, y1, x2, y2, in.caption(), in.word() % 3, in.var(), f); break;
    // Nothing ties an end record to an earlier start, so ends without a group reach the routines
    // as well.
    case 27: INSERT_GROUP_END(); break;
    case 28: INSERT_GROUPEX(x1, y1, x2, y2, in.caption(), in.word() % 3, in.var(), f); break;
    case 29: INSERT_GROUPEX_END(); break;
    case 30: INSERT_MOUSECURSOR(x1, y1, x2, y2, shape); break;
    case 31: INSERT_BUBBLEHELP(x1, y1, x2, y2, in.caption()); break;
    case 32: INSERT_COLORSELECTOR(x1, y1, x2, y2, nullptr, 0, in.var(), in.var(), in.var(), f); break;
    case 33: INSERT_COMBOBOX(x1, y1, x2, y2, 10, 10, 3, 3, in.var(), in.var(), in.byte() & 1 ? combo_item : nullptr,
                             f);
      break;
    case 34: INSERT_LISTBOX(x1, y1, x2, y2, in.var(), in.var(), in.byte() & 1 ? list_item : nullptr, nullptr,
                            in.byte() % 40 - 2, f);
      break;
    case 35: INSERT_SCROLLER(x1, y1, x2, y2, in.var(), in.var(), f); break;
    case 36: INSERT_SCROLLER_GROUP(in.word() % 200, in.caption(), in.flag(), in.byte() & 1 ? header : nullptr, f);
      break;
    case 37: INSERT_SCROLLER_END(); break;
    // Opening and closing are chosen independently, so clip areas can be left open or closed once
    // too often; check_clip then demands a balanced stack after the redraw.
    case 38:
      if (in.byte() & 1)
        INSERT_CLIPAREA(x1, y1, x2, y2);
      else
        INSERT_CLIPAREAEND();
      break;
    default: INSERT_USEROBJECT(x1, y1, x2, y2, user_draw); break;
  }
}

// The marks start right behind the last pixel of a row: at 3 bytes per pixel that is byte 97 * 3 =
// 291.
void mark_padding(const testsupport::GuardedSurface& s) {
  for (int y = 0; y < kHeight; ++y)
    std::memset(s.pixels() + y * s.pitch() + kWidth * s.bytes_per_pixel(), kPadByte, kPad);
}

// Everything outside the window (and the row padding) is as it was.
void check_outside(const testsupport::GuardedSurface& s, const std::vector<uint8_t>& before, int32_t x1, int32_t y1,
                   int32_t x2, int32_t y2) {
  const int bpp = s.bytes_per_pixel();
  for (int y = 0; y < kHeight; ++y) {
    for (int i = 0; i < kPad; ++i)
      if (s.pixels()[y * s.pitch() + kWidth * bpp + i] != kPadByte) std::abort();
    for (int x = 0; x < kWidth; ++x) {
      // The corners are inclusive. The loops visit surface pixels only, so a window that reaches
      // past the surface needs no special case.
      if (x >= x1 && x <= x2 && y >= y1 && y <= y2) continue;
      const size_t at = static_cast<size_t>(y) * s.pitch() + static_cast<size_t>(x) * bpp;
      if (std::memcmp(s.pixels() + at, before.data() + at, bpp) != 0) std::abort();
    }
  }
}

// Both the stack depth and the four edges are compared, since a redraw could restore one and not
// the other.
void check_clip(const gravlin::TCLIPRECT& c, int16_t depth) {
  if (gravlin::CLIPSTACKPOS != depth || gravlin::MINX != c.MINX || gravlin::MINY != c.MINY ||
      gravlin::MAXX != c.MAXX || gravlin::MAXY != c.MAXY)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Must be set before SDL_Init, which picks the video driver; the dummy driver needs no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) != 0) std::abort();
  for (int i = 0; i < 5; ++i)
    surfaces[i] = std::make_unique<testsupport::GuardedSurface>(testsupport::kDepths[i], kWidth, kHeight, kPad);
  font_image = fuzz_font();
  // Asks for spare capacity to be dropped, so that a read past the last glyph leaves the heap
  // block instead of landing in unused room.
  font_image.shrink_to_fit();
  if (!CACHETRUETYPEFONT(static_cast<const void*>(font_image.data()))) std::abort();

  // Eight header bytes hold the width and height, whose low bytes are set below. The pixels are
  // sized for 4 bytes each, 88 bytes in total, which is enough at every depth.
  image.assign(8 + 5 * 4 * 4, 0x5A);
  std::memset(image.data(), 0, 8);
  image[0] = 5, image[4] = 4;
  // The header is laid out as in a BMP file: width at byte 18, height at 22 and bits per pixel at
  // 28, with the pixels from byte 54.
  icon.assign(54 + 6 * 6 * 4, 0x80);
  std::memset(icon.data(), 0, 54);
  icon[18] = 6, icon[22] = 6, icon[28] = 32;
  uint8_t* cursor = menu;
  GENERATEMENU(cursor, "First|Ctrl+F;status", 0);
  GENERATEMENU(cursor, "", MI_SEPARATOR);
  GENERATEMENU(cursor, "Sub", MI_SUBMENU);
  // The menu is passed as its own submenu, so no second block is needed.
  GENERATESUBMENU(cursor, menu, 10);
  GENERATEMENUCHECK(cursor, "Checked\tTab", true, 0);
  // Mixes both kinds of line end, a tab and control bytes, and leaves the last line unterminated.
  const std::string text = "first line\r\nsecond\tline\n\x01\x02 control\nlast";
  textblock.resize(4 + text.size());
  // The leading count includes its own four bytes: 39 characters give 43.
  const uint32_t n = static_cast<uint32_t>(textblock.size());
  std::memcpy(textblock.data(), &n, 4);
  std::memcpy(textblock.data() + 4, text.data(), text.size());

  WIN[kWindow].USED = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  Reader in{data, size};
  const int depth = in.byte() % 5;
  // Adopting only on a change keeps the same surface through a run of inputs of one depth.
  if (depth != current) {
    testsupport::adopt(*surfaces[depth]);
    current = depth;
  }
  const testsupport::GuardedSurface& s = *surfaces[depth];

  TWINRECORD& w = WIN[kWindow];
  static constexpr uint32_t kFlags[] = {WF_NOFRAME, WF_TABSTYLEA, WF_TABSTYLEB, WF_NOBACKFILL, WF_PLAINBACK,
                                        WF_PANEL,   WF_CLOSE,     WF_RESIZE};
  const uint8_t look = in.byte();
  w.FLAGS = 0;
  // Each bit of look switches on the flag at the same index: 0x05 gives WF_NOFRAME and
  // WF_TABSTYLEB.
  for (int i = 0; i < 8; ++i)
    if (look & (1 << i)) w.FLAGS |= kFlags[i];
  // Bits 0 and 1 must both be set to collapse the window, bit 2 selects text colour 0, and bits 5
  // to 7 give a border value from 0 to 7.
  const uint8_t state_bits = in.byte();
  w.COLLAPSED = (state_bits & 0x3) == 0x3;
  // These run from 0 to 5 however many records follow, so they may exceed the length of the list.
  w.ACTIVEOBJ = static_cast<int16_t>(in.byte() % 6);
  w.PRESSEDOBJ = static_cast<int16_t>(in.byte() % 6);
  w.OVEROBJ = static_cast<int16_t>(in.byte() % 6);
  WINTEXT = (state_bits & 0x4) ? 0 : gravlin::PACKRGB(200, 200, 200);
  ACTOBJBORDER = state_bits >> 5;
  for (auto& v : words) v = static_cast<int16_t>(in.byte() % 5);
  for (auto& f : flags) f = in.byte() & 1;
  reals[0] = static_cast<float>(in.word()) / 7.0f;
  strings[0] = in.caption();

  // The window: somewhere over the surface, possibly reaching past it.
  const int32_t wx1 = static_cast<int32_t>(in.byte() % 120) - 20, wy1 = static_cast<int32_t>(in.byte() % 90) - 15;
  // Framed windows are at least as big as their frame and title bar.
  const int32_t least = (w.FLAGS & WF_NOFRAME) ? 0 : 40;
  // The corners are inclusive, so a frameless window can shrink to one pixel; with a frame, each
  // side is at least 41.
  const int32_t wx2 = wx1 + least + in.byte() % 80, wy2 = wy1 + least + in.byte() % 60;

  INSERT_START();
  // Stops when the input is used up, which avoids a tail of identical records made of zeros.
  for (int records = in.byte() % 48; records > 0 && in.size > 0; --records) insert_one(in);
  if (in.byte() & 1) {
    INSERT_FINISH(kWindow);
  } else {
    // The other way to build a list: finish it, then add one more record through
    // INSERT_FINISH_ADD.
    INSERT_FINISH(kWindow);
    INSERT_START();
    insert_one(in);
    INSERT_FINISH_ADD(kWindow);
  }

  // Taken after the inserts and before any drawing; both redraws have to lead back to this state.
  const int16_t depth0 = gravlin::CLIPSTACKPOS;
  const gravlin::TCLIPRECT clip{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};

  // Straight onto the surface.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      gravlin::PUTPIXEL(x, y, gravlin::PACKRGB(static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 3), 77));
  // Marked after the background is painted and before the snapshot, so the marks are fresh when
  // the redraw starts.
  mark_padding(s);
  const std::vector<uint8_t> before = s.bytes();
  REDRAWWINDOWHANDLE(kWindow, wx1, wy1, wx2, wy2);
  check_clip(clip, depth0);
  check_outside(s, before, wx1, wy1, wx2, wy2);

  // Into the off-screen buffer, a heap block of the window's size.
  const int32_t bw = wx2 - wx1 + 1, bh = wy2 - wy1 + 1;
  // The buffer covers just the window, which is therefore redrawn at 0, 0 instead of at its
  // surface position.
  gravlin::INITVIRTUALMASK(bw, bh);
  gravlin::INITVIRTUALBUFFER(bw, bh);
  // The redirection brings its own clip window, so the second redraw is compared with values read
  // here and not with the earlier ones.
  const int16_t bufferdepth = gravlin::CLIPSTACKPOS;
  const gravlin::TCLIPRECT bufferclip{gravlin::MINX, gravlin::MINY, gravlin::MAXX, gravlin::MAXY};
  REDRAWWINDOWHANDLE(kWindow, 0, 0, bw - 1, bh - 1);
  check_clip(bufferclip, bufferdepth);
  gravlin::DONEVIRTUALBUFFER();
  gravlin::DONEVIRTUALMASK();
  check_clip(clip, depth0);

  // WIN outlives the run, so the list is freed here and the size cleared with it; otherwise the
  // record would still claim objects that are gone.
  os::HEAPFREE(w.OBJECTS);
  w.OBJSIZE = 0;
  return 0;
}

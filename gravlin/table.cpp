// The routine table: the only place that maps a depth to its routines.
#include "gravlin/gravlin.h"

namespace gravlin {

// Binds the library's drawing entry points, which are plain function pointers, to the routines for
// the current pixel depth. One constant row per depth lists its routines, a selector picks the row
// from BITSPERPIXEL, and ASSIGNVBEPROCEDURES copies it into the globals, choosing the MMX variant
// where a slot offers one. Until that call the pointers are null and both numbers are zero, so it
// must come before any drawing. It must also precede INITVIRTUALSCREEN, which uses BYTESPERPIXEL
// to work out VIRTUALSIZE.
uint8_t BYTESPERPIXEL;
// Highest colour value of the bound depth, not the number of colours: 255 at depth 8, 32767 at
// depth 15.
uint32_t GETMAXCOLOR;

TCLEARVIRTUAL CLEARVIRTUAL;
TPACKRGB PACKRGB, PACKRGBDITHER;
TPACKBUFRGB PACKBUFRGB, PACKBUFRGBDITHER;
TUNPACKRGB UNPACKRGB;
TUNPACKBUFRGB UNPACKBUFRGB;
TPUTPIXEL PUTPIXEL, PUTPIXELCLIP;
TGETPIXEL GETPIXEL;
TDRAWHLINE DRAWHLINE, DRAWHLINECLIP;
TDRAWVLINE DRAWVLINE, DRAWVLINECLIP;
TDRAWBAR DRAWBAR, DRAWBARCLIP;
TPUTIMAGE PUTIMAGE, PUTIMAGECLIP;
TGETIMAGE GETIMAGE;
TPUTHLINE PUTHLINE;
TGETHLINE GETHLINE;
TPUTIMAGETRANSP PUTIMAGETRANSP, PUTIMAGETRANSPCLIP, PUTIMAGETRANSPCLIPXOR;
TPUTSELECTION PUTSELECTION;
TPUTVLINE PUTVLINE;
TGETVLINE GETVLINE;
TSCROLLAREA SCROLLAREAH, SCROLLAREAV;
TSHOWVIRTUAL SHOWVIRTUAL;
TSHOWVIRTUALPART SHOWVIRTUALPART;
TSHOWVIRTUALPIXEL SHOWVIRTUALPIXEL;

namespace {

// A slot's routine without and with USEMMX; most slots have one routine for both.
template <class F>
struct TCHOICE {
  // Both members need a routine. A depth without a separate MMX version names the plain one twice,
  // so pick never has to test for null.
  F plain, mmx;
  F pick(bool use_mmx) const { return use_mmx ? mmx : plain; }
};

// Everything a depth binds, in slot order. Designated initialisers: a slot
// left out of a depth's row does not compile.
struct TDEPTHROUTINES {
  // Bytes a pixel takes in memory, which is not always depth / 8 rounded down: depth 15 also uses
  // 2.
  uint8_t bytesperpixel;
  uint32_t maxcolor;
  TCLEARVIRTUAL clearvirtual;
  TPACKRGB packrgb, packrgbdither;
  TPACKBUFRGB packbufrgb, packbufrgbdither;
  TUNPACKRGB unpackrgb;
  TUNPACKBUFRGB unpackbufrgb;
  TPUTPIXEL putpixel, putpixelclip;
  TGETPIXEL getpixel;
  // A TCHOICE slot is resolved by USEMMX when the row is bound; a slot of bare pointer type gets
  // the same routine whatever USEMMX says.
  TCHOICE<TDRAWHLINE> drawhline, drawhlineclip;
  TDRAWVLINE drawvline, drawvlineclip;
  TCHOICE<TDRAWBAR> drawbar, drawbarclip;
  TCHOICE<TPUTIMAGE> putimage, putimageclip;
  TCHOICE<TGETIMAGE> getimage;
  TCHOICE<TPUTHLINE> puthline;
  TCHOICE<TGETHLINE> gethline;
  TPUTIMAGETRANSP putimagetransp, putimagetranspclip, putimagetranspclipxor;
  TPUTSELECTION putselection;
  TPUTVLINE putvline;
  TGETVLINE getvline;
};

// The horizontal line slots repeat the plain routine because only bars, images and line copies
// have MMX versions in this row.
constexpr TDEPTHROUTINES DEPTH8 = {
    .bytesperpixel = 1,
    .maxcolor = 255,
    .clearvirtual = CLEARVIRTUAL8,
    .packrgb = PACKRGB8,
    .packrgbdither = PACKRGBDITHER1516,  // the tables hold the 3-3-2 layout
    .packbufrgb = PACKBUFRGB8,
    .packbufrgbdither = PACKBUFRGBDITHER8,
    .unpackrgb = UNPACKRGB8,
    .unpackbufrgb = UNPACKBUFRGB8,
    .putpixel = PUTPIXEL8,
    .putpixelclip = PUTPIXEL8CLIP,
    .getpixel = GETPIXEL8,
    .drawhline = {DRAWHLINE8, DRAWHLINE8},
    .drawhlineclip = {DRAWHLINE8CLIP, DRAWHLINE8CLIP},
    .drawvline = DRAWVLINE8,
    .drawvlineclip = DRAWVLINE8CLIP,
    .drawbar = {DRAWBAR8, DRAWBAR8MMX},
    .drawbarclip = {DRAWBAR8CLIP, DRAWBAR8CLIPMMX},
    .putimage = {PUTIMAGE8, PUTIMAGE8MMX},
    .putimageclip = {PUTIMAGE8CLIP, PUTIMAGE8CLIPMMX},
    .getimage = {GETIMAGE8, GETIMAGE8MMX},
    .puthline = {PUTHLINE8, PUTHLINE8MMX},
    .gethline = {GETHLINE8, GETHLINE8MMX},
    .putimagetransp = PUTIMAGETRANSP8,
    .putimagetranspclip = PUTIMAGETRANSP8CLIP,
    .putimagetranspclipxor = PUTIMAGETRANSP8CLIPXOR,
    .putselection = PUTSELECTION8,
    .putvline = PUTVLINE8,
    .getvline = GETVLINE8,
};

// Depths 15 and 16 share the 16-bit pixel routines and differ in packing.
constexpr TDEPTHROUTINES DEPTH16 = {
    .bytesperpixel = 2,
    .maxcolor = 65535,
    .clearvirtual = CLEARVIRTUAL16,
    .packrgb = PACKRGB16,
    .packrgbdither = PACKRGBDITHER1516,
    .packbufrgb = PACKBUFRGB16,
    .packbufrgbdither = PACKBUFRGBDITHER1516,
    .unpackrgb = UNPACKRGB16,
    .unpackbufrgb = UNPACKBUFRGB16,
    .putpixel = PUTPIXEL16,
    .putpixelclip = PUTPIXEL16CLIP,
    .getpixel = GETPIXEL16,
    .drawhline = {DRAWHLINE16, DRAWHLINE16MMX},
    .drawhlineclip = {DRAWHLINE16CLIP, DRAWHLINE16CLIPMMX},
    .drawvline = DRAWVLINE16,
    .drawvlineclip = DRAWVLINE16CLIP,
    .drawbar = {DRAWBAR16, DRAWBAR16MMX},
    .drawbarclip = {DRAWBAR16CLIP, DRAWBAR16CLIPMMX},
    .putimage = {PUTIMAGE16, PUTIMAGE16MMX},
    .putimageclip = {PUTIMAGE16CLIP, PUTIMAGE16CLIPMMX},
    .getimage = {GETIMAGE16, GETIMAGE16MMX},
    .puthline = {PUTHLINE16, PUTHLINE16MMX},
    .gethline = {GETHLINE16, GETHLINE16MMX},
    .putimagetransp = PUTIMAGETRANSP16,
    .putimagetranspclip = PUTIMAGETRANSP16CLIP,
    .putimagetranspclipxor = PUTIMAGETRANSP16CLIPXOR,
    .putselection = PUTSELECTION16,
    .putvline = PUTVLINE16,
    .getvline = GETVLINE16,
};

// Builds the depth 15 row by copying the depth 16 row and replacing only what depends on the
// colour layout. Any routine changed in DEPTH16 therefore changes here too, unless it is one of
// the fields overwritten below.
constexpr TDEPTHROUTINES depth15() {
  TDEPTHROUTINES t = DEPTH16;
  // Fifteen colour bits give 2^15 - 1 = 32767, although each pixel still fills the 2 bytes
  // inherited from DEPTH16.
  t.maxcolor = 32767;
  // Packing and unpacking must change together, or colours would not survive a round trip. The two
  // dithering slots stay as copied, since their 1516 routines serve both depths.
  t.packrgb = PACKRGB15;
  t.packbufrgb = PACKBUFRGB15;
  t.unpackrgb = UNPACKRGB15;
  t.unpackbufrgb = UNPACKBUFRGB15;
  return t;
}
// Evaluated at compile time, so the row is complete before any code runs, just like the ones
// written out in full.
constexpr TDEPTHROUTINES DEPTH15 = depth15();

// No dither tables exist above 16 bits: the dithering slots pack plainly.
constexpr TDEPTHROUTINES DEPTH24 = {
    .bytesperpixel = 3,
    .maxcolor = 16777215,
    .clearvirtual = CLEARVIRTUAL24,
    .packrgb = PACKRGB24,
    .packrgbdither = PACKRGB24,
    .packbufrgb = PACKBUFRGB24,
    .packbufrgbdither = PACKBUFRGB24,
    .unpackrgb = UNPACKRGB24,
    .unpackbufrgb = UNPACKBUFRGB24,
    .putpixel = PUTPIXEL24,
    .putpixelclip = PUTPIXEL24CLIP,
    .getpixel = GETPIXEL24,
    .drawhline = {DRAWHLINE24, DRAWHLINE24},
    .drawhlineclip = {DRAWHLINE24CLIP, DRAWHLINE24CLIP},
    .drawvline = DRAWVLINE24,
    .drawvlineclip = DRAWVLINE24CLIP,
    .drawbar = {DRAWBAR24, DRAWBAR24MMX},
    .drawbarclip = {DRAWBAR24CLIP, DRAWBAR24CLIPMMX},
    .putimage = {PUTIMAGE24, PUTIMAGE24MMX},
    .putimageclip = {PUTIMAGE24CLIP, PUTIMAGE24CLIPMMX},
    .getimage = {GETIMAGE24, GETIMAGE24MMX},
    .puthline = {PUTHLINE24, PUTHLINE24MMX},
    .gethline = {GETHLINE24, GETHLINE24MMX},
    .putimagetransp = PUTIMAGETRANSP24,
    .putimagetranspclip = PUTIMAGETRANSP24CLIP,
    .putimagetranspclipxor = PUTIMAGETRANSP24CLIPXOR,
    .putselection = PUTSELECTION24,
    .putvline = PUTVLINE24,
    .getvline = GETVLINE24,
};

// The maximum colour fills the whole uint32_t, so GETMAXCOLOR + 1 wraps to 0 at this depth.
constexpr TDEPTHROUTINES DEPTH32 = {
    .bytesperpixel = 4,
    .maxcolor = 4294967295u,
    .clearvirtual = CLEARVIRTUAL32,
    .packrgb = PACKRGB32,
    .packrgbdither = PACKRGB32,
    .packbufrgb = PACKBUFRGB32,
    .packbufrgbdither = PACKBUFRGB32,
    .unpackrgb = UNPACKRGB32,
    .unpackbufrgb = UNPACKBUFRGB32,
    .putpixel = PUTPIXEL32,
    .putpixelclip = PUTPIXEL32CLIP,
    .getpixel = GETPIXEL32,
    .drawhline = {DRAWHLINE32, DRAWHLINE32},
    .drawhlineclip = {DRAWHLINE32CLIP, DRAWHLINE32CLIP},
    .drawvline = DRAWVLINE32,
    .drawvlineclip = DRAWVLINE32CLIP,
    .drawbar = {DRAWBAR32, DRAWBAR32MMX},
    .drawbarclip = {DRAWBAR32CLIP, DRAWBAR32CLIPMMX},
    .putimage = {PUTIMAGE32, PUTIMAGE32MMX},
    .putimageclip = {PUTIMAGE32CLIP, PUTIMAGE32CLIPMMX},
    .getimage = {GETIMAGE32, GETIMAGE32MMX},
    .puthline = {PUTHLINE32, PUTHLINE32MMX},
    .gethline = {GETHLINE32, GETHLINE32MMX},
    .putimagetransp = PUTIMAGETRANSP32,
    .putimagetranspclip = PUTIMAGETRANSP32CLIP,
    .putimagetranspclipxor = PUTIMAGETRANSP32CLIPXOR,
    .putselection = PUTSELECTION32,
    .putvline = PUTVLINE32,
    .getvline = GETVLINE32,
};

// The returned reference points at a constant with static storage, so it stays valid for the whole
// run.
const TDEPTHROUTINES& routines_for(uint8_t depth) {
  switch (depth) {
    case 8: return DEPTH8;
    case 15: return DEPTH15;
    case 16: return DEPTH16;
    case 24: return DEPTH24;
    // Depth 32 has no case of its own and lands here, as does any unlisted value: a depth of 0 or
    // 4 would silently bind the four-byte routines.
    default: return DEPTH32;
  }
}

}  // namespace

// Rebinds every pointer declared at the top, so nothing from an earlier depth survives a second
// call. BITSPERPIXEL and USEMMX are read only here; after changing either, call this again or the
// old routines stay in use.
void ASSIGNVBEPROCEDURES() {
  const TDEPTHROUTINES& t = routines_for(BITSPERPIXEL);
  // Reduces the flag to a bool once, so any nonzero USEMMX selects the MMX side and all slots
  // bound in this call agree.
  const bool mmx = USEMMX != 0;
  BYTESPERPIXEL = t.bytesperpixel;
  GETMAXCOLOR = t.maxcolor;
  CLEARVIRTUAL = t.clearvirtual;
  PACKRGB = t.packrgb;
  PACKRGBDITHER = t.packrgbdither;
  PACKBUFRGB = t.packbufrgb;
  PACKBUFRGBDITHER = t.packbufrgbdither;
  UNPACKRGB = t.unpackrgb;
  UNPACKBUFRGB = t.unpackbufrgb;
  PUTPIXEL = t.putpixel;
  PUTPIXELCLIP = t.putpixelclip;
  GETPIXEL = t.getpixel;
  // From here on some slots go through pick. At depth 16 with USEMMX set this yields
  // DRAWHLINE16MMX; at depth 8 it yields DRAWHLINE8 either way.
  DRAWHLINE = t.drawhline.pick(mmx);
  DRAWHLINECLIP = t.drawhlineclip.pick(mmx);
  DRAWVLINE = t.drawvline;
  DRAWVLINECLIP = t.drawvlineclip;
  DRAWBAR = t.drawbar.pick(mmx);
  DRAWBARCLIP = t.drawbarclip.pick(mmx);

  PUTIMAGE = t.putimage.pick(mmx);
  PUTIMAGECLIP = t.putimageclip.pick(mmx);
  GETIMAGE = t.getimage.pick(mmx);
  PUTHLINE = t.puthline.pick(mmx);
  GETHLINE = t.gethline.pick(mmx);
  // The transparent image, selection and vertical line slots hold a single routine per depth, so
  // USEMMX does not affect them.
  PUTIMAGETRANSP = t.putimagetransp;
  PUTIMAGETRANSPCLIP = t.putimagetranspclip;
  PUTIMAGETRANSPCLIPXOR = t.putimagetranspclipxor;
  PUTSELECTION = t.putselection;
  PUTVLINE = t.putvline;
  GETVLINE = t.getvline;

  // The area scrolls and presentation are the same at every depth.
  SCROLLAREAH = mmx ? SCROLLAREAHMMX : SCROLLAREAHSTD;
  // Chosen directly rather than through a row, because only USEMMX decides between the two
  // versions.
  SCROLLAREAV = mmx ? SCROLLAREAVMMX : SCROLLAREAVSTD;

  // The SDL presenters take pixel coordinates and leave the pixel format to the surface, which is
  // why they need neither a depth nor an MMX choice.
  SHOWVIRTUAL = SHOWVIRTUAL_SDL;
  SHOWVIRTUALPART = SHOWVIRTUALPART_SDL;
  SHOWVIRTUALPIXEL = SHOWVIRTUALPIXEL_SDL;
}

}  // namespace gravlin

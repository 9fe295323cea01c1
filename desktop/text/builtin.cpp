// The default font, carried inside the library: the font file the build makes
// is taken in whole by the assembler, so a program finds its text wherever it
// was installed or started from. A web page's program lies beside the font in
// the page's own file system instead, and loads it from there.
#include <cstdint>

#include "desktop/desktop.h"

#ifndef __EMSCRIPTEN__
// MOVRALA_BUILTIN_FONT names the font file; the build rebuilds this source
// when the file changes.
asm(".pushsection .rodata.movrala_font,\"a\"\n"
    ".balign 16\n"
    ".hidden movrala_builtin_font\n"
    ".globl movrala_builtin_font\n"
    "movrala_builtin_font:\n"
    ".incbin \"" MOVRALA_BUILTIN_FONT "\"\n"
    ".hidden movrala_builtin_font_end\n"
    ".globl movrala_builtin_font_end\n"
    "movrala_builtin_font_end:\n"
    ".popsection\n");

extern "C" const uint8_t movrala_builtin_font[];
extern "C" const uint8_t movrala_builtin_font_end[];
#endif

namespace desktop {

bool CACHEDEFAULTFONT() {
#ifdef __EMSCRIPTEN__
  return CACHETRUETYPEFONT(FINDFONTFILE());
#else
  return CACHETRUETYPEFONT(movrala_builtin_font, static_cast<size_t>(movrala_builtin_font_end - movrala_builtin_font));
#endif
}

}  // namespace desktop

// The glyphs of a font beyond its table's codes 32..255, found by code point;
// what the font loader fills and the text routines read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/desktop.h"

namespace desktop::detail {

// Where a font file says it carries more glyphs: bytes of font 0's record
// trailer (after the builder's pixel size, baseline, line height and name).
inline constexpr int32_t EXTENSIONMARKFIELD = 1000;  // 8 bytes, EXTENSIONMARK
inline constexpr int32_t EXTENSIONSIZEFIELD = 1008;  // 4 bytes, the extension's byte count
inline constexpr char EXTENSIONMARK[8] = {'M', 'V', 'F', 'N', 'T', 'U', 'C', '1'};
// One glyph of the extension: code point, width, height, data offset,
// advance, x offset, y offset (32-bit little-endian each).
inline constexpr int32_t EXTENSIONGLYPHBYTES = 28;
inline constexpr int32_t EXTENSIONGLYPHS = 65535;  // per font

class GlyphMap {
 public:
  static constexpr uint32_t DIRECT = 0x3000;  // codes found by one index: the alphabets and symbols
  static constexpr uint32_t PAGES = 0x1100;   // 256 code points each, through U+10FFFF

  // Glyphs in ascending code order, each code above 255.
  void assign(const std::vector<uint32_t>& codes, std::vector<TGLYPHREC> glyphs);
  void clear() { *this = GlyphMap(); }
  bool empty() const { return glyphs_.empty(); }

  // The glyph of code, or nil.
  const TGLYPHREC* find(uint32_t code) const {
    uint16_t slot = 0;
    if (code < DIRECT) {
      if (direct_.empty()) return nullptr;
      slot = direct_[code];
    } else {
      const uint32_t page = code >> 8;
      if (page >= page_of_.size() || page_of_[page] == 0) return nullptr;
      slot = pages_[page_of_[page] - 1u][code & 0xFF];
    }
    return slot ? &glyphs_[slot - 1u] : nullptr;
  }

  // Two-byte UTF-8 codes above Latin-1 (Greek, Cyrillic and the rest below
  // U+0800): what each adds to a measured width, found by one index. A mark
  // adds nothing, a code without a glyph its U+FFFD glyph's advance. Nil for
  // a map without U+FFFD, whose missing codes fall back to the font table.
  static constexpr uint32_t ADVANCEFIRST = 0x100, ADVANCEEND = 0x800;
  const int32_t* advances() const { return advances_.empty() ? nullptr : advances_.data(); }

 private:
  std::vector<TGLYPHREC> glyphs_;
  std::vector<int32_t> advances_;                  // by code - ADVANCEFIRST, below ADVANCEEND
  std::vector<uint16_t> direct_;                   // by code below DIRECT: glyph index + 1, 0: none
  std::vector<uint16_t> page_of_;                  // index + 1 into pages_, 0: none
  std::vector<std::array<uint16_t, 256>> pages_;  // glyph index + 1, 0: none
};

// The nine fonts' further glyphs, replaced by every load with FONT.
extern GlyphMap EXTRAGLYPHS[FONTCOUNT];
// Counts the loads and releases, so what was drawn from one font table is
// never taken for what another draws.
extern uint32_t FONTGENERATION;

}  // namespace desktop::detail

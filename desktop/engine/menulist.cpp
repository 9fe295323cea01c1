// Menu lists: building them item by item and reading an item back.
#include <cstring>

#include "desktop/engine/engine.h"

namespace desktop {

// Packs menu items one after another into a caller's byte buffer and finds them again by number.
// An item is a low-byte-first flags word, a length byte and the text, plus a sub-menu record where
// flagged. Each append leaves the cursor on an end mark that the next one overwrites.
int16_t MENUXSIZE = 0, MENUYSIZE = 0;

namespace {

uint16_t get_word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put_word(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// The buffer needs room for the end mark too: "Open" advances the cursor 7 bytes but writes 9.
void GENERATEMENU(uint8_t*& cursor, const SHORTSTRING& text, uint16_t flags) {
  put_word(cursor, flags);
  cursor[2] = static_cast<uint8_t>(text.size());
  std::memcpy(cursor + 3, text.data(), static_cast<size_t>(text.size()));
  cursor += 3 + text.size();
  put_word(cursor, MENUEND);
}

// Must directly follow its MI_SUBMENU item; only the address is stored, so the sublist must
// outlive this list.
void GENERATESUBMENU(uint8_t*& cursor, const void* sublist, uint16_t base) {
  uintptr_t a = reinterpret_cast<uintptr_t>(sublist);
  for (int32_t i = 0; i < ADDRBYTES; ++i, a >>= 8) cursor[i] = static_cast<uint8_t>(a);
  put_word(cursor + ADDRBYTES, base);
  cursor += MENUSUBRECORD;
  put_word(cursor, MENUEND);
}

void GENERATEMENUCHECK(uint8_t*& cursor, const SHORTSTRING& text, bool on, uint16_t flags) {
  GENERATEMENU(cursor, on ? text + "|^" : text, flags);
}

void GENERATEMENUDYN(void* /*p*/, uint8_t*& /*cursor*/, const SHORTSTRING& /*text*/, uint16_t /*flags*/) {}

// Items count from 1; 0 or a number past the end gives an empty string.
SHORTSTRING GETMENUOBJECT(uint16_t n, const void* list) {
  const auto* p = static_cast<const uint8_t*>(list);
  for (uint32_t k = 1;; ++k) {
    const uint16_t flags = get_word(p);
    if (flags == MENUEND) return SHORTSTRING();
    const uint8_t len = p[2];
    const char* text = reinterpret_cast<const char*>(p + 3);
    const uint8_t* sub = p + 3 + len;
    if (k == n) {
      if (flags == MI_SUBMENU) return SHORTSTRING("#") + std::string_view(reinterpret_cast<const char*>(sub), MENUSUBRECORD);
      return SHORTSTRING(std::string_view(text, len));
    }
    p = sub + ((flags & MI_SUBMENU) ? MENUSUBRECORD : 0);
  }
}

}  // namespace desktop

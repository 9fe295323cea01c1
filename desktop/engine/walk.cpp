// The visibility walk over a window's object list: which records are shown
// (tab pages, groups, collapsed scroller sections) and where (scrolled
// content), the same for every reader of the list.
#include <algorithm>

#include "desktop/engine/engine.h"
#include "desktop/windows/windows.h"

namespace desktop {

namespace {

int16_t read_word(const int16_t* p) { return *p; }

// Coordinates beyond any drawing target are held at this distance, so the
// arithmetic of the walk and of the drawing never overflows.
constexpr int64_t FAR = int64_t{1} << 24;
int32_t held(int64_t v) { return static_cast<int32_t>(std::clamp(v, -FAR, FAR)); }

void clip_to(TOBJWALK& w, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (w.POLICY.CLIP) gravlin::SETCLIPWINDOW(x1, y1, x2, y2);
}

// Pops only what the walk pushed: a list with more ends than starts cannot
// take away the caller's clip window.
void unclip(TOBJWALK& w) {
  if (w.POLICY.CLIP && gravlin::CLIPSTACKPOS > w.CLIPDEPTH) gravlin::UNSETCLIPWINDOW();
}

void add_extent(TOBJWALK& w, int32_t d) {
  if (w.POLICY.EXTENT && w.F != nullptr) *w.F = static_cast<int16_t>(*w.F + d);
}

// The rest of a scroller group's header step, once its reader has seen it
// at CY: a collapsed header advances the content one pixel less.
void finish_header(TOBJWALK& w) {
  if (!w.PENDINGHEADER) return;
  w.PENDINGHEADER = false;
  w.CY = held(int64_t{w.CY} + (w.EXPANDED ? 16 : 15));
  add_extent(w, 16);
}

bool group_shown(uint8_t* rec) {
  TTAILREADER t = READTAIL(rec);
  const int16_t number = t.WORD();
  const auto* variable = static_cast<const int16_t*>(t.ADDR());
  return variable != nullptr && read_word(variable) == number;
}

}  // namespace

void STARTOBJECTWALK(TOBJWALK& w, uint8_t* list, int32_t size, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2,
                     TWALKPOLICY policy) {
  w = TOBJWALK{};
  w.POLICY = policy;
  w.LIST = list;
  w.SIZE = list != nullptr ? size : 0;
  w.CX1 = cx1;
  w.CY1 = cy1;
  w.CX2 = cx2;
  w.CY2 = cy2;
  w.CLIPDEPTH = gravlin::CLIPSTACKPOS;
}

void ENDOBJECTWALK(TOBJWALK& w) {
  if (w.POLICY.CLIP)
    while (gravlin::CLIPSTACKPOS > w.CLIPDEPTH) gravlin::UNSETCLIPWINDOW();
  w.POS = w.SIZE;
}

bool NEXTOBJECT(TOBJWALK& w, TOBJECT& o) {
  finish_header(w);
  for (;;) {
    if (w.POS > w.SIZE - OBJHEADER) break;
    uint8_t* rec = w.LIST + w.POS;
    const TOBJHEADER head = READOBJHEADER(rec);
    if (head.TAILSIZE > w.SIZE - w.POS - OBJHEADER) break;
    w.POS += OBJHEADER + head.TAILSIZE;
    ++w.NUMBER;

    o = TOBJECT{};
    o.REC = rec;
    o.HEAD = head;
    o.NUMBER = w.NUMBER;
    o.X1 = head.X1;
    o.Y1 = head.Y1;
    o.X2 = head.X2;
    o.Y2 = head.Y2;
    CONVERTWINCOORDINATES(w.CX1, w.CY1, w.CX2, w.CY2, o.X1, o.Y1);
    CONVERTWINCOORDINATES(w.CX1, w.CY1, w.CX2, w.CY2, o.X2, o.Y2);
    o.X1 = held(o.X1), o.Y1 = held(o.Y1), o.X2 = held(o.X2), o.Y2 = held(o.Y2);
    const uint8_t kind = head.KIND;

    // Extended groups enclose everything else, tab pages included.
    if (kind == OBJ_GROUPEX_END) {
      w.HIDDENGROUPEX = false;
      continue;
    }
    if (w.HIDDENGROUPEX) continue;
    if (kind == OBJ_GROUPEX) {
      if (!group_shown(rec)) {
        w.HIDDENGROUPEX = true;
        continue;
      }
      if (w.HIDDENPAGE) continue;  // its frame belongs to a page not shown
      o.STEP = TWALKSTEP::GROUP;
      return true;
    }
    // Clip areas hold on hidden pages and in hidden sections too, so the
    // clip stack stays paired.
    if (kind == OBJ_CLIPAREA) {
      clip_to(w, o.X1, o.Y1, o.X2, o.Y2);
      continue;
    }
    if (kind == OBJ_CLIPAREAEND) {
      unclip(w);
      continue;
    }
    if (kind == OBJ_SELECTOR) {
      TTAILREADER t = READTAIL(rec);
      const auto* page = static_cast<const int16_t*>(t.ADDR());
      o.PAGE = ++w.SELECTORS;
      o.SHOWN = page != nullptr && read_word(page) == o.PAGE;
      w.HIDDENPAGE = !o.SHOWN;
      o.STEP = TWALKSTEP::SELECTOR;
      return true;
    }
    if (kind == OBJ_END) break;
    if (w.HIDDENPAGE) continue;

    if (kind == OBJ_SCROLLER) {
      TTAILREADER t = READTAIL(rec);
      w.S = static_cast<int16_t*>(t.ADDR());
      w.F = static_cast<int16_t*>(t.ADDR());
      clip_to(w, o.X1, o.Y1, o.X2, o.Y2);
      w.SCROLLER = true;
      w.SCROLLERGROUP = w.EXPANDED = false;
      w.GROUPHEIGHT = 0;
      w.CY = held(int64_t{o.Y1} - (w.S != nullptr ? *w.S : 0));
      if (w.POLICY.EXTENT && w.F != nullptr) *w.F = static_cast<int16_t>(-(o.Y2 - o.Y1 + 1));
      w.GX1 = o.X1;
      w.GX2 = o.X2;
      continue;
    }
    if (kind == OBJ_SCROLLER_GROUP) {
      if (!w.SCROLLER) continue;
      if (w.SCROLLERGROUP && w.EXPANDED) {
        w.CY = held(int64_t{w.CY} + w.GROUPHEIGHT);
        add_extent(w, w.GROUPHEIGHT);
      }
      w.SCROLLERGROUP = true;
      w.GROUPHEIGHT = held(int64_t{o.X1} - w.CX1);
      TTAILREADER t = READTAIL(rec);
      const auto* open = static_cast<const uint8_t*>(t.ADDR());
      w.EXPANDED = open != nullptr && *open != 0;
      w.PENDINGHEADER = true;
      o.EXPANDED = w.EXPANDED;
      o.STEP = TWALKSTEP::SCROLLERGROUP;
      return true;
    }
    if (kind == OBJ_SCROLLER_END) {
      if (!w.SCROLLER) continue;
      if (w.SCROLLERGROUP && w.EXPANDED) add_extent(w, w.GROUPHEIGHT);
      w.SCROLLERGROUP = w.EXPANDED = false;
      unclip(w);
      w.SCROLLER = false;
      continue;
    }
    if (w.SCROLLER) {
      o.X1 = held(int64_t{o.X1} - w.CX1 + w.GX1);
      o.X2 = held(int64_t{o.X2} - w.CX1 + w.GX1);
      o.Y1 = held(int64_t{o.Y1} - w.CY1 + w.CY);
      o.Y2 = held(int64_t{o.Y2} - w.CY1 + w.CY);
      if (w.SCROLLERGROUP && !w.EXPANDED) continue;
    }

    if (kind == OBJ_GROUP_END) {
      w.HIDDENGROUP = false;
      continue;
    }
    if (w.HIDDENGROUP) continue;
    if (kind == OBJ_GROUP) {
      if (!group_shown(rec)) {
        w.HIDDENGROUP = true;
        continue;
      }
      o.STEP = TWALKSTEP::GROUP;
      return true;
    }

    if (kind >= OBJ_BUTTON && kind <= OBJ_BUTTONACTIONPARAM) o.BUTTON = ++w.BUTTONS;
    if (kind >= OBJ_EDITBOX && kind <= OBJ_EDITREAL) o.EDIT = ++w.EDITS;
    o.STEP = TWALKSTEP::OBJECT;
    return true;
  }
  ENDOBJECTWALK(w);
  return false;
}

}  // namespace desktop

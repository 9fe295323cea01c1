// The "Dialogs" menu: every question dialog, a batch run that a background
// procedure drives while the desktop stays live, the colour and item
// pickers; and bubble help on the demo's buttons once the pointer rests.
#include <cstdio>
#include <iterator>
#include <string>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "mouse/mouse.h"
#include "os/os.h"
#include "program/demo.h"

namespace demo {

uint8_t DIALOGSMENU[DIALOGSMENUSIZE];

namespace {

using namespace desktop;

enum : uint16_t {
  ITEM_QUERY = 1,
  ITEM_QUERY2,
  ITEM_QUERY3,
  ITEM_QUERY4,
  ITEM_SEPARATOR1,
  ITEM_BATCH,
  ITEM_SEPARATOR2,
  ITEM_COLOUR,
  ITEM_COMBO,
};

// ------------------------------------------------------------ the batch run

struct TBATCHRUN {
  bool RUNNING = false;  // the background procedure is installed
  int32_t STEP = 0;      // steps done
  uint32_t NEXTAT = 0;   // when the next step is due
};
TBATCHRUN batch;

std::string step_line(int32_t step) {
  std::string line("Part ");
  line.append(std::to_string((step - 1) / BATCHPARTSTEPS + 1)).append(": step ").append(std::to_string(step));
  line.append(" of ").append(std::to_string(BATCHSTEPS));
  return line;
}

// The slot still runs the batch's close routine: a window closed some other
// way leaves it to whoever opens the next one.
bool batch_window_open() {
  return BATCH_HANDLE != 0 && BATCH_TEXT != nullptr && WIN[BATCH_HANDLE].USED &&
         WIN[BATCH_HANDLE].CLOSEPROC == BATCH_DONE2;
}

void stop_batch(const std::string& how) {
  if (BATCH_TEXT != nullptr) BATCH_DONE2();  // the log of a window closed without it
  REMOVEBACKPROC(BATCHSTEP);
  batch.RUNNING = false;
  REPORT("batch: " + how);
}

// ------------------------------------------------------------ the pickers

struct TPICKED {
  int16_t RED = 44, GREEN = 104, BLUE = 148;
  int16_t ITEM = 4;
  int16_t ITEMS = static_cast<int16_t>(std::size(COMBOITEMS));
};
TPICKED picked;

// Eight greys, then rows of eight hues, each row darker than the last.
uint8_t palette[3 * PICKERPALETTESIZE];

void build_palette() {
  for (int32_t i = 0; i < PICKERPALETTESIZE; ++i) {
    const int32_t row = i / CHOOSECOLOR_COLUMNS, column = i % CHOOSECOLOR_COLUMNS;
    int16_t r, g, b;
    if (row == 0) {
      r = g = b = static_cast<int16_t>(column * 255 / (CHOOSECOLOR_COLUMNS - 1));
    } else {
      DEFAULTHSVTORGB(column * 256 / CHOOSECOLOR_COLUMNS, 255, 255 - (row - 1) * 16, r, g, b);
    }
    palette[3 * i] = static_cast<uint8_t>(r);
    palette[3 * i + 1] = static_cast<uint8_t>(g);
    palette[3 * i + 2] = static_cast<uint8_t>(b);
  }
}

std::string rgb(int16_t r, int16_t g, int16_t b) {
  std::string s("rgb(");
  s.append(std::to_string(r)).append(",").append(std::to_string(g)).append(",").append(std::to_string(b));
  s.push_back(')');
  return s;
}

void show_combo_item(int32_t n, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, EDITBACK);
  if (n < 1 || n > static_cast<int32_t>(std::size(COMBOITEMS))) return;
  XFPRINTCLIP(x1 + 4, y1 + (y2 - y1 - 12) / 2, SHORTSTRING(COMBOITEMS[n - 1]), EDITCOLOR);
}

void pick_colour() {
  const int16_t r = picked.RED, g = picked.GREEN, b = picked.BLUE;
  CHOOSECOLOR(PICKERX, PICKERY, palette, PICKERPALETTESIZE, picked.RED, picked.GREEN, picked.BLUE, 0);
  if (picked.RED == r && picked.GREEN == g && picked.BLUE == b)
    REPORT("colour: unchanged");
  else
    REPORT("colour: " + rgb(picked.RED, picked.GREEN, picked.BLUE));
}

void pick_item() {
  const int16_t before = picked.ITEM;
  DRAWCOMBOBOX(PICKERX, PICKERY, COMBOCELLWIDTH, COMBOCELLHEIGHT, 1, COMBOROWS, picked.ITEM, picked.ITEMS,
               show_combo_item, 0);
  if (picked.ITEM == before) {
    REPORT("combo box: unchanged");
    return;
  }
  std::string line("combo box: ");
  line.append(std::to_string(picked.ITEM)).append(" \"").append(COMBOITEMS[picked.ITEM - 1]).push_back('"');
  REPORT(line);
}

// ------------------------------------------------------------ bubble help

// Where the pointer rests and for how many of the heartbeat's bubble
// signals it has done so.
struct TREST {
  int32_t X = -1, Y = -1;
  uint32_t PRESSES = 0;
  int32_t SIGNALS = 0;
};
TREST rest;

bool inside(int32_t x, int32_t y, const TOBJECT& o) { return o.X1 <= x && x <= o.X2 && o.Y1 <= y && y <= o.Y2; }

}  // namespace

void BUILDDIALOGSMENU() {
  uint8_t* c = DIALOGSMENU;
  GENERATEMENU(c, "Question...", 0);
  GENERATEMENU(c, "Yes, no or cancel...", 0);
  GENERATEMENU(c, "Yes, no or no to all...", 0);
  GENERATEMENU(c, "Three answers...", 0);
  GENERATEMENU(c, "", MI_SEPARATOR);
  GENERATEMENU(c, "Batch run...", 0);
  GENERATEMENU(c, "", MI_SEPARATOR);
  GENERATEMENU(c, "Colour...", 0);
  GENERATEMENU(c, "Combo box...", 0);
  build_palette();
}

void DIALOGCHOSEN(uint16_t item) {
  switch (item) {
    case ITEM_QUERY: {
      const bool yes = QUERY("Keep the windows where they are?;;The demo forgets them when it ends.");
      REPORT(std::string("QUERY: ") + (yes ? "true" : "false"));
      break;
    }
    case ITEM_QUERY2:
      REPORT("QUERY2: " + std::to_string(QUERY2("Save the form before the demo ends?")));
      break;
    case ITEM_QUERY3:
      REPORT("QUERY3: " + std::to_string(QUERY3("Replace the file \"notes.txt\"?")));
      break;
    case ITEM_QUERY4:
      REPORT("QUERY4: " + std::to_string(QUERY4("Two copies of the form differ.;Which one is kept?",
                                                "#Both;Both cannot be kept in one place",
                                                "Mine;The copy changed on this desktop",
                                                "Theirs;The copy that came in the mail")));
      break;
    case ITEM_BATCH: STARTBATCH(); break;
    case ITEM_COLOUR: pick_colour(); break;
    case ITEM_COMBO: pick_item(); break;
    default: break;
  }
}

void STARTBATCH() {
  if (batch.RUNNING) return;
  BATCH_INIT(BATCHWIDTH, "Batch run", "600 steps, run in the background");
  if (BATCH_HANDLE == 0) return;
  batch = {true, 0, os::TIMER()};
  ADDBACKPROC(BATCHSTEP);
  REPORT("batch: started");
}

// One step when it is due; none while a menu or a bubble owns part of the
// screen, as the log's redraw would go under it.
void BATCHSTEP() {
  if (!batch.RUNNING) return;
  if (!batch_window_open()) {  // closed by its OK, its close button or the program
    stop_batch(batch.STEP >= BATCHSTEPS ? "closed" : "stopped after " + std::to_string(batch.STEP) + " steps");
    return;
  }
  if (batch.STEP >= BATCHSTEPS || THREAD_SCREENCHANGED) return;
  const uint32_t now = os::TIMER();
  if (static_cast<int32_t>(now - batch.NEXTAT) < 0) return;
  batch.NEXTAT = now + BATCHSTEPMS;
  const int32_t step = ++batch.STEP;
  if ((step - 1) % BATCHPARTSTEPS == 0)
    BATCH_INSERT(SHORTSTRING(step_line(step)));
  else
    BATCH_UPDATE(SHORTSTRING(step_line(step)));
  if (step == BATCHSTEPS) {
    BATCH_INSERT("All parts done.");
    BATCH_DONE();
    REPORT("batch: " + std::to_string(BATCHSTEPS) + " steps");
  }
}

bool BACKGROUNDBUSY() { return batch.RUNNING && batch.STEP < BATCHSTEPS; }

void WAITFOREVENTS() {
  if (!BACKGROUNDBUSY()) return os::PROCESSMESSAGES();
  // The pump would sleep until the next heartbeat: take only what waits,
  // and sleep no longer than until the next step is due.
  os::PROCESSMESSAGESNOWAIT();
  const int32_t due = static_cast<int32_t>(batch.NEXTAT - os::TIMER());
  if (due > 0) os::DELAY(due < BATCHSTEPMS ? due : BATCHSTEPMS);
}

bool HELPAREAAT(int32_t x, int32_t y) {
  const uint16_t h = WINDOWINSIDE(x, y);
  if (h == 0) return false;
  TWINRECORD& w = WIN[h];
  if (w.OBJECTS == nullptr || w.COLLAPSED) return false;
  int32_t cx1, cy1, cx2, cy2;
  CLIENTRECT(h, w.X1, w.Y1, w.X2, w.Y2, cx1, cy1, cx2, cy2);
  TOBJWALK walk;
  STARTOBJECTWALK(walk, w.OBJECTS, w.OBJSIZE, cx1, cy1, cx2, cy2, TWALKPOLICY{false, false});
  TOBJECT o;
  bool found = false;
  while (!found && NEXTOBJECT(walk, o))
    found = o.STEP == TWALKSTEP::OBJECT && (o.HEAD.KIND == OBJ_BUBBLEHELP || o.HEAD.KIND == OBJ_BUBBLEHELPEX) &&
            inside(x, y, o);
  ENDOBJECTWALK(walk);
  return found;
}

void WATCHBUBBLES() {
  int32_t mx, my;
  mouse::GETCOORDS(mx, my);
  const bool held = os::MOUSELEFT != 0 || os::MOUSERIGHT != 0 || os::MOUSEMIDDLE != 0;
  if (mx != rest.X || my != rest.Y || held || os::MOUSEPRESSES[1] != rest.PRESSES || BACKGROUNDBUSY()) {
    os::RESETBUBBLEHELP();
    rest = {mx, my, os::MOUSEPRESSES[1], 0};
    return;
  }
  if (!os::APPBUBBLEHELP) return;
  os::RESETBUBBLEHELP();
  if (++rest.SIGNALS < BUBBLESIGNALS) return;
  rest.SIGNALS = 0;
  // Title bars and window buttons keep quiet: only the help areas speak.
  if (HELPAREAAT(mx, my)) CHECK_BUBBLE_HELP();
}

}  // namespace demo

// The "Widgets" window: every kind of window object on four tab pages, run
// by the dialog engine; and the "Read me" window: the README in the text
// viewer, or a clear line where the file cannot be read.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/dialogs/dialogs.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"

namespace demo {

namespace {

using namespace desktop;

// ------------------------------------------------------------- the values

// The application's variables the objects read and write.
struct TVALUES {
  // All four page builders hand this one variable to INSERT_SELECTOR, and SHOWWIDGETSPAGE writes
  // it to bring another page up.
  int16_t PAGE = 1;
  // CHECKOFF does more than show a check box: action_state reads it and disables the "Extended
  // button" while it is true.
  bool SWITCH = false, SWITCHIMAGE = true, CHECK = true, CHECKOFF = false, CHECKDISABLED = true;
  // OPTION is bound on the first page and again in the scroller of the third, so a choice made on
  // one shows on the other. ICONCHOICE also decides when the INSERT_ICONGROUP icon is shown.
  int16_t OPTION = 1, PICTURE = 2, ICONCHOICE = 1;
  // Edited on three pages (Fields, Lists and Groups), always through this one string.
  SHORTSTRING NAME = "Calm and legible";
  SHORTSTRING SECRET = "hunter2";
  SHORTSTRING NOTES = "Several lines of text wrap inside a taller box, word by word.";
  SHORTSTRING FIXED = "Read only";
  SHORTSTRING GREYED = "Disabled";
  SHORTSTRING BOLD = "Bold value";
  uint8_t BYTE = 200;
  int16_t SMALL = -1234;
  int32_t LONG = 1234567;
  float REAL = 3.25f, REAL2 = 0.5f;
  int16_t SPIN = 7;
  float SPINREAL = 1.5f;
  int16_t METER = 40, METER2 = 75;
  int16_t HBAR = 30, HBARMAX = 100, VBAR = 10, VBARMAX = 40;
  // MENUITEM and MENUTEXT belong to two drop-downs over the same colours menu and start out in
  // agreement, as "Green" is its second entry. They are separate variables, and nothing here makes
  // one follow the other.
  uint16_t MENUITEM = 2, SIZE = 2;
  SHORTSTRING MENUTEXT = "Green";
  int16_t MENUNUMBER = 12;
  int16_t COMBO = 3, COMBOCOUNT = 8;
  int16_t RED = 44, GREEN = 104, BLUE = 148;
  int16_t LISTSELECTED = 3, LISTCOUNT = 500;
  int16_t SCROLL = 0, EXTENT = 0;
  bool SECTION1 = true, SECTION2 = true, SECTION3 = false;
  int16_t GROUP = 1, GROUPEX = 1;
  // Counters that are only added to. ACTIONS grows by 1 through action and by 10 through
  // action_param; being 16 bits wide, it turns negative after 32767.
  int16_t ACTIONS = 0, USERPRESSES = 0;
};
// The window's objects are bound to these members by reference or address, so the variable has to
// outlive the window. OPENWIDGETS does not reset it: a window opened again shows the values as
// they were left.
TVALUES values;

// GENERATEMENU is given a pointer and no size, so the entries written by build_menus have to fit
// these arrays. Check the room before adding items.
uint8_t colours_menu[256], numbers_menu[256], size_menu[128];

constexpr uint8_t PALETTE[] = {0,   0,   0,   255, 255, 255, 200, 40,  40,  40,  160, 60,  44, 104, 148, 236,
                               196, 120, 150, 96,  44,  120, 150, 176, 160, 160, 172, 255, 250, 218, 60, 84,
                               106, 216, 219, 223};
// Three bytes to a colour: 36 bytes make 12. Add whole triples only, since the division drops a
// remainder.
constexpr int32_t PALETTESIZE = sizeof PALETTE / 3;

// Called at the start of OPENWIDGETS, before the page builders hand these buffers to their
// drop-downs. The order of the calls is the order of the items.
void build_menus() {
  uint8_t* c = colours_menu;
  GENERATEMENU(c, "Red", 0);
  GENERATEMENU(c, "Green", 0);
  GENERATEMENU(c, "Blue", 0);
  GENERATEMENU(c, "", MI_SEPARATOR);
  GENERATEMENU(c, "Grey", MI_DISABLED);
  GENERATEMENU(c, "Black", MI_BOLD);
  uint8_t* n = numbers_menu;
  for (const char* t : {"6", "12", "24", "48"}) GENERATEMENU(n, t, 0);
  uint8_t* s = size_menu;
  GENERATEMENU(s, "Small", 0);
  GENERATEMENU(s, "Medium", 0);
  GENERATEMENU(s, "Large", MI_BOLD);
}

// --------------------------------------------------------------- routines

void action() { values.ACTIONS = static_cast<int16_t>(values.ACTIONS + 1); }
// Sets or clears the one bit and leaves the other flags alone, so the button's remaining style
// survives. It works from the current CHECKOFF and keeps no state.
void action_state(uint16_t& flags) { flags = static_cast<uint16_t>(values.CHECKOFF ? flags | OF_DISABLED : flags & ~OF_DISABLED); }
// The pointer comes without a type, so whoever inserts the button must pass the address of an
// int16_t. Here that is values.ACTIONS; a narrower variable would have its neighbour overwritten.
// The second pointer is ignored.
void action_param(void* first, void*) { *static_cast<int16_t*>(first) = static_cast<int16_t>(*static_cast<int16_t*>(first) + 10); }

void list_row(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t n) {
  // Reads the same variable that INSERT_LISTBOX is given for its selection. Bind the list to
  // another one and the highlight no longer follows it.
  const bool selected = n == values.LISTSELECTED;
  if (selected) gravlin::DRAWBARCLIP(x1, y1, x2, y2, EDITSELECTED);
  const uint32_t ink = selected ? gravlin::PACKRGB(255, 255, 255) : EDITCOLOR;
  // Rows 1, 8, 15 and so on get the folder image, the others the file.
  if (SD_FILE) gravlin::PUTIMAGECLIP(x1 + 2, y1 + 1, n % 7 == 1 ? SD_CLOSEDFOLDER : SD_FILE);
  XFPRINTCLIP(x1 + 23, y1 + 2, SHORTSTRING("Row " + std::to_string(n)), ink);
  // A made-up size worked out from the row number, so a row shows the same one at each redraw: row
  // 30 gives 1110 % 1000, "110k".
  XFPRINTR(x2 - 4, y1 + 2, SHORTSTRING(std::to_string(n * 37 % 1000) + "k"), ink);
}

void combo_item(int32_t n, int32_t x1, int32_t y1, int32_t, int32_t y2) {
  // n counts from 1. The remainder starts the palette over when there are more items than colours:
  // with 12 colours, item 13 gets the first again. An n of 0 would point before the table.
  const uint8_t* p = &PALETTE[3 * ((n - 1) % PALETTESIZE)];
  gravlin::DRAWBARCLIP(x1 + 2, y1 + 2, x1 + 14, y2 - 2, gravlin::PACKRGB(p[0], p[1], p[2]));
  // Centres a line of 12 pixels in the item: with y2 - y1 = 19 the text starts 3 below the top.
  XFPRINTCLIP(x1 + 20, y1 + (y2 - y1 - 12) / 2, SHORTSTRING("Colour " + std::to_string(n)), TEXTCOLOR);
}

void section_header(int32_t mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Draws in mode 1 only and leaves every other mode untouched. Ramp 4 is the one the gallery
  // labels "Warm".
  if (mode == 1) DRAWRAMP(x1, y1, x2, y2, 4);
}

// Stripes far wider than the clip area they are drawn in (with the clipped
// routines: the ramps ignore the clip window).
void clipped_ramp(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Runs 60 pixels past both sides of the area on purpose. It relies on the INSERT_CLIPAREA around
  // it; without that the stripes would paint over the neighbours.
  for (int32_t x = x1 - 60; x <= x2 + 60; ++x) {
    // Spreads 0 to 254 over the whole run, the parts outside included. For an area from 10 to 290
    // the first stripe has t = 0 and the last 400 * 255 / 401 = 254. The clamp keeps the cast to a
    // byte within range.
    const auto t = static_cast<uint8_t>(std::clamp((x - x1 + 60) * 255 / (x2 - x1 + 121), 0, 255));
    gravlin::DRAWBARCLIP(x, y1, x, y2, gravlin::PACKRGB(static_cast<uint8_t>(36 + t / 2), static_cast<uint8_t>(58 + t / 3), 120));
  }
  // Printed last, as the stripes would cover it.
  XFPRINTCLIP(x1 + 4, y1 + 3, SHORTSTRING("Clipped to its area"), gravlin::PACKRGB(255, 255, 255));
}

// A user action counts its presses; the user object under it shows the count.
void user_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  EDITBOX(x1, y1, x2, y2);
  XFPRINTCLIP(x1 + 6, y1 + 4, SHORTSTRING("Pressed " + std::to_string(values.USERPRESSES) + " times"), EDITCOLOR);
}
// Only counts; the place of the press is ignored. The new number is seen when user_area is drawn
// again.
void user_press(int32_t, int32_t) { values.USERPRESSES = static_cast<int16_t>(values.USERPRESSES + 1); }

// ---------------------------------------------------------------- the pages

constexpr int32_t TOP = 28;  // below the tab strip

void label(int32_t x, int32_t y, const char* text) { INSERT_TEXT(x, y, SHORTSTRING(text), TEXTCOLOR, 0); }

// INSERT_SELECTOR starts a tab page, and the objects inserted after it belong to that page until
// the next selector. A widget therefore has to be inserted in the function of the page it should
// appear on.
void texts_and_buttons_page() {
  INSERT_SELECTOR("Buttons", values.PAGE);
  INSERT_TEXT(10, TOP, "Plain text", TEXTCOLOR, 0);
  INSERT_TEXT(10, TOP + 18, "Bold text", TEXTCOLOR, 0x1);
  INSERT_TEXT(10, TOP + 36, "Small text", TEXTCOLOR, 0x2);
  INSERT_TEXT(10, TOP + 52, "Text with a shadow", TEXTCOLOR, 0x20);
  INSERT_TEXT(10, TOP + 70, "Engraved text", TEXTCOLOR, OF_DISABLED);
  INSERT_TEXT(290, TOP, "Right aligned", TEXTCOLOR, 0x8);
  INSERT_TEXT(220, TOP + 18, "Centred", TEXTCOLOR, 0x10);
  INSERT_TEXTWRAPPED(10, TOP + 92, 290, TOP + 152,
                     "Wrapped text breaks at the spaces between words and stays inside its box, however long it is.",
                     TEXTCOLOR, 0);
  INSERT_BORDERLINE(10, 290, TOP + 158);
  INSERT_CHECKBOX(10, TOP + 168, values.CHECK, "Check box", 0);
  INSERT_CHECKBOX(10, TOP + 186, values.CHECKOFF, "Disable \"Extended\"", 0);
  INSERT_CHECKBOX(10, TOP + 204, values.CHECKDISABLED, "Disabled check box", OF_DISABLED);
  // The three options share one variable, and each has its own number. Choosing an option is
  // storing its number, so the numbers must differ within the group.
  INSERT_OPTIONLIST(190, TOP + 168, "First option", 1, values.OPTION, 0);
  INSERT_OPTIONLIST(190, TOP + 186, "Bold option", 2, values.OPTION, BF_BOLD);
  INSERT_OPTIONLIST(190, TOP + 204, "Disabled option", 3, values.OPTION, OF_DISABLED);

  constexpr int32_t BX1 = 310, BX2 = 450;
  INSERT_BUTTON(BX1, TOP, BX2, TOP + 19, "Plain button", 0);
  // The help is an object of its own over the button's rectangle. If the button moves, these
  // coordinates have to move with it.
  INSERT_BUBBLEHELP(BX1, TOP, BX2, TOP + 19, "A plain button: the window tells which was released");
  INSERT_BUTTONACTION(BX1, TOP + 26, BX2, TOP + 45, "Action button", action, BF_BOLD);
  // The extra routine is action_state, which ties the button to the "Disable" check box on the
  // left. The press itself runs the same action as the button above.
  INSERT_BUTTONACTIONEX(BX1, TOP + 52, BX2, TOP + 71, "Extended button", action, action_state);
  // action_param casts the first pointer to int16_t*, which is the type of ACTIONS. The null
  // second pointer is allowed because the routine never looks at it.
  INSERT_BUTTONACTIONPARAM(BX1, TOP + 78, BX2, TOP + 97, "Parameter button", action_param, &values.ACTIONS, nullptr,
                           BF_FRAMED);
  INSERT_BUTTONSWITCH(BX1, TOP + 104, BX2, TOP + 123, "Switch button", "Stays in until pressed again", values.SWITCH, 0);
  INSERT_BUTTON(BX1, TOP + 130, BX2, TOP + 149, "Disabled button", OF_DISABLED);
  INSERT_BUTTONSWITCHIMAGE(BX2 + 12, TOP, BX2 + 43, TOP + 23, 6, 4, SD_PICS, "An image switch", values.SWITCHIMAGE, 0);

  INSERT_OPTIONIMAGE(BX1, TOP + 168, BX1 + 29, TOP + 191, 6, 4, SD_JPEG, "A picture option", 1, values.PICTURE,
                     ICONTRANSPCOLOR);
  INSERT_OPTIONIMAGE(BX1 + 32, TOP + 168, BX1 + 61, TOP + 191, 6, 4, SD_TIFF, "", 2, values.PICTURE, ICONTRANSPCOLOR);
  INSERT_OPTIONIMAGE(BX1 + 64, TOP + 168, BX1 + 93, TOP + 191, 6, 4, SD_BITMAP, "", 3, values.PICTURE, 0xFFFFFFFF);
  INSERT_OPTIONICON(BX1 + 110, TOP + 160, BX1 + 151, TOP + 201, 4, 4, ICON_ASK, "An icon option", 1, values.ICONCHOICE);
  INSERT_OPTIONICON(BX1 + 154, TOP + 160, BX1 + 195, TOP + 201, 4, 4, ICON_ASK, "", 2, values.ICONCHOICE);

  INSERT_BORDER(BX1, TOP + 210, BX1 + 270, TOP + 290, "Icons and images");
  INSERT_ICON(BX1 + 10, TOP + 232, ICON_ASK);
  INSERT_ICONSMALL(BX1 + 50, TOP + 240, ICON_ASK);
  INSERT_ICONGROUP(BX1 + 74, TOP + 232, ICON_ASK, 2, values.ICONCHOICE);  // shown with the second icon option
  INSERT_IMAGE(BX1 + 124, TOP + 236, SD_JPEG, 0, 0x2);
  INSERT_IMAGE(BX1 + 154, TOP + 236, SD_DOCS, ICONTRANSPCOLOR, 0x1 | 0x8);
  INSERT_IMAGE(BX1 + 186, TOP + 236, SD_HDD, ICONTRANSPCOLOR, 0x1 | 0x10 | 0x20);
  INSERT_IMAGE(BX1 + 218, TOP + 236, SD_WEB, ICONTRANSPCOLOR, 0x1 | 0x20);

  INSERT_BORDER(10, TOP + 226, 290, TOP + 290, "A border");
  INSERT_TEXT(20, TOP + 250, "Objects of the first page", TEXTCOLOR, 0);
  INSERT_TEXT(20, TOP + 266, "before the second tab", TEXTCOLOR, 0x2);
}

void fields_page() {
  INSERT_SELECTOR("Fields", values.PAGE);
  struct Field {
    const char* caption;
    // The flags are all that tells the edit box what lies behind this pointer. EF_BYTE has to go
    // with a uint8_t, EF_SMALLINT with an int16_t, EF_LONGINT with an int32_t, and so on; a wrong
    // pair would read and write the wrong number of bytes.
    void* variable;
    uint16_t flags;
  };
  // The table itself is gone when the function returns. That does no harm to the variables, as
  // their addresses point into values.
  const Field fields[] = {
      {"String", &values.NAME, EF_STRING},
      {"Password", &values.SECRET, EF_STRING | EF_PASSWORD},
      {"Bold", &values.BOLD, EF_STRING | EF_BOLD},
      {"Byte", &values.BYTE, EF_BYTE},
      {"Small integer", &values.SMALL, EF_SMALLINT},
      {"Long integer", &values.LONG, EF_LONGINT},
      {"Real", &values.REAL, EF_REAL},
      {"Real, shown", &values.REAL2, EF_REAL2},
      {"Read only", &values.FIXED, EF_STRING | EF_READONLY},
      {"Disabled", &values.GREYED, EF_STRING | OF_DISABLED},
  };
  // Ten fields at a step of 25 end at TOP + 245, just above the line at TOP + 252. An eleventh
  // would run into it.
  int32_t y = TOP;
  for (const Field& f : fields) {
    label(10, y + 3, f.caption);
    INSERT_EDITBOX(110, y, 280, y + 20, f.variable, f.flags);
    y += 25;
  }
  label(300, TOP + 3, "Notes");
  INSERT_EDITBOX(300, TOP + 20, 590, TOP + 70, &values.NOTES, EF_STRING | EF_MULTILINE);
  label(300, TOP + 83, "Spin integer");
  INSERT_EDITINTEGER(400, TOP + 80, 470, TOP + 97, values.SPIN, 0, 10, 0);
  label(300, TOP + 108, "Spin real");
  INSERT_EDITREAL(400, TOP + 105, 470, TOP + 122, values.SPINREAL, 0.5f, 2.5f, 2, 0);
  label(300, TOP + 133, "Meters");
  // The same variable feeds the meter in the scroller on the Lists page, as METER2 does the one in
  // "Group one".
  INSERT_METER(400, 590, TOP + 137, values.METER, 0, 100);
  INSERT_METER(400, 590, TOP + 155, values.METER2, 0, 100);
  label(300, TOP + 173, "Drop-downs");
  INSERT_MENU(400, TOP + 170, 490, TOP + 190, colours_menu, values.MENUITEM);
  // Unlike INSERT_MENU, this one gets a bare pointer. The last argument goes with the type behind
  // it: 0x2 with the SHORTSTRING here, 0x1 with the int16_t in the next call. Change the two
  // together.
  INSERT_MENUEX(500, TOP + 170, 590, TOP + 190, colours_menu, &values.MENUTEXT, 0x2);
  INSERT_MENUEX(400, TOP + 196, 490, TOP + 216, numbers_menu, &values.MENUNUMBER, 0x1);
  INSERT_COMBOBOX(500, TOP + 196, 590, TOP + 216, 110, 20, 2, 4, values.COMBO, values.COMBOCOUNT, combo_item, 0);
  label(300, TOP + 226, "Colour");
  INSERT_COLORSELECTOR(400, TOP + 222, 490, TOP + 242, PALETTE, PALETTESIZE, values.RED, values.GREEN, values.BLUE, 0);
  label(300, TOP + 253, "Scroll bars");
  INSERT_MOVEBAR(400, TOP + 252, 570, TOP + 265, values.HBAR, 0, values.HBARMAX);
  INSERT_MOVEBAR(576, TOP + 226, 589, TOP + 290, values.VBAR, 0, values.VBARMAX);
  INSERT_BORDERLINE(10, 280, TOP + 252);
  INSERT_TEXTWRAPPED(10, TOP + 258, 280, TOP + 300, "Tab moves to the next field, Shift and Tab to the one before.",
                     TEXTCOLOR, 0x2);
}

void lists_page() {
  INSERT_SELECTOR("Lists", values.PAGE);
  label(10, TOP, "A list of 500 rows");
  // list_row draws the rows; the 18 given here is the row height its offsets are laid out for.
  INSERT_LISTBOX(10, TOP + 18, 260, -8, values.LISTSELECTED, values.LISTCOUNT, list_row, nullptr, 18, 0);
  label(280, TOP, "A scroller with sections");
  // Opens a container that lasts until INSERT_SCROLLER_END. The sections have no end call of their
  // own: each runs to the next INSERT_SCROLLER_GROUP or to the end of the scroller.
  INSERT_SCROLLER(280, TOP + 18, -8, -8, values.SCROLL, values.EXTENT, 0);
  INSERT_SCROLLER_GROUP(70, "Options", values.SECTION1, nullptr, 0);
  // Coordinates start again in every section, so 10, 8 is near the top of this one and not of the
  // page. CHECK and OPTION are the variables of the first page.
  INSERT_CHECKBOX(10, 8, values.CHECK, "Check box in a section", 0);
  INSERT_OPTIONLIST(10, 28, "First option", 1, values.OPTION, 0);
  INSERT_OPTIONLIST(10, 46, "Second option", 2, values.OPTION, 0);
  // The one section with a header routine; the other two pass nullptr.
  INSERT_SCROLLER_GROUP(90, "Values", values.SECTION2, section_header, 0x1);
  INSERT_TEXT(10, 8, "Meter", TEXTCOLOR, 0);
  INSERT_METER(70, 260, 12, values.METER, 0, 100);
  INSERT_TEXT(10, 32, "String", TEXTCOLOR, 0);
  INSERT_EDITBOX(70, 28, 260, 48, &values.NAME, EF_STRING);
  INSERT_TEXT(10, 60, "Number", TEXTCOLOR, 0);
  INSERT_EDITINTEGER(70, 56, 140, 73, values.SPIN, 0, 10, 0);
  INSERT_SCROLLER_GROUP(120, "More", values.SECTION3, nullptr, 0);
  INSERT_TEXTWRAPPED(10, 6, 260, 110,
                     "A collapsed section takes only its header; opening it pushes the sections after it down and "
                     "the scroll bar follows the content.",
                     TEXTCOLOR, 0);
  // Without this the objects inserted for the next page would still fall inside the scroller.
  INSERT_SCROLLER_END();
}

void groups_page() {
  INSERT_SELECTOR("Groups", values.PAGE);
  INSERT_OPTIONLIST(10, TOP, "Show group one", 1, values.GROUP, 0);
  INSERT_OPTIONLIST(150, TOP, "Show group two", 2, values.GROUP, 0);
  // "Group one" and "Group two" have the same rectangle and differ in their number. GROUP holds
  // the number of the one to show, so the two never have to share the space.
  INSERT_GROUP(10, TOP + 20, 290, TOP + 150, "Group one", 1, values.GROUP, 0);
  INSERT_TEXT(20, TOP + 46, "The first group's objects", TEXTCOLOR, 0);
  INSERT_CHECKBOX(20, TOP + 66, values.CHECK, "Check box", 0);
  INSERT_METER(20, 270, TOP + 92, values.METER2, 0, 100);
  INSERT_GROUP_END();
  INSERT_GROUP(10, TOP + 20, 290, TOP + 150, "Group two", 2, values.GROUP, 0);
  INSERT_TEXT(20, TOP + 46, "The second group's objects", TEXTCOLOR, 0);
  INSERT_EDITBOX(20, TOP + 66, 270, TOP + 86, &values.NAME, EF_STRING);
  INSERT_GROUP_END();

  INSERT_OPTIONLIST(310, TOP, "Extended one", 1, values.GROUPEX, 0);
  INSERT_OPTIONLIST(440, TOP, "Extended two", 2, values.GROUPEX, 0);
  INSERT_GROUPEX(310, TOP + 20, 590, TOP + 150, "Extended group", 1, values.GROUPEX, 0);
  INSERT_TEXT(320, TOP + 46, "An extended group may hold a plain one", TEXTCOLOR, 0x2);
  // Needs both variables: the outer group wants GROUPEX = 1 and this one GROUP = 1. With GROUP = 2
  // the outer frame stays and this part of it is empty.
  INSERT_GROUP(320, TOP + 64, 580, TOP + 140, "Inner group", 1, values.GROUP, 0);
  INSERT_TEXT(330, TOP + 90, "Shown with group one", TEXTCOLOR, 0);
  // The inner group is closed first, then the extended one around it.
  INSERT_GROUP_END();
  INSERT_GROUPEX_END();
  INSERT_GROUPEX(310, TOP + 20, 590, TOP + 150, "", 2, values.GROUPEX, OF_DISABLED);
  INSERT_TEXT(320, TOP + 46, "An invisible group: no frame, no caption", TEXTCOLOR, 0);
  INSERT_GROUPEX_END();

  label(10, TOP + 166, "A clip area");
  // Has the rectangle of the user object that follows, since clipped_ramp draws beyond it on both
  // sides. The clip ends at INSERT_CLIPAREAEND, before the next label.
  INSERT_CLIPAREA(10, TOP + 184, 290, TOP + 204);
  INSERT_USEROBJECT(10, TOP + 184, 290, TOP + 204, clipped_ramp);
  INSERT_CLIPAREAEND();
  label(310, TOP + 166, "A user area: press it");
  // Three objects on one rectangle work together: user_area draws it, user_press counts the
  // presses and the cursor object changes the pointer. Move all three or none.
  INSERT_USEROBJECT(310, TOP + 184, 590, TOP + 204, user_area);
  INSERT_USERACTION(310, TOP + 184, 590, TOP + 204, user_press);
  INSERT_MOUSECURSOR(310, TOP + 184, 590, TOP + 204, CRVIBEAM);
  label(10, TOP + 223, "Size");
  INSERT_MENU(60, TOP + 220, 200, TOP + 240, size_menu, values.SIZE);
  INSERT_BUBBLEHELP(60, TOP + 220, 200, TOP + 240, "A drop-down menu");
}

}  // namespace

// Builds the menus first, then opens the window, collects the objects of the four pages and binds
// them to the window. The order of the page calls is the order in which the tabs are inserted.
uint16_t OPENWIDGETS(int32_t x1, int32_t y1) {
  build_menus();
  const uint16_t h = OPENCLIENT("Widgets", x1, y1, WIDGETSWIDTH, WIDGETSHEIGHT, WF_CLOSE | WF_MINIMIZE);
  // No window means nothing to attach objects to, so it leaves before INSERT_START and no list is
  // left half built. Callers get the 0.
  if (h == 0) return 0;
  // Everything inserted between this and INSERT_FINISH goes into one list, which INSERT_FINISH
  // hands to window h. An early return in between would leave it unfinished.
  INSERT_START();
  texts_and_buttons_page();
  fields_page();
  lists_page();
  groups_page();
  INSERT_FINISH(h);
  return h;
}

// Just stores the number: it is not checked against the four pages, and nothing is redrawn here.
void SHOWWIDGETSPAGE(int16_t page) { values.PAGE = page; }

void WATCHWIDGETS() {
  // Both helpers return a function that refers to the member itself, so each reading gives the
  // value of that moment. A captured copy would stay at the value of the registration. This holds
  // up only because values lives as long as the program.
  auto onoff = [](const bool& b) { return [&b] { return std::string(b ? "on" : "off"); }; };
  // std::to_string promotes small integers to int, so the uint8_t BYTE comes out as "200" and not
  // as a character.
  auto number = [](const auto& v) { return [&v] { return std::to_string(v); }; };
  WATCHVALUE("Widgets.Page", number(values.PAGE));
  WATCHVALUE("Widgets.Switch", onoff(values.SWITCH));
  WATCHVALUE("Widgets.ImageSwitch", onoff(values.SWITCHIMAGE));
  WATCHVALUE("Widgets.Check", onoff(values.CHECK));
  WATCHVALUE("Widgets.DisableExtended", onoff(values.CHECKOFF));
  WATCHVALUE("Widgets.Option", number(values.OPTION));
  WATCHVALUE("Widgets.Picture", number(values.PICTURE));
  WATCHVALUE("Widgets.Icon", number(values.ICONCHOICE));
  WATCHVALUE("Widgets.Actions", number(values.ACTIONS));
  WATCHVALUE("Widgets.UserPresses", number(values.USERPRESSES));
  // Refers to the string in the same way. The quotes make an empty string show as a pair of quotes
  // instead of nothing.
  auto text = [](const SHORTSTRING& v) {
    return [&v] {
      std::string q(1, '"');  // appended: GCC 12 misreads a chain of + on strings here
      q.append(v.c_str()).push_back('"');
      return q;
    };
  };
  WATCHVALUE("Widgets.String", text(values.NAME));
  WATCHVALUE("Widgets.Byte", number(values.BYTE));
  WATCHVALUE("Widgets.Small", number(values.SMALL));
  WATCHVALUE("Widgets.Long", number(values.LONG));
  WATCHVALUE("Widgets.Spin", number(values.SPIN));
  WATCHVALUE("Widgets.Meter", number(values.METER));
  WATCHVALUE("Widgets.Meter2", number(values.METER2));
  WATCHVALUE("Widgets.ScrollBar", number(values.HBAR));
  WATCHVALUE("Widgets.MenuItem", number(values.MENUITEM));
  WATCHVALUE("Widgets.Size", number(values.SIZE));
  WATCHVALUE("Widgets.MenuText", text(values.MENUTEXT));
  WATCHVALUE("Widgets.MenuNumber", number(values.MENUNUMBER));
  WATCHVALUE("Widgets.Combo", number(values.COMBO));
  WATCHVALUE("Widgets.ListRow", number(values.LISTSELECTED));
  WATCHVALUE("Widgets.Group", number(values.GROUP));
  WATCHVALUE("Widgets.GroupEx", number(values.GROUPEX));
}

// ---------------------------------------------------------------- read me

namespace {

// The loaded text block, or null when there is none. OPENREADME loads it and hands the same
// pointer to the window's text object; RELEASEREADME lets it go.
void* readme = nullptr;
int16_t readmefirst = 0, readmelast = 0;
// Kept outside OPENREADME because INSERT_TEXTWRAPPED is given its c_str(). A local string would be
// gone once the function returned.
std::string readmemissing;

// The README is UTF-8; the fonts hold the codes 32..255 of Latin-1.
void to_latin1(void* block) {
  // The block starts with its total length, the header included, so the text has length -
  // TEXTBLOCKHEADER bytes. The value has to be at least the header's size, or that unsigned
  // subtraction wraps to a huge number. memcpy reads it whatever the block's alignment.
  uint32_t length;
  std::memcpy(&length, block, sizeof length);
  char* text = static_cast<char*>(block) + TEXTBLOCKHEADER;
  const std::string latin1 = LATIN1TEXT(std::string_view(text, length - TEXTBLOCKHEADER));
  std::memcpy(text, latin1.data(), latin1.size());  // never longer than the UTF-8 it came from
  // The text is rewritten in place and usually shrinks, so the stored length must follow.
  // Otherwise the old tail would be shown after the new text.
  length = static_cast<uint32_t>(latin1.size()) + TEXTBLOCKHEADER;
  std::memcpy(block, &length, sizeof length);
}

// Asks the system where the running program lies, so the result does not depend on the current
// directory: /opt/demo/bin/demo gives /opt/demo/bin. If the link cannot be read, the string is
// empty, no slash is found and "." is returned.
std::string program_folder() {
  char path[PATH_MAX];
  // readlink writes no closing zero, so the string below is built from the count n.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

}  // namespace

// Walks the bytes, decoding each well-formed UTF-8 sequence into one code and passing other bytes
// through unchanged. The result is never longer than the input, and to_latin1 depends on that when
// it writes back in place. A new replacement must therefore take no more bytes than the sequence
// it stands for: "..." just fits, as U+2026 takes three.
std::string LATIN1TEXT(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    // The first byte tells the length of the sequence. Bytes that cannot start one (80 to C1 and
    // F5 to FF) count as 1, as plain ASCII does.
    const int n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
    // Keeps only the first byte's share of the code; the loop adds six bits for each further byte.
    // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, which is é.
    uint32_t code = n == 4 ? b & 0x07u : n == 3 ? b & 0x0Fu : n == 2 ? b & 0x1Fu : b;
    // False for single bytes, so ASCII takes the copying branch below, and false for a sequence
    // cut off by the end of the text, so the loop never reads past it.
    bool whole = n > 1 && i + static_cast<size_t>(n) <= utf8.size();
    for (int k = 1; whole && k < n; ++k) {
      const auto c = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
      // A following byte must have the form 10xxxxxx. At the first one that does not, the sequence
      // is given up and only its first byte is used; the rest is looked at afresh.
      whole = (c & 0xC0) == 0x80;
      code = code << 6 | (c & 0x3Fu);
    }
    if (!whole) {  // a lone byte: kept, it is Latin-1 already
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    i += static_cast<size_t>(n);
    // The first 256 codes of Unicode are those of Latin-1, so the code is the byte.
    if (code < 256) {
      out += static_cast<char>(code);
    } else if (code == 0x2013 || code == 0x2014 || code == 0x2212) {
      out += '-';
    } else if (code == 0x2018 || code == 0x2019) {
      out += '\'';
    } else if (code == 0x201C || code == 0x201D) {
      out += '"';
    } else if (code == 0x2026) {
      out += "...";
    } else if (code == 0x2192) {
      out += "->";
    } else {
      // One mark for a whole character, however many bytes it took.
      out += '?';
    }
  }
  return out;
}

std::vector<std::string> READMEPLACES() {
  // In order of preference: OPENREADME takes the first place that loads. Both paths start at the
  // program's own folder.
  const std::string folder = program_folder();
  std::vector<std::string> places{folder + "/README.md", folder + "/../share/movrala/README.md"};
#ifdef DEMO_SOURCE_DIR
  // The source folder comes last, so a README beside the program wins over it. The entry exists
  // only in builds that define the macro.
  places.push_back(std::string(DEMO_SOURCE_DIR) + "/README.md");
#endif
  return places;
}

uint16_t OPENREADME(int32_t x1, int32_t y1, const std::vector<std::string>& places) {
  // Lets go of the block from an earlier call before LOADTEXTFILE fills the pointer again;
  // otherwise that block would be lost.
  RELEASETEXTFILE(readme);
  // A new text starts from its top, not from where the last one was left.
  readmefirst = readmelast = 0;
  readmemissing.clear();
  for (const std::string& p : places)
    if (p.size() <= SHORTSTRING::CAPACITY && LOADTEXTFILE(SHORTSTRING(p), readme)) {
      // Once for each loaded block: text that is already Latin-1 can hold byte pairs that look
      // like UTF-8, and a second pass would change them. The loop stops here, so later places are
      // not tried.
      to_latin1(readme);
      break;
    }
  const uint16_t h = OPENCLIENT("Read me", x1, y1, READMEWIDTH, READMEHEIGHT, WF_CLOSE | WF_MINIMIZE);
  // The block stays loaded when the window cannot be opened. The next OPENREADME or RELEASEREADME
  // frees it.
  if (h == 0) return 0;
  INSERT_START();
  if (readme) {
    INSERT_TEXTFILE(4, 4, -4, -4, readme, readmefirst, readmelast, 0);  // the engine takes the block itself
  } else {
    readmemissing = "README.md was not found beside the program or in its source folder.";
    INSERT_TEXT(10, 10, SHORTSTRING("No README.md to show."), TEXTCOLOR, 0x1);
    INSERT_TEXTWRAPPED(10, 30, -10, -10, readmemissing.c_str(), TEXTCOLOR, 0);
  }
  INSERT_FINISH(h);
  return h;
}

// Tells whether a text block is held, not whether the window is open. After OPENREADME it is false
// when none of the places could be loaded and the window shows the notice instead.
bool READMESHOWN() { return readme != nullptr; }

// The window's text object was given this same block, so call it only once that window is no
// longer drawn.
void RELEASEREADME() { RELEASETEXTFILE(readme); }

}  // namespace demo

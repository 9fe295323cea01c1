// The interactive part of the desktop: the "Form" window with fields of
// every type in Tab order, the menu bar with its drop-downs and sub-menus,
// and the report of every value the user changes.
#include <cstdio>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/engine/engine.h"
#include "desktop/kit/kit.h"
#include "desktop/windows/windows.h"
#include "gravlin/gravlin.h"
#include "program/demo.h"

namespace demo {

// Puts the form's fields and the menu bar on the desktop and reports changed values as text. The
// form window's objects work on one static record, whose values outlast the window. Watches turn
// those values into strings, and a line is reported when a string differs from the one remembered.
// OPENFORM has to come before WATCHFORM, because registering a watch evaluates it at once and the
// colour watch reads a list that OPENFORM fills. On the bar, a press is matched to a title, that
// title's menu runs, and the chosen number is reported and then acted on.
bool QUITREQUESTED = false;

namespace {

using namespace desktop;

// ----------------------------------------------------------- the watches

struct TWATCH {
  std::string NAME;
  std::function<std::string()> SHOW;
  // The text last seen, not the value, so a change that leaves the text the same goes unreported.
  std::string LAST;
};
std::vector<TWATCH> watches;

// Built by appending: GCC 12 misreads a chain of + on strings here.
std::string quoted(const SHORTSTRING& s) {
  // The quotes keep an empty string visible in the report, as "". push_back returns nothing, so it
  // has to end the chain.
  std::string q(1, '"');
  q.append(s.c_str()).push_back('"');
  return q;
}
std::string real(float v) {
  char b[32];
  // %g keeps six significant digits, so 1.65f shows as 1.65 rather than its longer double
  // expansion. Changes beyond the sixth digit give the same text and are not reported.
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

// ---------------------------------------------------------------- the form

struct TFORM {
  int16_t PAGE = 1;
  SHORTSTRING NAME = "Ada";
  SHORTSTRING PASSWORD = "";
  uint8_t AGE = 36;
  int16_t YEAR = 1843;
  int32_t SAVINGS = 1000;
  float HEIGHT = 1.65f;
  int16_t CHILDREN = 3;
  float RATING = 1.5f;
  bool NEWSLETTER = false, TERMS = true;
  int16_t CONTACT = 1;
  int16_t VOLUME = 50;
  uint16_t COLOUR = 1;
  SHORTSTRING CITY = "London";
};
// Static because the inserted objects are handed references and addresses into it. A form closed
// and opened again starts from the values and the page it was left with.
TFORM form;
// GENERATEMENU is given a cursor but no buffer size, so check the room here before adding entries.
uint8_t colour_list[128], city_list[256];

}  // namespace

void WATCHVALUE(const std::string& name, std::function<std::string()> show) {
  watches.push_back({name, std::move(show), {}});
  // Taking the starting text now keeps the initial value from being reported as a change. It is
  // read through watches.back() because show has already been moved from.
  watches.back().LAST = watches.back().SHOW();
}

void REPORTCHANGES() {
  // A SHOW function must not add or clear watches, as that would invalidate this loop's reference.
  for (TWATCH& w : watches) {
    std::string now = w.SHOW();
    if (now == w.LAST) continue;
    w.LAST = now;
    std::string line = w.NAME;
    line.append(": ").append(now);
    REPORT(line);
  }
}

// Needed before the watches are registered again, or a value would be watched twice and its change
// told twice.
void CLEARWATCHES() { watches.clear(); }

uint16_t OPENFORM(int32_t x1, int32_t y1) {
  uint8_t* c = colour_list;
  for (const char* t : {"Red", "Green", "Blue", "Yellow"}) GENERATEMENU(c, t, 0);
  uint8_t* t = city_list;
  for (const char* n : {"London", "Paris", "Rome", "Vienna", "Oslo"}) GENERATEMENU(t, n, 0);
  const uint16_t h = OPENCLIENT("Form", x1, y1, FORMWIDTH, FORMHEIGHT, WF_CLOSE | WF_MINIMIZE);
  if (h == 0) return 0;
  // T is the top of the first row, L the label column, F the field column and R the right edge.
  // Rows on the first page are 25 apart with labels 3 below the field's top: Age, the third row,
  // has its box at 28 + 50 = 78 and its label at 81.
  constexpr int32_t T = 28, L = 10, F = 120, R = 330;
  INSERT_START();
  // Before the first tab: on both pages.
  INSERT_BUTTONACTION(R - 170, -28, R - 90, -8, "OK", [] { REPORT("Form: OK"); }, BF_BOLD);
  INSERT_BUTTONACTION(R - 80, -28, R, -8, "Cancel", [] { REPORT("Form: Cancel"); }, 0);
  INSERT_BUBBLEHELP(R - 170, -28, R - 90, -8, "Takes the form as it stands");
  INSERT_BUBBLEHELP(R - 80, -28, R, -8, "Leaves the form as it was");
  INSERT_SELECTOR("Person", form.PAGE);
  INSERT_TEXT(L, T + 3, "Name", TEXTCOLOR, 0);
  // The EF_ flag has to agree with the type of the field whose address is passed; changing a type
  // in TFORM means changing its flag here too.
  INSERT_EDITBOX(F, T, R, T + 20, &form.NAME, EF_STRING);
  INSERT_TEXT(L, T + 28, "Password", TEXTCOLOR, 0);
  INSERT_EDITBOX(F, T + 25, R, T + 45, &form.PASSWORD, EF_STRING | EF_PASSWORD);
  INSERT_TEXT(L, T + 53, "Age (byte)", TEXTCOLOR, 0);
  INSERT_EDITBOX(F, T + 50, 200, T + 70, &form.AGE, EF_BYTE);
  INSERT_TEXT(L, T + 78, "Year (small)", TEXTCOLOR, 0);
  INSERT_EDITBOX(F, T + 75, 200, T + 95, &form.YEAR, EF_SMALLINT);
  INSERT_TEXT(L, T + 103, "Savings (long)", TEXTCOLOR, 0);
  INSERT_EDITBOX(F, T + 100, 240, T + 120, &form.SAVINGS, EF_LONGINT);
  INSERT_TEXT(L, T + 128, "Height (real)", TEXTCOLOR, 0);
  INSERT_EDITBOX(F, T + 125, 200, T + 145, &form.HEIGHT, EF_REAL);
  INSERT_TEXT(L, T + 153, "Children", TEXTCOLOR, 0);
  INSERT_EDITINTEGER(F, T + 150, 190, T + 167, form.CHILDREN, 0, 12, 0);
  INSERT_TEXT(L, T + 178, "Rating", TEXTCOLOR, 0);
  INSERT_EDITREAL(F, T + 175, 190, T + 192, form.RATING, 0.0f, 5.0f, 1, 0);
  INSERT_TEXT(L, T + 203, "City", TEXTCOLOR, 0);
  INSERT_MENUEX(F, T + 200, 240, T + 220, city_list, &form.CITY, 0x2);
  INSERT_SELECTOR("Choices", form.PAGE);
  INSERT_CHECKBOX(L, T + 4, form.NEWSLETTER, "Send the newsletter", 0);
  INSERT_CHECKBOX(L, T + 22, form.TERMS, "Accept the terms", 0);
  INSERT_BORDER(L, T + 44, 200, T + 120, "Contact by");
  // The three options share form.CONTACT and differ by the number they stand for, so the starting
  // value 1 selects "Letter".
  INSERT_OPTIONLIST(L + 10, T + 64, "Letter", 1, form.CONTACT, 0);
  INSERT_OPTIONLIST(L + 10, T + 82, "Telephone", 2, form.CONTACT, 0);
  INSERT_OPTIONLIST(L + 10, T + 100, "Mail", 3, form.CONTACT, 0);
  INSERT_TEXT(L, T + 134, "Volume", TEXTCOLOR, 0);
  INSERT_METER(80, R, T + 138, form.VOLUME, 0, 100);
  INSERT_TEXT(L, T + 160, "Colour", TEXTCOLOR, 0);
  INSERT_MENU(80, T + 156, 200, T + 176, colour_list, form.COLOUR);
  INSERT_FINISH(h);
  return h;
}

void WATCHFORM() {
  WATCHVALUE("Form.Page", [] { return std::to_string(form.PAGE); });
  WATCHVALUE("Form.Name", [] { return quoted(form.NAME); });
  WATCHVALUE("Form.Password", [] { return quoted(form.PASSWORD); });
  // to_string promotes the byte to int, so 36 prints as a number and not as a character.
  WATCHVALUE("Form.Age", [] { return std::to_string(form.AGE); });
  WATCHVALUE("Form.Year", [] { return std::to_string(form.YEAR); });
  WATCHVALUE("Form.Savings", [] { return std::to_string(form.SAVINGS); });
  WATCHVALUE("Form.Height", [] { return real(form.HEIGHT); });
  WATCHVALUE("Form.Children", [] { return std::to_string(form.CHILDREN); });
  WATCHVALUE("Form.Rating", [] { return real(form.RATING); });
  WATCHVALUE("Form.City", [] { return quoted(form.CITY); });
  WATCHVALUE("Form.Newsletter", [] { return std::string(form.NEWSLETTER ? "on" : "off"); });
  WATCHVALUE("Form.Terms", [] { return std::string(form.TERMS ? "on" : "off"); });
  WATCHVALUE("Form.Contact", [] { return std::to_string(form.CONTACT); });
  WATCHVALUE("Form.Volume", [] { return std::to_string(form.VOLUME); });
  // COLOUR holds an entry's number counted from 1, so the list is needed to name it: 1 gives
  // "Red". CITY holds the text itself.
  WATCHVALUE("Form.Colour", [] { return std::string(GETMENUOBJECT(form.COLOUR, colour_list).c_str()); });
}

// ------------------------------------------------------------ the menu bar

namespace {

uint8_t desktop_menu[256], windows_menu[1024], gallery_menu[1024], widgets_menu[256], pages_menu[256];
uint16_t menubar = 0;

struct TTITLE {
  const char* TEXT;
  const uint8_t* LIST;
};
// act tests the first three titles by position and the other three by list pointer, so moving one
// of the first three means changing act. Only addresses are stored, which lets OPENMENUBAR fill
// the lists later.
const TTITLE TITLES[] = {{"Desktop", desktop_menu}, {"Windows", windows_menu}, {"Widgets", widgets_menu},
                         {"Dialogs", DIALOGSMENU}, {"Window", WINDOWMENU()}, {"File", FILEMENU}};
constexpr int32_t TITLEGAP = 16;

// Adds up the widths of the titles before n. With widths 50 and 56, titles 0, 1 and 2 start at 8,
// 74 and 146. Font 0 is set first so that drawing and hit testing measure alike.
int32_t title_x(size_t n) {
  int32_t x = 8;
  ACTIVEFONT = 0;
  for (size_t i = 0; i < n; ++i) x += XFGETTEXTLENGTH(SHORTSTRING(TITLES[i].TEXT)) + TITLEGAP;
  return x;
}

void draw_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gravlin::DRAWBARCLIP(x1, y1, x2, y2, MENUCOLOR);
  SUBLIGHTH(x1, x2, y2, MEDLIGHT);
  ADDLIGHTH(x1, x2, y1, HILIGHT);
  for (size_t i = 0; i < std::size(TITLES); ++i)
    XFPRINTCLIP(x1 + title_x(i), y1 + 4, SHORTSTRING(TITLES[i].TEXT), MENUTEXT);
}

// A title with no open window is ignored; nothing is reopened.
void raise_named(const std::string& title) {
  const uint16_t h = WINDOWNAMED(title.c_str());
  if (h != 0) RAISEWINDOW(h);
}

// Added to submenu numbers to keep them apart from the top level's: the third card arrives as 103,
// the second page as 202. More than 100 cards would run into the pages' range.
constexpr uint16_t GALLERYBASE = 100, PAGESBASE = 200;

void act(size_t menu, uint16_t item) {
  if (item == 0) return;
  if (TITLES[menu].LIST == DIALOGSMENU) return DIALOGCHOSEN(item);
  if (TITLES[menu].LIST == WINDOWMENU()) return WINDOWMENUACT(item);
  if (TITLES[menu].LIST == FILEMENU) return FILECHOSEN(item);
  if (menu == 0) {
    // Separators take a number too, so Quit is 3, not 2. In the Windows menu the "Gallery" entry
    // takes 1, which puts "Read me" at 2.
    if (item == 1) PAINTDESKTOP(true);
    if (item == 3) QUITREQUESTED = true;
  } else if (menu == 1) {
    if (item > GALLERYBASE && item <= GALLERYBASE + GALLERYCARDS().size())
      raise_named(GALLERYCARDS()[item - GALLERYBASE - 1].TITLE);
    if (item == 2) raise_named("Read me");
    if (item == 3) raise_named("Widgets");
    if (item == 4) raise_named("Form");
  } else if (menu == 2) {
    if (item > PAGESBASE && item <= PAGESBASE + WIDGETSPAGES) {
      SHOWWIDGETSPAGE(static_cast<int16_t>(item - PAGESBASE));
      const uint16_t h = WINDOWNAMED("Widgets");
      // RAISEWINDOW paints when it succeeds, but returns false if the window is already active and
      // on top. The new page then still needs painting.
      if (h != 0 && !RAISEWINDOW(h)) PAINTDESKTOP(true);
    }
  }
}

void press_bar(int32_t x, int32_t) {
  // Searching from the right, the first title starting at or before x + 8 wins, so the gap is
  // split between neighbours. With titles at 8 and 74, x = 65 opens the first and 66 the second. A
  // press beyond the last title opens the last menu.
  for (size_t i = std::size(TITLES); i-- > 0;) {
    if (x < title_x(i) - TITLEGAP / 2) continue;
    uint16_t result = 0;
    EXECUTEMENU(static_cast<int16_t>(WIN[menubar].X1 + title_x(i) - 6), static_cast<int16_t>(WIN[menubar].Y2 + 1),
                TITLES[i].LIST, result, MM_POPUP);
    if (result != 0) {
      std::string name;
      // Tested before the number ranges, since this menu's names come from WINDOWMENUITEM whatever
      // the number.
      if (TITLES[i].LIST == WINDOWMENU())
        name = WINDOWMENUITEM(result);
      else if (result > PAGESBASE)
        name = GETMENUOBJECT(static_cast<uint16_t>(result - PAGESBASE), pages_menu).c_str();
      else if (result > GALLERYBASE)
        name = GETMENUOBJECT(static_cast<uint16_t>(result - GALLERYBASE), gallery_menu).c_str();
      else
        name = GETMENUOBJECT(result, TITLES[i].LIST).c_str();
      std::string line("menu: ");
      // Drops the shortcut after the bar: "Quit|Esc" is told as "Quit". Without a bar, find
      // returns npos and the whole name stays.
      line.append(TITLES[i].TEXT).append(" / ").append(name.substr(0, name.find('|')));
      REPORT(line);
    }
    // Comes after the report, so the menu line precedes whatever the action itself reports.
    act(i, result);
    return;
  }
}

}  // namespace

uint16_t OPENMENUBAR() {
  uint8_t* c = desktop_menu;
  GENERATEMENU(c, "Repaint", 0);
  GENERATEMENU(c, "", MI_SEPARATOR);
  GENERATEMENU(c, "Quit|Esc", MI_BOLD);
  c = gallery_menu;
  for (const TCARD& card : GALLERYCARDS()) GENERATEMENU(c, SHORTSTRING(card.TITLE), 0);
  c = windows_menu;
  GENERATEMENU(c, "Gallery", MI_SUBMENU);
  GENERATESUBMENU(c, gallery_menu, GALLERYBASE);
  GENERATEMENU(c, "Read me", 0);
  GENERATEMENU(c, "Widgets", 0);
  GENERATEMENU(c, "Form", 0);
  c = pages_menu;
  // The order gives the page number passed to SHOWWIDGETSPAGE, and act ignores entries beyond
  // WIDGETSPAGES.
  for (const char* p : {"Buttons", "Fields", "Lists", "Groups"}) GENERATEMENU(c, p, 0);
  c = widgets_menu;
  GENERATEMENU(c, "Show page", MI_SUBMENU);
  GENERATESUBMENU(c, pages_menu, PAGESBASE);
  BUILDDIALOGSMENU();
  BUILDFILEMENU();
  menubar = OPENWINDOW(0, 0, gravlin::GETMAXX, MENUBARHEIGHT - 1, SHORTSTRING("Menu bar"),
                       WF_PANEL | WF_NOFRAME | WF_FIXED);
  // The menus are already built by now; a failed open just leaves no bar to reach them from.
  if (menubar == 0) return 0;
  INSERT_START();
  INSERT_USEROBJECT(0, 0, -1, -1, draw_bar);
  INSERT_USERACTION(0, 0, -1, -1, press_bar);
  INSERT_FINISH(menubar);
  return menubar;
}

}  // namespace demo

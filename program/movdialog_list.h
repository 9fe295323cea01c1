// movdialog's --list: what the rows are, what is chosen and printed, and
// the list box that shows them (movdialog_list.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/movdialog.h"

namespace movdialog {

struct TLISTMODEL {
  enum class TKIND { PLAIN, CHECK, RADIO };
  std::vector<std::string> HEADERS;             // one per column, as --column gave them
  std::vector<std::vector<std::string>> ROWS;   // each as many cells as there are columns
  TKIND KIND = TKIND::PLAIN;                    // CHECK, RADIO: the first column is the box
  bool MULTIPLE = false;
  std::vector<bool> MARKED;                     // ticked, or chosen in a --multiple list
  std::vector<int32_t> HIDDEN;                  // --hide-column numbers, from 1
  int32_t PRINTCOLUMN = 1;                      // from 1; 0: every column but the box
  int32_t CURSOR = 0;                           // the keyboard's row, from 0
};

// The rows from the cells in reading order, a row per --column; the last
// one filled up with empty cells. A check or radio row is ticked when its
// first cell is TRUE (in any case); a radio list keeps the last one.
TLISTMODEL MAKELIST(const TOPTIONS& o, const std::vector<std::string>& cells);
// Whether column (from 1) is shown.
bool LISTSHOWN(const TLISTMODEL& l, int32_t column);
// Space or a press on row (from 0): ticks a check box, moves the radio
// choice, marks a row of a --multiple list.
void LISTTOGGLE(TLISTMODEL& l, int32_t row);
// What OK prints (without the line end): the print column of each chosen
// row, joined by separator; --print-column=ALL joins a row's cells by it.
std::string LISTANSWER(const TLISTMODEL& l, const std::string& separator);

// The list box's size for the model; the box keeps l until the dialog ends.
struct TLISTSIZE {
  int32_t WIDTH, HEIGHT;
};
TLISTSIZE LISTSIZE(TLISTMODEL& l, const TOPTIONS& o);
// Inserts the header line and the list box into window h's list.
void INSERT_LIST(uint16_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// --editable: where the cursor row's printed cell is on the screen, and
// its text; false when no cell can be edited.
struct TLISTCELL {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t COLUMN = 0;  // from 0
  std::string TEXT;
};
bool LISTCELL(TLISTCELL& cell);
// The cell's new text.
void LISTSETCELL(const TLISTCELL& cell, const std::string& text);
// A double click on a row has accepted the dialog.
bool LISTACCEPTED();
// A key the list takes: the arrows, Home, End, the page keys move the
// cursor, Space toggles. True when it was one of those.
bool LISTKEY(uint32_t key);

}  // namespace movdialog

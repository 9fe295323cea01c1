// movdialog's dates: --calendar, and the calendar fields of --forms
// (movdialog_dates.cpp, the month view in movdialog_calendar.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "program/movdialog.h"

namespace movdialog {

// A day of the Gregorian calendar; MONTH from 1.
struct TDATE {
  int32_t YEAR = 1970, MONTH = 1, DAY = 1;
  bool operator==(const TDATE&) const = default;
};

inline constexpr int32_t FIRSTYEAR = 1, LASTYEAR = 9999;

int32_t DAYSINMONTH(int32_t year, int32_t month);
bool VALIDDATE(const TDATE& d);
// 0 for Sunday .. 6 for Saturday.
int32_t WEEKDAY(const TDATE& d);
// Days later (negative: earlier), kept within FIRSTYEAR .. LASTYEAR.
TDATE ADDDAYS(const TDATE& d, int32_t days);
// Months later; the day kept, or the month's last when it has fewer.
TDATE ADDMONTHS(const TDATE& d, int32_t months);
TDATE TODAY();
// The date the options name: today's parts where none is given. None when
// that day does not exist (31 April).
std::optional<TDATE> STARTDATE(const TOPTIONS& o);
// The date as strftime prints it; an empty format is the locale's own date
// format (the locale's time names too), which is %m/%d/%y in the C locale.
std::string FORMATDATE(const TDATE& d, const std::string& format);

// The month view: a date, the keys that move it and the pointer's choice.
// It keeps d until the dialog ends; accepted is raised by a double click.
struct TMONTHVIEW {
  TDATE DATE;
  bool ACCEPTED = false;  // a day was double-clicked
  bool MARKED = false;    // the keyboard's field among others: a focus mark round the days
};
inline constexpr int32_t MONTHVIEWS = 8;
inline constexpr int32_t MONTHVIEWWIDTH = 7 * 26 + 2, MONTHVIEWHEIGHT = 22 + 18 + 6 * 17 + 2;
// Inserts the month's name and year with their stepping buttons and the
// grid of days, MONTHVIEWWIDTH x MONTHVIEWHEIGHT from (x, y) of window h.
// A dialog has room for MONTHVIEWS of them; false when they are taken.
bool INSERT_MONTHVIEW(uint16_t h, TMONTHVIEW& v, int32_t x, int32_t y);
// A new dialog: every view's room free again.
void RESETMONTHVIEWS();
// The arrows move by a day or a week, Page Up and Page Down by a month
// (with Shift by a year), Home and End to the month's first and last day.
bool MONTHVIEWKEY(TMONTHVIEW& v, uint32_t key);

}  // namespace movdialog

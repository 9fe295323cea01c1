// movdialog's dates: the Gregorian calendar's arithmetic, the date the
// options name, and the date printed as strftime prints it. Apart from the
// month view, so the command line's checks need no display code.
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <ctime>

#include "program/movdialog_calendar.h"

namespace movdialog {

namespace {

constexpr bool leap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 1 January 1970 (negative before), after Howard Hinnant's
// civil-from-days algorithms.
int64_t days_from_civil(const TDATE& d) {
  const int64_t y = d.YEAR - (d.MONTH <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (d.MONTH + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + d.DAY - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

TDATE civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const auto day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int32_t>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

}  // namespace

int32_t DAYSINMONTH(int32_t year, int32_t month) {
  constexpr std::array<int32_t, 12> DAYS{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && leap(year) ? 29 : DAYS[static_cast<size_t>(month - 1)];
}

bool VALIDDATE(const TDATE& d) {
  return d.YEAR >= FIRSTYEAR && d.YEAR <= LASTYEAR && d.DAY >= 1 && d.DAY <= DAYSINMONTH(d.YEAR, d.MONTH);
}

int32_t WEEKDAY(const TDATE& d) {
  const int64_t z = days_from_civil(d);
  return static_cast<int32_t>((z % 7 + 7 + 4) % 7);  // 1 January 1970 was a Thursday
}

TDATE ADDDAYS(const TDATE& d, int32_t days) {
  const int64_t z = std::clamp<int64_t>(days_from_civil(d) + days, days_from_civil({FIRSTYEAR, 1, 1}),
                                        days_from_civil({LASTYEAR, 12, 31}));
  return civil_from_days(z);
}

TDATE ADDMONTHS(const TDATE& d, int32_t months) {
  const int64_t index = std::clamp<int64_t>(int64_t{d.YEAR} * 12 + (d.MONTH - 1) + months, int64_t{FIRSTYEAR} * 12,
                                            int64_t{LASTYEAR} * 12 + 11);
  TDATE r{static_cast<int32_t>(index / 12), static_cast<int32_t>(index % 12) + 1, d.DAY};
  r.DAY = std::min(r.DAY, DAYSINMONTH(r.YEAR, r.MONTH));
  return r;
}

TDATE TODAY() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<TDATE> STARTDATE(const TOPTIONS& o) {
  const TDATE today = TODAY();
  const TDATE d{o.YEAR > 0 ? o.YEAR : today.YEAR, o.MONTH > 0 ? o.MONTH : today.MONTH, o.DAY > 0 ? o.DAY : today.DAY};
  if (VALIDDATE(d)) return d;
  // Only a day given by the script can be missing from the month: today's
  // day in another month is moved to that month's last.
  if (o.DAY == 0 && d.MONTH >= 1 && d.MONTH <= 12) return TDATE{d.YEAR, d.MONTH, DAYSINMONTH(d.YEAR, d.MONTH)};
  return std::nullopt;
}

std::string FORMATDATE(const TDATE& d, const std::string& format) {
  // The user's time locale, for this call only: the process keeps its own.
  const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  const locale_t c = user ? user : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  if (c == nullptr) return "";  // no locale at all: the C library is out of memory
  const std::string f = format.empty() ? std::string(nl_langinfo_l(D_FMT, c)) : format;
  std::tm t{};
  t.tm_year = d.YEAR - 1900, t.tm_mon = d.MONTH - 1, t.tm_mday = d.DAY;
  t.tm_wday = WEEKDAY(d);
  t.tm_yday = static_cast<int>(days_from_civil(d) - days_from_civil({d.YEAR, 1, 1}));
  t.tm_isdst = -1;
  std::string out;
  if (!f.empty()) {
    // strftime gives 0 both for a full buffer and an empty result: grow a
    // few times, then take the empty answer.
    for (size_t size = 128; size <= 16384 && out.empty(); size *= 4) {
      std::string buffer(size, '\0');
      const size_t n = strftime_l(buffer.data(), buffer.size(), f.c_str(), &t, c);
      if (n > 0) out.assign(buffer.data(), n);
    }
  }
  freelocale(c);
  return out;
}

}  // namespace movdialog

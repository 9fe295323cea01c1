// movdialog's --calendar and --forms headless: their command lines, the
// date arithmetic the month view moves by and the dates as printed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program/movdialog.h"
#include "program/movdialog_calendar.h"

namespace {

using namespace movdialog;

// Checks movdialog's option parser, date functions and help text by calling them directly, with no
// window opened. Command lines go through parse, a thin wrapper of PARSEOPTIONS, and the tests
// then read either the filled OPTIONS or a part of ERROR, depending on OK. The date functions get
// literal dates and are compared with fixed results, many of them at the ends of a month, a year
// or the supported range. The tests share no fixture; only the LC_ALL setting outlives the test
// that makes it.
TPARSED parse(std::vector<std::string> args) { return PARSEOPTIONS(args); }

TEST(MovDialogDates, FormatsAsStrftimeInTheCLocale) {
  // LC_ALL outranks LANG and the other LC_ variables, and the final 1 replaces a value already
  // set, so the English names expected below do not depend on the caller's environment.
  setenv("LC_ALL", "C", 1);
  struct Case {
    TDATE date;
    const char* format;
    const char* printed;
  };
  // Day 060 is January's 31 days plus February's 29. The year 1 is expected without padding, as
  // "1" and not "0001".
  const Case cases[] = {
      {{2024, 3, 5}, "", "03/05/24"},  // the locale's own format, as the other program prints it
      {{2024, 3, 5}, "%Y-%m-%d", "2024-03-05"},
      {{2024, 2, 29}, "%A %d %B %Y, day %j", "Thursday 29 February 2024, day 060"},
      {{1999, 12, 31}, "%a %b %e", "Fri Dec 31"},
      {{1, 1, 1}, "%Y/%m/%d %u", "1/01/01 1"},  // a Monday
      {{9999, 12, 31}, "%d.%m.%Y", "31.12.9999"},
      {{2027, 1, 2}, "no fields %%", "no fields %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FORMATDATE(c.date, c.format), c.printed);
  }
  // A result far longer than a first buffer still comes whole.
  EXPECT_EQ(FORMATDATE({2024, 3, 5}, std::string(300, 'x') + "%d"), std::string(300, 'x') + "05");
}

TEST(MovDialogDates, DaysAndMonthsMoveAcrossTheirEnds) {
  EXPECT_EQ(DAYSINMONTH(2024, 2), 29);
  // 1900 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(DAYSINMONTH(1900, 2), 28);
  EXPECT_EQ(DAYSINMONTH(2000, 2), 29);
  // Weekdays count from Sunday as 0, so this Thursday is 4; the date four days earlier, before the
  // epoch, gives 0.
  EXPECT_EQ(WEEKDAY({1970, 1, 1}), 4);
  EXPECT_EQ(WEEKDAY({1969, 12, 28}), 0);
  EXPECT_EQ(WEEKDAY({2024, 3, 13}), 3);
  EXPECT_EQ(ADDDAYS({2024, 2, 28}, 1), (TDATE{2024, 2, 29}));
  EXPECT_EQ(ADDDAYS({2023, 12, 31}, 1), (TDATE{2024, 1, 1}));
  // One day back from 1 March is 29 February in a leap year, and six more give the 23rd.
  EXPECT_EQ(ADDDAYS({2024, 3, 1}, -7), (TDATE{2024, 2, 23}));
  EXPECT_EQ(ADDDAYS({1, 1, 1}, -1), (TDATE{1, 1, 1}));  // the first day stays
  EXPECT_EQ(ADDDAYS({9999, 12, 31}, 7), (TDATE{9999, 12, 31}));
  EXPECT_EQ(ADDMONTHS({2024, 1, 31}, 1), (TDATE{2024, 2, 29}));  // the month's last day
  EXPECT_EQ(ADDMONTHS({2024, 1, 15}, -1), (TDATE{2023, 12, 15}));
  EXPECT_EQ(ADDMONTHS({2024, 5, 15}, 12), (TDATE{2025, 5, 15}));
  // The result keeps day 1 instead of becoming 31 December: a month step past year 9999 leaves the
  // date unchanged.
  EXPECT_EQ(ADDMONTHS({9999, 12, 1}, 1), (TDATE{9999, 12, 1}));
}

TEST(MovDialogDates, CalendarCommandLines) {
  TPARSED p = parse({"--calendar", "--day=29", "--month=2", "--year=2024", "--date-format=%F", "--text=When?"});
  ASSERT_TRUE(p.OK) << p.ERROR;
  EXPECT_EQ(p.OPTIONS.MODE, TMODE::CALENDAR);
  EXPECT_EQ(STARTDATE(p.OPTIONS), (TDATE{2024, 2, 29}));
  EXPECT_EQ(p.OPTIONS.DATEFORMAT, "%F");
  struct Case {
    std::vector<std::string> args;
    const char* reason;  // a part of the message
  };
  // A value outside its option's own range is refused with that range; a day within 1 to 31 is
  // also checked against its month and year, so 29 February passes for 2024 above and fails for
  // 2023.
  const Case wrong[] = {
      {{"--calendar", "--day=29", "--month=2", "--year=2023"}, "no day 29"},
      {{"--calendar", "--day=31", "--month=4", "--year=2024"}, "no day 31"},
      {{"--calendar", "--day=0"}, "--day needs a whole number from 1 to 31"},
      {{"--calendar", "--month=13"}, "--month needs"},
      {{"--calendar", "--year=10000"}, "--year needs"},
      {{"--calendar", "--day=x"}, "--day needs"},
      {{"--entry", "--day=3"}, "--day does not apply to --entry"},
      {{"--calendar", "--add-entry=Name"}, "does not apply to --calendar"},
  };
  for (const Case& c : wrong) {
    // The last argument labels the case, so no list here may be empty.
    SCOPED_TRACE(c.args.back());
    const TPARSED w = parse(c.args);
    EXPECT_FALSE(w.OK);
    EXPECT_NE(w.ERROR.find(c.reason), std::string::npos) << w.ERROR;
  }
}

TEST(MovDialogDates, FormsKeepTheirFieldsInOrder) {
  using K = TOPTIONS::TFORMFIELD::TKIND;
  const TPARSED p = parse({"--forms", "--add-entry=Name", "--add-password", "Secret", "--add-combo=Shell",
                           "--combo-values=bash|zsh", "--add-calendar=Born", "--add-list=Team",
                           "--list-values=a|b", "--column-values=One", "--show-header", "--separator=;",
                           "--forms-date-format=%d.%m.%Y"});
  ASSERT_TRUE(p.OK) << p.ERROR;
  const auto& f = p.OPTIONS.FORMFIELDS;
  // This has to be an ASSERT: the indexing up to f[4] below would run past a shorter vector.
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].KIND, K::ENTRY);
  EXPECT_EQ(f[1].KIND, K::PASSWORD);
  EXPECT_EQ(f[1].LABEL, "Secret");
  EXPECT_EQ(f[2].KIND, K::COMBO);
  EXPECT_EQ(f[3].KIND, K::CALENDAR);
  EXPECT_EQ(f[4].KIND, K::LIST);
  // The parser keeps a combo's values as one unsplit string.
  EXPECT_EQ(p.OPTIONS.COMBOVALUES, std::vector<std::string>{"bash|zsh"});
  EXPECT_EQ(p.OPTIONS.SEPARATOR, ";");
  // The forms' own option fills the same DATEFORMAT field that --date-format fills for the
  // calendar.
  EXPECT_EQ(p.OPTIONS.DATEFORMAT, "%d.%m.%Y");
  EXPECT_TRUE(p.OPTIONS.SHOWHEADER);
  EXPECT_FALSE(parse({"--forms"}).OK);  // no field
  std::vector<std::string> calendars{"--forms"};
  // The loop follows MONTHVIEWS while the message expected below spells out 8, so the two have to
  // agree.
  for (int i = 0; i < MONTHVIEWS; ++i) calendars.push_back("--add-calendar=Day");
  EXPECT_TRUE(parse(calendars).OK);
  calendars.push_back("--add-calendar=One too many");
  EXPECT_NE(parse(calendars).ERROR.find("at most 8 --add-calendar"), std::string::npos);
  EXPECT_FALSE(parse({"--forms", "--add-entry"}).OK);  // no label
  EXPECT_FALSE(parse({"--forms", "--add-entry=A", "--date-format=%F"}).OK);  // the calendar's spelling
  const TPARSED n = parse({"--notification", "--text=Done", "--timeout=3"});
  ASSERT_TRUE(n.OK) << n.ERROR;
  EXPECT_EQ(n.OPTIONS.MODE, TMODE::NOTIFICATION);
  EXPECT_FALSE(parse({"--notification", "--ok-label=x", "--extra-button=y"}).OK);
}

TEST(MovDialogDates, HelpNamesTheNewModesAndTheirOptions) {
  const std::string help = HELPTEXT();
  for (const char* s : {"--calendar ", "--forms ", "--notification ", "--calendar options:", "--forms options:",
                        "--date-format=FORMAT", "--add-entry=LABEL", "--add-password=LABEL", "--add-combo=LABEL",
                        "--combo-values=TEXT", "--add-calendar=LABEL", "--add-list=LABEL", "--list-values=TEXT",
                        "--column-values=TEXT", "--show-header", "--forms-date-format=FORMAT", "--day=N",
                        "--notification options:", "--listen"})
    EXPECT_NE(help.find(s), std::string::npos) << s;
}

}  // namespace

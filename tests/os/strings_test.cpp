// Number formatting and parsing, the string helpers, the keyed transform and
// the value helpers.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "os/os.h"

namespace {

using os::SHORTSTRING;

// Restores ADDRIGHTMARK whatever a test leaves in it.
struct MarkSetting {
  // The member initialiser reads the old setting before the body replaces it.
  explicit MarkSetting(int32_t on) : saved(os::ADDRIGHTMARK) { os::ADDRIGHTMARK = on; }
  ~MarkSetting() { os::ADDRIGHTMARK = saved; }
  int32_t saved;
};

// INT32_MIN matters because its positive counterpart does not fit in 32 bits, so negating it first
// would overflow. Grouping counts digits and not the sign: -123 gets no comma, while -1234 becomes
// -1,234.
TEST(NumberText, DecimalAndGroupedFormsAtTheExtremes) {
  struct Case {
    int32_t n;
    const char* plain;
    const char* grouped;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {7, "7", "7"},
      {999, "999", "999"},
      {1000, "1000", "1,000"},
      {1234, "1234", "1,234"},
      {100000, "100000", "100,000"},
      {1000000, "1000000", "1,000,000"},
      {-1, "-1", "-1"},
      {-123, "-123", "-123"},
      {-1234, "-1234", "-1,234"},
      {-999999, "-999999", "-999,999"},
      {INT32_MAX, "2147483647", "2,147,483,647"},
      {INT32_MIN, "-2147483648", "-2,147,483,648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::NUM2STR(c.n), c.plain) << c.n;
    EXPECT_EQ(os::XNUM2STR(c.n), c.grouped) << c.n;
  }
}

TEST(NumberText, BooleansAreSpelledInCapitals) {
  EXPECT_EQ(os::BOOL2STR(true), "TRUE");
  EXPECT_EQ(os::BOOL2STR(false), "FALSE");
}

// Rounding starts from the shortest decimal text that identifies the float, not from its exact
// binary value. 2.675f is stored as about 2.67499995, which would round to 2.67, but its text
// 2.675 is a tie and gives 2.68. The same rule makes FLT_MAX come out as 34028235 followed by
// zeros. A result that rounds to zero loses its minus sign.
TEST(NumberText, FixedPointRoundsTheWrittenValueHalfAwayFromZero) {
  struct Case {
    float x;
    const char* one;  // REAL2STR
    const char* two;  // REAL2STR2
  };
  const Case cases[] = {
      {0.0f, "0.0", "0.00"},
      {-0.0f, "0.0", "0.00"},
      {1.0f, "1.0", "1.00"},
      {0.25f, "0.3", "0.25"},        // an exact tie at one decimal
      {-0.25f, "-0.3", "-0.25"},
      {2.675f, "2.7", "2.68"},       // stored a little below 2.675, shown as written
      {1.005f, "1.0", "1.01"},
      {0.05f, "0.1", "0.05"},
      {-0.04f, "0.0", "-0.04"},      // rounds to zero: no sign
      {-0.001f, "0.0", "0.00"},
      {9.96f, "10.0", "9.96"},       // the carry runs into a new digit
      {99.999f, "100.0", "100.00"},
      {123.45f, "123.5", "123.45"},
      {1e10f, "10000000000.0", "10000000000.00"},
      {1e-45f, "0.0", "0.00"},       // the smallest subnormal
      {-16777216.0f, "-16777216.0", "-16777216.00"},
      {FLT_MAX, "340282350000000000000000000000000000000.0", "340282350000000000000000000000000000000.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::REAL2STR(c.x), c.one) << c.x;
    EXPECT_EQ(os::REAL2STR2(c.x), c.two) << c.x;
  }
}

// Zeros are removed only behind the decimal point, and the point goes too when nothing follows it:
// 4.00 becomes 4, while 10 and 100 keep their zeros. Values that are not finite are given as
// words, whatever the number of decimals.
TEST(NumberText, TrimmedFixedPointDropsTrailingZerosButNotIntegerOnes) {
  struct Case {
    float x;
    int32_t decimals;
    std::string text;
  };
  const Case cases[] = {
      {2.5f, 3, "2.5"},
      {4.0f, 2, "4"},
      {10.0f, 0, "10"},
      {100.0f, 2, "100"},
      {0.0f, 2, "0"},
      {0.0f, 0, "0"},
      {-0.0f, 3, "0"},
      {0.4f, 0, "0"},
      {-0.5f, 0, "-1"},
      {1.23456f, 3, "1.235"},
      {0.1f, 1, "0.1"},
      {1.5f, -2, "2"},       // negative decimals count as none
      {1.5f, 1000, "1.5"},   // a huge count only adds zeros, which go again
      {1e-45f, 60, "0." + std::string(44, '0') + "1"},
      {NAN, 2, "NaN"},
      {-INFINITY, 2, "-Inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(os::REAL2STR3(c.x, c.decimals).str(), c.text) << c.x << " with " << c.decimals;
}

TEST(NumberText, HexShowsTheLastByteFirst) {
  const uint8_t bytes[] = {0xA3, 0xF2, 0x01, 0x00};
  // The bytes are read from the highest address down, two digits each, so A3 F2 01 00 gives
  // 0001F2A3. Leading zeros stay, and the length is always twice the count.
  EXPECT_EQ(os::HEX(bytes, 4), "0001F2A3");
  EXPECT_EQ(os::HEX(bytes, 1), "A3");
  EXPECT_EQ(os::HEX(bytes, 0), "");
  const uint16_t word = 0x0BCD;
  EXPECT_EQ(os::HEX(&word, 2), "0BCD") << "a little-endian number reads in the usual order";
}

// Blanks may come first, then a sign, then $ for hexadecimal or % for binary. The range check
// applies to the signed result, so -$80000000 is accepted while $80000000 is one too large. Since
// failure also gives 0, a caller cannot tell a bad text from a real zero.
TEST(NumberText, ParserAcceptsItsSyntaxAndTurnsEverythingElseIntoZero) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"42", 42},
      {" -42", -42},
      {"\t  7", 7},
      {"+5", 5},
      {"$FF", 255},
      {"$ff", 255},
      {"-$10", -16},
      {"%101", 5},
      {"0000000000000000000012", 12},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"$7FFFFFFF", INT32_MAX},
      {"-$80000000", INT32_MIN},
      // invalid or out of range
      {"", 0},
      {"   ", 0},
      {"12a", 0},
      {"12 ", 0},
      {"- 5", 0},
      {"+", 0},
      {"$", 0},
      {"%", 0},
      {"%102", 0},
      {"$-1", 0},
      {"0x10", 0},
      {"1.5", 0},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"$80000000", 0},
      {"$FFFFFFFF", 0},
      {"99999999999999999999", 0},
  };
  // The quotes in the message make leading and trailing blanks visible when a row fails.
  for (const Case& c : cases) EXPECT_EQ(os::STR2NUM(c.text), c.value) << '"' << c.text << '"';
}

TEST(Strings, CaseChangesTouchAsciiLettersOnly) {
  // The signs @ [ ` { sit directly beside the ranges A-Z and a-z in ASCII, so a bound that is off
  // by one would change them. The two bytes above 127 must pass through untouched.
  const SHORTSTRING mixed = "abc XYZ 09 \xE4\xC4 [`{@";
  EXPECT_EQ(os::UP(mixed), "ABC XYZ 09 \xE4\xC4 [`{@");
  EXPECT_EQ(os::DOWNCASE(mixed), "abc xyz 09 \xE4\xC4 [`{@");
  EXPECT_EQ(os::UP(""), "");
}

// Positions count from 1, which leaves 0 free to mean not found.
TEST(Strings, SearchesFromTheRight) {
  EXPECT_EQ(os::BACKPOS('/', "a/b/c"), 4);
  EXPECT_EQ(os::BACKPOS('a', "a/b/c"), 1);
  EXPECT_EQ(os::BACKPOS('x', "a/b/c"), 0);
  EXPECT_EQ(os::BACKPOS('x', ""), 0);

  struct Case {
    const char* chars;
    const char* s;
    int32_t at;
  };
  const Case cases[] = {
      {"/x", "a/b/c", 4},
      {"x/", "a/b/c", 4},  // x does not occur, so / decides
      {"/x", "abc", 0},
      {"ab", "abab", 3},   // a is taken first, though b occurs later
      {"", "abc", 0},
      {"a", "", 0},
  };
  // The order of the characters decides, not their place in the text: the first one that occurs at
  // all gives its last position. In "abab" the a is found at 3, so the b at 4 is never considered.
  for (const Case& c : cases) EXPECT_EQ(os::BACKQUERY(c.chars, c.s), c.at) << c.chars << " in " << c.s;
}

// Replacing each pair just once would turn three slashes into two, so the cases include runs of
// three. A single slash at either end is kept.
TEST(Strings, DoubleSlashShortensEveryRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"a///b//c", "a/b/c"}, {"//", "/"}, {"/a/", "/a/"}, {"abc", "abc"}, {"", ""}, {"///x///", "/x/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(os::DOUBLESLASH(in), out) << in;
}

TEST(Strings, LeftFillingPadsShortTextsOnly) {
  EXPECT_EQ(os::ADDLEFTSTR("7", 2, '0'), "07");
  EXPECT_EQ(os::ADDLEFTSTR("123", 2, '0'), "123");
  EXPECT_EQ(os::ADDLEFTSTR("12", 2, '0'), "12");
  EXPECT_EQ(os::ADDLEFTSTR("", 3, ' '), "   ");
  // 255 is the most a short string can hold: 253 dots and then the two letters. The last five
  // characters show that the text stands at the right end.
  const SHORTSTRING wide = os::ADDLEFTSTR("ab", 255, '.');
  EXPECT_EQ(wide.size(), 255);
  EXPECT_EQ(wide.view().substr(250), "...ab");
}

TEST(Strings, RightFillingCutsOrPadsAndMarksACutOnRequest) {
  {
    // The inner block ends this setting before the next one is made, so each restores the value it
    // found.
    MarkSetting off(0);
    EXPECT_EQ(os::ADDRIGHTSTR("abcdef", 4, ' '), "abcd");
    EXPECT_EQ(os::ADDRIGHTSTR("ab", 4, '.'), "ab..");
    EXPECT_EQ(os::ADDRIGHTSTR("abcdef", 0, ' '), "");
  }
  MarkSetting on(1);
  // The mark replaces the last character that would have fitted, so the result keeps its width of
  // 4. At width 0 there is no room for it and the result stays empty.
  EXPECT_EQ(os::ADDRIGHTSTR("abcdef", 4, ' '), "abc\x1A");
  EXPECT_EQ(os::ADDRIGHTSTR("abcdef", 0, ' '), "");
  EXPECT_EQ(os::ADDRIGHTSTR("abcd", 4, ' '), "abcd") << "a text of the width is not cut, so not marked";
  EXPECT_EQ(os::ADDRIGHTSTR("ab", 4, '.'), "ab..");
}

// Both conversions turn a null pointer into an empty text. They differ in length: the short string
// keeps 255 of the 300 characters, the long one keeps them all.
TEST(Strings, NullTerminatedTextsBecomeShortOrLongStrings) {
  const std::string long_text(300, 'q');
  EXPECT_EQ(os::PCHAR2STR(nullptr), "");
  EXPECT_EQ(os::PCHAR2STR("hello"), "hello");
  EXPECT_EQ(os::PCHAR2STR(long_text.c_str()).size(), 255);
  EXPECT_EQ(os::PCHAR2ANSI(nullptr), "");
  EXPECT_EQ(os::PCHAR2ANSI(long_text.c_str()), long_text);
}

TEST(KeyedTransform, AddsTheKeyBytesInTurnModulo256) {
  EXPECT_EQ(os::ENCODE("abc", "\x01"), "bcd") << "a one-byte key adds its byte to every byte";
  // 0xFF + 2 is 0x101 and leaves 0x01; 0xFE + 2 is 0x100 and leaves 0x00. The expected text is
  // given with its length because it contains a NUL.
  EXPECT_EQ(os::ENCODE("\xFF\xFE", "\x02"), std::string("\x01\x00", 2)) << "sums wrap at 256";
  EXPECT_EQ(os::ENCODE(std::string(5, '\0'), "\x01\x02"), std::string("\x01\x02\x01\x02\x01", 5))
      << "the key starts again from its first byte";
  EXPECT_EQ(os::DECODE("bcd", "\x01"), "abc");
  // Subtraction wraps the other way: 1 - 2 gives 0xFF.
  EXPECT_EQ(os::DECODE(std::string("\x01", 1), "\x02"), "\xFF");
  EXPECT_EQ(os::ENCODE("", "key"), "");
}

TEST(KeyedTransform, DecodeUndoesEncodeForEveryByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // 256 is not a multiple of the key's 7 bytes, so in the second half each byte value meets a
  // different key position than in the first.
  all += all;
  // The explicit length is needed because the key starts with a NUL, which would otherwise end it
  // at once. 0x7F, 0x80 and 0xFF cover the sign boundary of a char.
  const std::string key("\x00\x7F\x80\xFFk3y", 7);
  const std::string coded = os::ENCODE(all, key);
  EXPECT_EQ(coded.size(), all.size());
  EXPECT_NE(coded, all);
  EXPECT_EQ(os::DECODE(coded, key), all);
}

TEST(KeyedTransform, AnEmptyKeyLeavesTheTextAsItIs) {
  // The length of 10 keeps the NUL and what follows it, so the test also shows that the text is
  // not cut there.
  const std::string text("plain\0text", 10);
  EXPECT_EQ(os::ENCODE(text, ""), text);
  EXPECT_EQ(os::DECODE(text, ""), text);
}

TEST(ValueHelpers, SwapAndSortPairs) {
  uint8_t b1 = 1, b2 = 200;
  os::SWAPBYTE(b1, b2);
  EXPECT_EQ(b1, 200);
  EXPECT_EQ(b2, 1);
  int16_t i1 = -5, i2 = 32767;
  os::SWAPINTEGER(i1, i2);
  EXPECT_EQ(i1, 32767);
  EXPECT_EQ(i2, -5);
  int32_t l1 = INT32_MIN, l2 = 3;
  os::SWAPLONGINT(l1, l2);
  EXPECT_EQ(l1, 3);
  EXPECT_EQ(l2, INT32_MIN);

  // The swaps above left both pairs in descending order, 32767 before -5 and 3 before INT32_MIN,
  // so the first sort of each has to exchange them.
  os::SORT2INTEGERS(i1, i2);
  EXPECT_EQ(i1, -5);
  EXPECT_EQ(i2, 32767);
  os::SORT2INTEGERS(i1, i2);
  EXPECT_EQ(i1, -5) << "an ordered pair stays";
  os::SORT2LONGINTS(l1, l2);
  EXPECT_EQ(l1, INT32_MIN);
  EXPECT_EQ(l2, 3);
}

}  // namespace

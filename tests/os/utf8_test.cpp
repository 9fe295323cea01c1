// The UTF-8 decoder with its Latin-1 fallback, the encoder, the character
// boundaries and the short string's cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/os.h"
#include "os/utf8.h"

namespace {

using os::SHORTSTRING;

// The characters a byte string reads as.
std::vector<uint32_t> decode_all(const std::string& s) {
  // Gathers one code per decoded character, stepping by the size the decoder reports, so a wrong
  // size shows up as wrong codes further on.
  std::vector<uint32_t> codes;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    const os::TUTF8CHAR c = os::UTF8DECODE(s, i);
    // The loop advances by this size alone, so each decode has to take at least one byte.
    EXPECT_GE(c.SIZE, 1);
    codes.push_back(c.CODE);
    i += c.SIZE;
  }
  return codes;
}

// A sequence that fails to decode gives up only its first byte, and decoding resumes at the very
// next one. So E0 80 AF reads as three codes, while C3 C3 A9 reads as 0xC3 and then the whole é,
// 0xE9.
TEST(Utf8, DecodesValidSequencesAndTakesEveryOtherByteAsLatin1) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<uint32_t> codes;
  };
  // Some literals are split in two because a hex escape takes in every hex digit after it: "\x82A"
  // would be one escape, not the byte 0x82 and the letter A.
  const Case cases[] = {
      {"ASCII and control bytes", "A\tz\x7F", {'A', 9, 'z', 0x7F}},
      {"two bytes, lowest and highest", "\xC2\x80\xDF\xBF", {0x80, 0x7FF}},
      {"e acute", "\xC3\xA9", {0xE9}},
      {"three bytes, lowest, euro, highest", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF", {0x800, 0x20AC, 0xFFFF}},
      {"just below and above the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
      {"four bytes, lowest, an emoji, highest", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
       {0x10000, 0x1F600, 0x10FFFF}},
      {"Latin-1 text", "M\xFCller \xE9t\xE9", {'M', 0xFC, 'l', 'l', 'e', 'r', ' ', 0xE9, 't', 0xE9}},
      {"a lone continuation byte", "a\x80z", {'a', 0x80, 'z'}},
      {"overlong two-byte leads", "\xC0\xAF\xC1\xBF", {0xC0, 0xAF, 0xC1, 0xBF}},
      {"overlong three bytes", "\xE0\x80\xAF", {0xE0, 0x80, 0xAF}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {0xF0, 0x8F, 0xBF, 0xBF}},
      {"a surrogate", "\xED\xA0\x80", {0xED, 0xA0, 0x80}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
      {"leads that start nothing", "\xF5\x80\xFF\xFE", {0xF5, 0x80, 0xFF, 0xFE}},
      {"truncated at the end", "x\xE2\x82", {'x', 0xE2, 0x82}},
      {"truncated before a new character", "\xE2\x82" "A\xF0\x9F\x98" "B", {0xE2, 0x82, 'A', 0xF0, 0x9F, 0x98, 'B'}},
      {"a lead before a valid sequence", "\xC3\xC3\xA9", {0xC3, 0xE9}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.codes) << c.what;
}

TEST(Utf8, EncodesEveryRangeAndRoundTrips) {
  // The codes sit on both sides of each change of length (0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000) and of the surrogate gap.
  for (const uint32_t code : {0x0u, 0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xD7FFu, 0xE000u, 0xFFFDu,
                              0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu}) {
    char out[4];
    const int32_t n = os::UTF8ENCODE(code, out);
    // Built from the returned count, not up to a terminator: code 0 is a one-byte string holding a
    // NUL.
    const std::string bytes(out, static_cast<size_t>(n));
    EXPECT_EQ(n, code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4) << code;
    const os::TUTF8CHAR back = os::UTF8DECODE(bytes, 0);
    EXPECT_EQ(back.CODE, code);
    EXPECT_EQ(back.SIZE, n);
  }
  char out[4];
  // Both ends of the surrogate range and the first code past 0x10FFFF have no encoding. The
  // encoder writes U+FFFD for them, the three bytes EF BF BD.
  for (const uint32_t bad : {0xD800u, 0xDFFFu, 0x110000u}) {
    ASSERT_EQ(os::UTF8ENCODE(bad, out), 3) << bad;
    EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD");
  }
}

TEST(Utf8, BoundariesStepOverWholeCharactersBothWays) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xFF\xF0\x9F\x98\x80\x80z";  // a é € ÿ 😀 0x80 z
  // The last entry, 13, is the size of the string: the end counts as a boundary too.
  const std::vector<int32_t> starts = {0, 1, 3, 6, 7, 11, 12, 13};
  std::vector<int32_t> forward;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size()); i = os::UTF8NEXT(s, i)) forward.push_back(i);
  // The loop ends on reaching the size without recording it, so the end is added by hand.
  forward.push_back(static_cast<int32_t>(s.size()));
  EXPECT_EQ(forward, starts);
  std::vector<int32_t> backward = {static_cast<int32_t>(s.size())};
  // The assignment inside the call both moves i back and yields the value put in front, which
  // keeps the list ascending. From 11 the step goes to 7, over the four bytes of the emoji.
  for (int32_t i = static_cast<int32_t>(s.size()); i > 0;) backward.insert(backward.begin(), i = os::UTF8PREVIOUS(s, i));
  EXPECT_EQ(backward, starts);
  EXPECT_EQ(os::UTF8LENGTH(s), 7);
  // Cutting: every cut point falls back to the start of the character it is in.
  const int32_t floors[] = {0, 1, 1, 3, 3, 3, 6, 7, 7, 7, 7, 11, 12, 13};
  // The end itself is a valid cut, hence n runs up to and including the size. For example, 4 and 5
  // lie inside the euro sign and fall back to 3, while 6 stays.
  for (int32_t n = 0; n <= static_cast<int32_t>(s.size()); ++n) EXPECT_EQ(os::UTF8FLOOR(s, n), floors[n]) << n;
}

TEST(Utf8, InvalidBytesBecomeTheirLatin1CharactersInValidUtf8) {
  EXPECT_EQ(os::UTF8VALID("t\xFF\xFE"), "t\xC3\xBF\xC3\xBE");
  // Valid and invalid bytes in one string: the pairs for ü and ß stay as they are, and only the
  // lone E9 is rewritten as C3 A9.
  EXPECT_EQ(os::UTF8VALID("Gr\xC3\xBC\xC3\x9F" "e \xE9"), "Gr\xC3\xBC\xC3\x9F" "e \xC3\xA9");
  EXPECT_EQ(os::UTF8VALID("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xC2\x80") << "a surrogate, byte by byte";
}

TEST(Utf8, CaseBlindComparisonFoldsLatinGreekAndCyrillic) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Letters fold to capitals, which decides "_a" against "B": the underscore (0x5F) comes after B
  // (0x42), though it would come before b (0x62).
  const Case cases[] = {
      {"readme.TXT", "README.txt", 0},
      {"caf\xC3\xA9", "CAF\xC3\x89", 0},                                // café, CAFÉ
      {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9", 0},  // łódź, ŁÓDŹ
      {"\xCF\x89\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "\xCE\xA9\xCE\x9C\xCE\x88\xCE\x93\xCE\x91", 0},  // ωμέγα, ΩΜΈΓΑ
      {"\xD0\xB6\xD1\x83\xD0\xBA", "\xD0\x96\xD0\xA3\xD0\x9A", 0},  // жук, ЖУК
      {"\xD1\x91\xD0\xB6", "\xD0\x81\xD0\x96", 0},                    // ёж, ЁЖ
      {"\xE1\xBA\xA1", "\xE1\xBA\xA0", 0},                              // ạ, Ạ
      {"M\xFCller", "M\xC3\x9CLLER", 0},                                   // Latin-1 ü against UTF-8 Ü
      {"a", "B", -1},
      {"_a", "B", 1},  // capitals are what is compared, as before
      {"ab", "abc", -1},
      {"\xD0\xB0", "z", 1},  // а after every Latin letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os::UTF8COMPAREFOLDED(c.a, c.b), c.order) << c.a << " / " << c.b;
    // Swapping the arguments has to flip the sign, and equal strings stay 0.
    EXPECT_EQ(os::UTF8COMPAREFOLDED(c.b, c.a), -c.order) << c.b << " / " << c.a;
    const int bytewise = os::UTF8FOLDED(c.a).compare(os::UTF8FOLDED(c.b));
    // compare() promises only a sign, not a magnitude, so the result is reduced to -1, 0 or 1
    // before it is held against the order.
    EXPECT_EQ((bytewise > 0) - (bytewise < 0), c.order) << "the folded keys sort alike: " << c.a;
  }
}

TEST(Utf8, CasedLettersAreThoseWithAnotherCase) {
  for (uint32_t c : {uint32_t{'a'}, uint32_t{'Z'}, 0xC4u, 0xE4u, 0x178u, 0xFFu, 0x141u, 0x142u, 0x386u, 0x38Fu, 0x391u, 0x3C2u, 0x3C9u,
                     0x401u, 0x416u, 0x436u, 0x45Fu, 0x4D0u, 0x1EA0u, 0x1EA1u})
    EXPECT_TRUE(os::UTF8ISCASED(c)) << std::hex << c;
  // The neighbours of the ASCII letter ranges, the multiplication and division signs among the
  // Latin-1 letters, and the unassigned gap 0x3A2 in the Greek capitals catch range checks that
  // are too wide.
  for (uint32_t c : {0x30u, 0x40u, 0x5Bu, 0x60u, 0x7Bu, 0xD7u, 0xF7u, 0xDFu, 0x138u, 0x3A2u, 0x2192u, 0xFFFDu, 0x65E5u})
    EXPECT_FALSE(os::UTF8ISCASED(c)) << std::hex << c;
}

TEST(Utf8, AShortStringCutsAtACharacterBoundary) {
  // 254 bytes and a two-byte character: the character does not fit whole.
  const std::string long_text = std::string(254, 'x') + "\xC3\xA9";
  // 254 + 2 is 256, one more than the 255 bytes that fit. The cut goes back to 254 so as not to
  // leave half of the é.
  EXPECT_EQ(SHORTSTRING(long_text).size(), 254);
  SHORTSTRING appended(std::string(253, 'x'));
  appended += "\xE2\x82\xAC";  // three bytes into a room of two
  EXPECT_EQ(appended.size(), 253);
  // Bytes that start no character are characters of one byte each.
  EXPECT_EQ(SHORTSTRING(std::string(254, 'x') + "\xFF\xFF").size(), 255);
  // 253 + 2 is exactly 255, so here the two-byte character stays.
  EXPECT_EQ(SHORTSTRING(std::string(253, 'x') + "\xC3\xA9").size(), 255);
}

}  // namespace

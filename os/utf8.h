// UTF-8, the framework's text encoding. Every byte string reads as a row of
// characters: a valid UTF-8 sequence is one character; any byte that does not
// start one (a lone byte 0x80..0xFF, an overlong or truncated sequence, a
// surrogate, a code point above U+10FFFF) is the Latin-1 character of that
// byte, so Latin-1 text written before reads as it did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

inline constexpr uint32_t UTF8REPLACEMENT = 0xFFFD;  // encoded in place of what has no UTF-8 form
inline constexpr uint32_t UTF8LARGEST = 0x10FFFF;

// One character of a string: its code point and the bytes it takes (1 for a
// byte taken as Latin-1).
struct TUTF8CHAR {
  uint32_t CODE;
  int32_t SIZE;
};

namespace utf8_detail {
// The payload of a continuation byte at s[i], or -1 when there is none.
constexpr int32_t tail(const char* s, int32_t n, int32_t i) {
  if (i >= n) return -1;
  const auto b = static_cast<uint8_t>(s[i]);
  return (b & 0xC0) == 0x80 ? b & 0x3F : -1;
}
}  // namespace utf8_detail

// The character starting at s[i], 0 <= i < n.
constexpr TUTF8CHAR UTF8DECODE(const char* s, int32_t n, int32_t i) {
  using utf8_detail::tail;
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0xC2 || b0 > 0xF4) return {b0, 1};  // ASCII, a lone continuation, an overlong lead, no lead
  const int32_t c1 = tail(s, n, i + 1);
  if (c1 < 0) return {b0, 1};
  if (b0 < 0xE0) return {static_cast<uint32_t>(b0 & 0x1F) << 6 | static_cast<uint32_t>(c1), 2};
  // The second byte's range rules out overlong forms, surrogates and code
  // points beyond U+10FFFF.
  if ((b0 == 0xE0 && c1 < 0x20) || (b0 == 0xED && c1 >= 0x20) || (b0 == 0xF0 && c1 < 0x10) ||
      (b0 == 0xF4 && c1 >= 0x10))
    return {b0, 1};
  const int32_t c2 = tail(s, n, i + 2);
  if (c2 < 0) return {b0, 1};
  if (b0 < 0xF0)
    return {static_cast<uint32_t>(b0 & 0x0F) << 12 | static_cast<uint32_t>(c1) << 6 | static_cast<uint32_t>(c2), 3};
  const int32_t c3 = tail(s, n, i + 3);
  if (c3 < 0) return {b0, 1};
  return {static_cast<uint32_t>(b0 & 0x07) << 18 | static_cast<uint32_t>(c1) << 12 | static_cast<uint32_t>(c2) << 6 |
              static_cast<uint32_t>(c3),
          4};
}
constexpr TUTF8CHAR UTF8DECODE(std::string_view s, int32_t i) {
  return UTF8DECODE(s.data(), static_cast<int32_t>(s.size()), i);
}

// The UTF-8 form of code (1 to 4 bytes into out); a surrogate or a value
// beyond U+10FFFF gives the form of U+FFFD. Returns the byte count.
constexpr int32_t UTF8ENCODE(uint32_t code, char (&out)[4]) {
  if ((code >= 0xD800 && code <= 0xDFFF) || code > UTF8LARGEST) code = UTF8REPLACEMENT;
  auto put = [&](int32_t k, uint32_t v) { out[k] = static_cast<char>(v); };
  if (code < 0x80) {
    put(0, code);
    return 1;
  }
  if (code < 0x800) {
    put(0, 0xC0 | code >> 6);
    put(1, 0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    put(0, 0xE0 | code >> 12);
    put(1, 0x80 | (code >> 6 & 0x3F));
    put(2, 0x80 | (code & 0x3F));
    return 3;
  }
  put(0, 0xF0 | code >> 18);
  put(1, 0x80 | (code >> 12 & 0x3F));
  put(2, 0x80 | (code >> 6 & 0x3F));
  put(3, 0x80 | (code & 0x3F));
  return 4;
}

// Where the character after the one at i starts.
constexpr int32_t UTF8NEXT(std::string_view s, int32_t i) { return i + UTF8DECODE(s, i).SIZE; }

// Where the character that ends just before i starts (0 < i <= size). A lead
// byte is never a continuation byte, so the one valid sequence ending at i, if
// any, is found by looking back at most four bytes.
constexpr int32_t UTF8PREVIOUS(std::string_view s, int32_t i) {
  for (int32_t k = 2; k <= 4; ++k)
    if (i - k >= 0 && UTF8DECODE(s, i - k).SIZE == k) return i - k;
  return i - 1;
}

// The last character boundary at or before n (0 <= n <= size): where a string
// cut to at most n bytes may end.
constexpr int32_t UTF8FLOOR(std::string_view s, int32_t n) {
  if (n >= static_cast<int32_t>(s.size())) return static_cast<int32_t>(s.size());
  for (int32_t p = n - 1; p >= 0 && p >= n - 3; --p)
    if (p + UTF8DECODE(s, p).SIZE > n) return p;
  return n;
}

// Marks that sit on the character before them rather than beside it (the
// combining blocks of the scripts the fonts cover).
constexpr bool UTF8ISCOMBINING(uint32_t code) {
  return (code >= 0x0300 && code <= 0x036F) || (code >= 0x0483 && code <= 0x0489) ||
         (code >= 0x1AB0 && code <= 0x1AFF) || (code >= 0x1DC0 && code <= 0x1DFF) ||
         (code >= 0x20D0 && code <= 0x20FF) || (code >= 0xFE20 && code <= 0xFE2F);
}

// Where the character at i ends together with the combining marks on it: the
// unit a caret steps over and a line never breaks inside.
constexpr int32_t UTF8NEXTLETTER(std::string_view s, int32_t i) {
  i = UTF8NEXT(s, i);
  while (i < static_cast<int32_t>(s.size()) && UTF8ISCOMBINING(UTF8DECODE(s, i).CODE)) i = UTF8NEXT(s, i);
  return i;
}

// The code point of a character typed as UTF-16 units (SDL's key values):
// a high surrogate is kept in pending until its low half comes; 0 while a
// pair is incomplete or for a lone low half.
constexpr uint32_t UTF16COMBINE(uint32_t unit, uint32_t& pending) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pending = unit;
    return 0;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    const uint32_t high = pending;
    pending = 0;
    return high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : 0;
  }
  pending = 0;
  return unit;
}

// The capital a case-blind comparison takes for code: A-Z, Latin-1, Latin
// Extended-A, Greek, Cyrillic and Latin Extended Additional letters fold to
// their capitals; everything else is itself.
constexpr uint32_t UTF8FOLD(uint32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;                    // à..þ
  if (c == 0xFF) return 0x178;                                                // ÿ
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~1u;  // pairs, capital even
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1u) ? c : c - 1;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;                 // α..ω
  if (c == 0x3C2) return 0x3A3;                                               // final sigma
  if (c == 0x3AC) return 0x386;                                               // ά
  if (c >= 0x3AD && c <= 0x3AF) return c - 37;                                // έ ή ί
  if (c == 0x3CC) return 0x38C;                                               // ό
  if (c == 0x3CD || c == 0x3CE) return c - 63;                                // ύ ώ
  if (c >= 0x430 && c <= 0x44F) return c - 32;                                // а..я
  if (c >= 0x450 && c <= 0x45F) return c - 80;                                // ѐ..џ
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) return c & ~1u;
  if (c >= 0x4C1 && c <= 0x4CE) return (c & 1u) ? c : c - 1;
  if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF)) return c & ~1u;
  return c;
}

// True for the letters UTF8FOLD pairs with another case (a small letter, or
// a capital some small letter folds to): what may be a menu's access letter.
constexpr bool UTF8ISCASED(uint32_t c) {
  if (UTF8FOLD(c) != c || c == 0x178) return true;  // Ÿ, the capital of ÿ
  // The distances from a capital to its small letter in the table above.
  for (const uint32_t d : {1u, 32u, 37u, 38u, 63u, 64u, 80u})
    if (c + d != c && UTF8FOLD(c + d) == c) return true;
  return false;
}

// Case-blind order of two texts, by folded code points: below 0 when a
// comes first, 0 when they differ only in case.
constexpr int32_t UTF8COMPAREFOLDED(std::string_view a, std::string_view b) {
  int32_t i = 0, j = 0;
  const auto na = static_cast<int32_t>(a.size()), nb = static_cast<int32_t>(b.size());
  while (i < na && j < nb) {
    const TUTF8CHAR x = UTF8DECODE(a, i), y = UTF8DECODE(b, j);
    const uint32_t fx = UTF8FOLD(x.CODE), fy = UTF8FOLD(y.CODE);
    if (fx != fy) return fx < fy ? -1 : 1;
    i += x.SIZE;
    j += y.SIZE;
  }
  return (i < na) - (j < nb);
}

// The key a case-blind sort compares bytewise: every character folded and
// written as UTF-8, so the keys' byte order is UTF8COMPAREFOLDED's order.
inline std::string UTF8FOLDED(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    const TUTF8CHAR c = UTF8DECODE(s, i);
    char bytes[4];
    out.append(bytes, static_cast<size_t>(UTF8ENCODE(UTF8FOLD(c.CODE), bytes)));
    i += c.SIZE;
  }
  return out;
}

// s as valid UTF-8: each byte that starts no valid sequence becomes the
// UTF-8 form of its Latin-1 character (for what other programs read, such
// as a window title).
inline std::string UTF8VALID(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
    const TUTF8CHAR c = UTF8DECODE(s, i);
    if (c.SIZE > 1 || c.CODE < 0x80) {
      out.append(s.substr(static_cast<size_t>(i), static_cast<size_t>(c.SIZE)));
    } else {
      char bytes[4];
      out.append(bytes, static_cast<size_t>(UTF8ENCODE(c.CODE, bytes)));
    }
    i += c.SIZE;
  }
  return out;
}

// Characters in s.
constexpr int32_t UTF8LENGTH(std::string_view s) {
  int32_t count = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(s.size()); i = UTF8NEXT(s, i)) ++count;
  return count;
}

}  // namespace os

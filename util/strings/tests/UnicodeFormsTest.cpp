/*
 * Checks, on literal cases, how text is measured, validated and converted between UTF-8, wide
 * characters, UTF-16, 32-bit units and one-byte text. Tables set the input bytes beside the
 * expected value and the number of bytes used; other tests fill a buffer with a marker first, to
 * show what a call leaves untouched. Two ways of decoding are kept apart: the lenient one answers
 * "?" for a bad sequence and goes on, the strict one answers -1. In the conversions a count of -1
 * takes in the terminator and counts it, while an explicit count adds none. The expected values
 * need a 32-bit wchar_t, since U+1F600 must fit in one unit.
 */
#include "util/strings/UnicodeForms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vj {
namespace {

// Takes an explicit length so that zero bytes, and the marker bytes after them, take part in a
// comparison; a plain C string would stop at the first zero.
std::string Octets(const char* p, std::size_t n) { return std::string(p, n); }

// ---- Stepping and counting ----------------------------------------------------

TEST(UnicodeForms, UTF8LenFollowsLeadAndContinuationBytes) {
  // A lead byte sets how many followers may be taken, and the length ends early at a byte that is
  // not a continuation: C3 then "A" gives 1, and C3 A9 A9 gives 2 because C3 allows one follower.
  // Literals such as "\xC3" "A" are split because a hex escape swaps in as many hex digits as it
  // finds, so "\xC3A" would be a single escape.
  struct Case {
    const char* psz;
    int nLongueur;
  };
  const Case cases[] = {
      {"\xC3\xA9", 2},           {"\xC3" "A", 1},          {"\x80" "A", 1},
      {"\xF0\x9F\x98\x80", 4},   {"A", 1},                 {"\xE2\x82", 2},   // cut by the terminator
      {"\xF8\x88\x80\x80\x80", 5}, {"\xFC\x84\x80\x80\x80\x80", 6},
      {"\x80\x80\x80\x80\x80\x80\x80", 6},   // a stray run: at most 5 followers
      {"\xC3\xA9\xA9", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UTF8Len(c.psz), c.nLongueur) << Octets(c.psz, std::strlen(c.psz));
    // UTF8next gets a writable copy and must advance by exactly the length UTF8Len gave. The
    // longest case has 7 bytes, so 16 leaves room for the terminator.
    char sz[16];
    std::strcpy(sz, c.psz);
    EXPECT_EQ(UTF8next(sz), sz + c.nLongueur);
  }
  // Four characters: "a", the two-byte one, the four-byte one, and the stray 80 at the end, which
  // counts by itself.
  EXPECT_EQ(UTF8ToWideLen("a\xC3\xA9\xF0\x9F\x98\x80\x80"), 4);
  EXPECT_EQ(UTF8ToWideLen(""), 0);
}

TEST(UnicodeForms, CharacterCounts) {
  EXPECT_EQ(StrLenUTF8("caf\xC3\xA9"), 4);
  EXPECT_EQ(StrLenUTF8(""), 0);
  EXPECT_EQ(StrLenUTF8(nullptr), 0);
  // 100 two-byte characters, "a" and one four-byte character make 102 characters in 205 bytes,
  // long enough for a loop that works by words.
  std::string str;
  for (int i = 0; i < 100; ++i) str += "\xC3\xA9";
  str += "a\xF0\x9F\x98\x80";
  // From every alignment, so the word-at-a-time part and both edges run.
  for (std::size_t nDecalage = 0; nDecalage < 8; ++nDecalage) {
    std::string strDecale = std::string(nDecalage, 'x') + str;
    EXPECT_EQ(StrLenUTF8(strDecale.c_str() + nDecalage), 102) << nDecalage;
  }
  // The limit is in bytes, the answer in characters. Four bytes hold two whole characters; the
  // fifth is the lead of the third, which is counted although its follower lies beyond the limit.
  // A zero byte ends the count before the limit, and -1 means no limit.
  EXPECT_EQ(StrNLenUTF8(str.c_str(), 4), 2);
  EXPECT_EQ(StrNLenUTF8(str.c_str(), 5), 3);   // a lead byte counts
  EXPECT_EQ(StrNLenUTF8("ab\0cd", 5), 2);
  EXPECT_EQ(StrNLenUTF8(str.c_str(), -1), 102);
}

TEST(UnicodeForms, UTF8ByteLengths) {
  EXPECT_EQ(UTF8ByteLen(L"\u00E9\U0001F600"), 6u);
  // One past U+10FFFF has no UTF-8 form here and counts as 1, the size of the "?" that WideToUTF8
  // writes for it.
  const wchar_t szHors[] = {0x110000, 0};
  EXPECT_EQ(UTF8ByteLen(szHors), 1u);
  EXPECT_EQ(UTF8ByteLen(L"a\u07FF\u0800\uFFFF\U00010000\U0010FFFF"), 1u + 2 + 3 + 3 + 4 + 4);
  EXPECT_EQ(UTF8ByteLen(nullptr), 0u);
  // The total includes the terminator only when the count reaches it: "ab" gives 3 for a count of
  // 5 but 2 for a count of 2.
  EXPECT_EQ(UTF8ByteLenTotal(L"ab", 5), 3u);
  EXPECT_EQ(UTF8ByteLenTotal(L"ab", 2), 2u);
  EXPECT_EQ(UTF8ByteLenTotal(L"\u00E9b", 1), 2u);
}

TEST(UnicodeForms, UTF8Valide) {
  // A length of -1 reads up to the terminator. With an explicit length, a sequence that runs past
  // it is invalid, as for C3 A9 with length 1.
  struct Case {
    const char* p;
    long n;
    bool bValide;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", 5, true},          {"", -1, true},
      {"\xC3", 1, false},                {"\xF8\x88\x80\x80\x80", 5, false},
      {"\xC0\x80", 2, true},             // no overlong check
      {"\xF0\x9F\x98\x80", -1, true},    {"\xF0\x9F\x98", -1, false},
      {"\xE2\x82" "A", -1, false},       {"\x80", -1, false},
      {"ab\0\xFF", 4, true},             // a zero byte ends the text
      {"\xC3\xA9", 1, false},            {"\xED\xA0\x80", 3, true},   // a surrogate is accepted
  };
  for (const Case& c : cases) EXPECT_EQ(UTF8Valide(c.p, c.n), c.bValide) << Octets(c.p, std::strlen(c.p));
  // Null is accepted as text of length 0, but not when its length would have to be found by
  // reading it.
  EXPECT_TRUE(UTF8Valide(nullptr, 0));
  EXPECT_FALSE(UTF8Valide(nullptr, -1));
}

// ---- Decoding -----------------------------------------------------------------------

TEST(UnicodeForms, LenientDecoding) {
  // nPasse is how far the cursor must move. Five- and six-byte sequences are decoded as well: in
  // F8 88 80 80 80 the lead gives 0 and the 88 gives 8, so the value is 8 << 18, or 0x200000.
  struct Case {
    const char* p;
    wchar_t c;
    int nPasse;
  };
  const Case cases[] = {
      {"\xF0\x9F\x98\x80", L'\U0001F600', 4},
      {"\x80", L'?', 1},
      {"A", L'A', 1},
      {"\xC3\xA9", L'\u00E9', 2},
      {"\xE2\x82\xAC", L'\u20AC', 3},
      {"\xED\xA0\x80", static_cast<wchar_t>(0xD800), 3},
      {"\xF8\x88\x80\x80\x80", static_cast<wchar_t>(0x200000), 5},
      {"\xFD\xBF\xBF\xBF\xBF\xBF", static_cast<wchar_t>(0x7FFFFFFF), 6},
      // Cut short: "?" and the cursor stops at the byte that does not follow,
      // never passing the terminator.
      {"\xE2\x82", L'?', 2},
      {"\xF0\x9F" "A", L'?', 2},
      {"\xC3", L'?', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Octets(c.p, std::strlen(c.p)));
    const char* p = c.p;
    EXPECT_EQ(UTF8_GetNext(&p), c.c);
    EXPECT_EQ(p - c.p, c.nPasse);
    // The form without a cursor must decode the same character, including "?" for a bad sequence.
    EXPECT_EQ(UTF8ToUTF32(c.p), c.c);
  }
  // A truncated sequence then text: the text is read after the "?".
  const char* p = "\xE2\x82" "A";
  EXPECT_EQ(UTF8_GetNext(&p), L'?');
  EXPECT_EQ(UTF8_GetNext(&p), L'A');
}

TEST(UnicodeForms, CountedDecoding) {
  // The buffer holds a whole two-byte character, then half of a four-byte one, and the count of 4
  // ends there. The bad tail sets the remaining count to 0 without moving the cursor, so a loop
  // over such text has to end on the count, not on the cursor position.
  const char* pszTexte = "\xC3\xA9\xF0\x9F";
  const char* p = pszTexte;
  unsigned long nReste = 4;
  EXPECT_EQ(UTF8_GetNext(&p, &nReste), L'\u00E9');
  EXPECT_EQ(nReste, 2u);
  EXPECT_EQ(UTF8_GetNext(&p, &nReste), L'?');   // 4 bytes needed, 2 left
  EXPECT_EQ(nReste, 0u);
  EXPECT_EQ(p, pszTexte + 2);
  EXPECT_EQ(UTF8_GetNext(&p, &nReste), L'?');   // exhausted: no move
  EXPECT_EQ(p, pszTexte + 2);
  // A stray continuation byte costs one byte only, so the "A" after it is still read.
  const char* q = "\x80" "A";
  nReste = 2;
  EXPECT_EQ(UTF8_GetNext(&q, &nReste), L'?');
  EXPECT_EQ(nReste, 1u);
  EXPECT_EQ(UTF8_GetNext(&q, &nReste), L'A');
  EXPECT_EQ(nReste, 0u);
}

TEST(UnicodeForms, StrictFirstCharacter) {
  // n goes in as the bytes available and comes out as the bytes used, or 0 when the answer is -1.
  // Unlike the lenient decoder, this one refuses five-byte sequences and stray continuation bytes.
  struct Case {
    const char* p;
    int n;
    int nResultat;
    int nLongueur;
  };
  const Case cases[] = {
      {"A", 1, 'A', 1},
      {"\xC3\xA9", 2, 0xE9, 2},
      {"\xE2\x82\xAC", 3, 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
      {"\xC0\x80", 2, 0, 2},           // overlong, not refused
      {"\xC3\xA9", 1, -1, 0},          // cut by the length
      {"\xC3" "A", 2, -1, 0},
      {"\x80\x80", 2, -1, 0},          // a continuation byte cannot lead
      {"\xF8\x88\x80\x80\x80", 5, -1, 0},
      {"\xF0\x9F\x98", 3, -1, 0},
      {"", 0, -1, 0},
  };
  for (const Case& c : cases) {
    int n = c.n;
    EXPECT_EQ(UTF8FirstChar(c.p, n), c.nResultat) << Octets(c.p, std::strlen(c.p));
    EXPECT_EQ(n, c.nLongueur) << Octets(c.p, std::strlen(c.p));
  }
}

TEST(UnicodeForms, UTF8ToWideForms) {
  wchar_t tab[8];
  std::fill(std::begin(tab), std::end(tab), L'#');
  // The room of 3 includes the terminator, so two characters are written and the returned 2 leaves
  // the zero out. With a room of 0 nothing is written, not even the zero.
  EXPECT_EQ(UTF8ToWide(tab, 3, "h\xC3\xA9llo"), 2u);
  EXPECT_EQ(std::wstring(tab, 3), std::wstring(L"h\u00E9\0", 3));
  tab[0] = L'#';
  EXPECT_EQ(UTF8ToWide(tab, 0, "abc"), 0u);
  EXPECT_EQ(tab[0], L'#');
  EXPECT_EQ(UTF8ToWide(tab, 8, "a\xE2\x82"), 2u);   // cut short: "?" and stop
  EXPECT_EQ(std::wstring(tab), L"a?");

  // This form counts what it writes: -1 gives 3 for "ab" with its zero, and three characters into
  // a room of 2 give 2, with no place kept for a terminator.
  EXPECT_EQ(nUTF8ToWide(tab, 8, "ab", -1), 3);
  EXPECT_EQ(std::wstring(tab, 3), std::wstring(L"ab\0", 3));
  EXPECT_EQ(nUTF8ToWide(tab, 2, "abc", 3), 2);
  EXPECT_EQ(nUTF8ToWide(tab, 8, "a\xC3", 2), 2);
  EXPECT_EQ(tab[1], L'?');
  EXPECT_EQ(nUTF8ToWide(tab, 0, "abc", 3), 0);
}

TEST(UnicodeForms, UTF8ToUTF16) {
  EXPECT_EQ(UTF8ToUTF16Len("\xF0\x9F\x98\x80", 4), 2u);
  EXPECT_EQ(UTF8ToUTF16Len("\xEF\xBF\xBF", 3), 1u);
  EXPECT_EQ(UTF8ToUTF16Len("a\xC3\xA9", 3), 2u);
  unsigned short tab[4] = {};
  // U+1F600 less 0x10000 is 0xF600: its high ten bits 0x3D give D83D and its low ten bits 0x200
  // give DE00. After "a", 3 of the 4 units are still free, just enough for the pair to be written.
  ASSERT_EQ(UTF8ToUTF16(tab, 4, "a\xF0\x9F\x98\x80", 5), 3u);
  EXPECT_EQ(tab[0], u'a');
  EXPECT_EQ(tab[1], 0xD83D);
  EXPECT_EQ(tab[2], 0xDE00);
  // A pair is written only while 3 units of room remain.
  unsigned short tabPetit[2] = {9, 9};
  EXPECT_EQ(UTF8ToUTF16(tabPetit, 2, "\xF0\x9F\x98\x80", 4), 0u);
  EXPECT_EQ(tabPetit[0], 9);
  EXPECT_EQ(UTF8ToUTF16(tabPetit, 2, "abc", 3), 2u);
}

// ---- Encoding -------------------------------------------------------------------------

TEST(UnicodeForms, UTF32ToUTF8) {
  // The cases sit on both sides of each change of length: 0x7FF and 0x800, 0xFFFF and 0x10000,
  // 0x10FFFF and 0x110000. Surrogates such as 0xD800 are encoded as three bytes, not replaced.
  struct Case {
    u32 c;
    const char* pszAttendu;
  };
  const Case cases[] = {
      {0x41, "A"},           {0xE9, "\xC3\xA9"},         {0x7FF, "\xDF\xBF"},        {0x800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"}, {0xD800, "\xED\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},   {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0x110000, "?"},  {0xFFFFFFFF, "?"},
  };
  for (const Case& c : cases) {
    char sz[5];
    // The marker makes the string comparison depend on the zero that the call has to write. Five
    // bytes are the longest form, 4, plus that zero.
    std::memset(sz, 'x', sizeof(sz));
    const int n = UTF32ToUTF8(static_cast<wchar_t>(c.c), sz);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.pszAttendu))) << std::hex << c.c;
    EXPECT_STREQ(sz, c.pszAttendu) << std::hex << c.c;
    // Decoding gives the character back.
    if (c.c <= 0x10FFFF) {
      EXPECT_EQ(static_cast<u32>(UTF8ToUTF32(sz)), c.c);
      int nLong = n;
      EXPECT_EQ(UTF8FirstChar(sz, nLong), static_cast<int>(c.c));
    }
  }
}

TEST(UnicodeForms, WideToUTF8Forms) {
  char sz[16];
  EXPECT_EQ(WideToUTF8(sz, L"a\u00E9\U0001F600"), 7u);
  EXPECT_STREQ(sz, "a\xC3\xA9\xF0\x9F\x98\x80");
  const wchar_t szHors[] = {L'a', 0x110000, 0};
  EXPECT_EQ(WideToUTF8(sz, szHors), 2u);
  EXPECT_STREQ(sz, "a?");

  // Bounded: stops before a character that would not leave room for the zero.
  std::memset(sz, 'x', sizeof(sz));
  // "a" and the two-byte character take 3 bytes and the zero the fourth. With a room of 3 the same
  // two characters would leave no place for the zero, so only "a" is kept.
  EXPECT_EQ(WideToUTF8(sz, 4, L"a\u00E9\u20AC"), 3u);
  EXPECT_EQ(Octets(sz, 5), std::string("a\xC3\xA9\0x", 5));
  std::memset(sz, 'x', sizeof(sz));
  EXPECT_EQ(WideToUTF8(sz, 3, L"a\u00E9"), 1u);
  EXPECT_EQ(Octets(sz, 3), std::string("a\0x", 3));
  EXPECT_EQ(WideToUTF8(sz, 0, L"abc"), 0u);
  EXPECT_EQ(sz[0], 'a');

  std::memset(sz, 'x', sizeof(sz));
  // Here the zero is counted, 1 + 2 + 1 = 4. With an explicit count no zero is added, which is why
  // the marker is still there after "a", and a character that does not fit whole is left out.
  EXPECT_EQ(nWideToUTF8(sz, 16, L"a\u00E9", -1), 4);
  EXPECT_EQ(Octets(sz, 5), std::string("a\xC3\xA9\0x", 5));
  std::memset(sz, 'x', sizeof(sz));
  EXPECT_EQ(nWideToUTF8(sz, 2, L"a\u00E9", 2), 1);
  EXPECT_EQ(Octets(sz, 2), "ax");
  EXPECT_EQ(nWideToUTF8(sz, 4, L"\U0001F600", 1), 4);
  EXPECT_EQ(nWideToUTF8(sz, 3, L"\U0001F600", 1), 0);
}

// ---- UTF-16 and 32-bit forms -----------------------------------------------------------

TEST(UnicodeForms, UTF16ToUtf8) {
  // Only a high surrogate followed by a low one is joined. Any other surrogate becomes three bytes
  // of its own, so D83D gives ED A0 BD and a reversed pair gives six bytes.
  struct Case {
    std::vector<unsigned short> tab;
    std::string strAttendu;
  };
  const Case cases[] = {
      {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
      {{0xD83D, 0x0041}, "\xED\xA0\xBD" "A"},
      {{0xDE00, 0xD83D}, "\xED\xB8\x80\xED\xA0\xBD"},
      {{0x0041, 0x00E9, 0x20AC}, "A\xC3\xA9\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.tab.size());
    // A null output with size 0 only measures, and the measure must equal the count from the real
    // conversion. The zeroed buffer below ends the string without relying on a terminator from the
    // call.
    EXPECT_EQ(UTF16ToUtf8(c.tab.data(), n, nullptr, 0), static_cast<int>(c.strAttendu.size()));
    char sz[16] = {};
    EXPECT_EQ(UTF16ToUtf8(c.tab.data(), n, sz, sizeof(sz)), static_cast<int>(c.strAttendu.size()));
    EXPECT_EQ(std::string(sz), c.strAttendu);
  }
  const unsigned short tab[] = {u'a', 0xD83D, 0xDE00, 0};
  EXPECT_EQ(UTF16ToUtf8(tab, -1, nullptr, 0), 6);
  char sz[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(UTF16ToUtf8(tab, -1, sz, 4), 1);   // the pair needs 4 more bytes
  EXPECT_EQ(Octets(sz, 2), "ax");
}

TEST(UnicodeForms, UTF16ToWideCharJoinsPairs) {
  const unsigned short tab[] = {u'A', 0xD83D, 0xDE00, 0xD83D, u'b', 0};
  // Six units give five characters: "A", the joined pair, the lone D83D, "b" and the zero. A count
  // of 5 units leaves the zero out and gives 4.
  EXPECT_EQ(UTF16ToWideChar(tab, -1, nullptr, 0), 5);
  EXPECT_EQ(UTF16ToWideChar(tab, 5, nullptr, 0), 4);
  wchar_t w[5] = {};
  ASSERT_EQ(UTF16ToWideChar(tab, -1, w, 5), 5);
  EXPECT_EQ(std::wstring(w, 5), std::wstring(L"A\U0001F600\xD83D" L"b\0", 5));
  wchar_t wPetit[2] = {};
  EXPECT_EQ(UTF16ToWideChar(tab, -1, wPetit, 2), 2);
  EXPECT_EQ(wPetit[1], L'\U0001F600');
  // A high surrogate at the end of the count stays alone.
  EXPECT_EQ(UTF16ToWideChar(tab, 2, w, 5), 2);
  EXPECT_EQ(w[1], static_cast<wchar_t>(0xD83D));
}

TEST(UnicodeForms, WideCharToUTF16EncodesPairs) {
  unsigned short tab[4] = {};
  EXPECT_EQ(WideCharToUTF16(L"\U0001F600", 1, nullptr, 0), 2);
  ASSERT_EQ(WideCharToUTF16(L"\U0001F600", 1, tab, 4), 2);
  EXPECT_EQ(tab[0], 0xD83D);
  EXPECT_EQ(tab[1], 0xDE00);
  EXPECT_EQ(WideCharToUTF16(L"a\U0001F600", -1, nullptr, 0), 4);
  unsigned short tabPetit[2] = {9, 9};
  EXPECT_EQ(WideCharToUTF16(L"a\U0001F600", 2, tabPetit, 2), 1);   // never half a pair
  EXPECT_EQ(tabPetit[1], 9);
  // Null is converted like an empty string and gives just the terminator.
  EXPECT_EQ(WideCharToUTF16(nullptr, -1, nullptr, 0), 1);
  EXPECT_EQ(WideCharToUTF16(L"", -1, tab, 4), 1);
  EXPECT_EQ(tab[0], 0);
  const wchar_t szHors[] = {0x110000};
  EXPECT_EQ(WideCharToUTF16(szHors, 1, tab, 4), 1);
  EXPECT_EQ(tab[0], u'?');
  // Round trip through UTF-16.
  const wchar_t* psz = L"x\u00E9\U0010FFFF\U00010000\uFFFF";
  unsigned short tab16[16];
  const int n16 = WideCharToUTF16(psz, -1, tab16, 16);
  // 1 + 1 + 2 + 2 + 1 units and the zero make 8; on the way back the two pairs join again and
  // leave 6, the zero included.
  EXPECT_EQ(n16, 8);
  wchar_t w[8];
  EXPECT_EQ(UTF16ToWideChar(tab16, n16, w, 8), 6);
  EXPECT_EQ(std::wstring(w), psz);
}

TEST(UnicodeForms, UTF32AndAnsiCopies) {
  const unsigned int tab32[] = {0x41, 0x1F600, 0};
  wchar_t w[4] = {};
  EXPECT_EQ(UTF32ToWideChar(tab32, -1, nullptr, 0), 3);
  EXPECT_EQ(UTF32ToWideChar(tab32, -1, w, 2), 2);
  EXPECT_EQ(w[1], L'\U0001F600');
  unsigned int t[4] = {};
  EXPECT_EQ(WideCharToUTF32(L"ab", -1, t, 4), 3);
  EXPECT_EQ(t[1], 0x62u);
  EXPECT_EQ(WideCharToUTF32(L"ab", 2, nullptr, 0), 2);

  char sz[4];
  // Each character keeps its low byte only, so U+20AC becomes AC. A size of 4 holds three
  // characters and the zero, which drops the last "z".
  WideCharToANSI(sz, 4, L"\u00E9\u20ACzz");
  EXPECT_EQ(Octets(sz, 4), std::string("\xE9\xACz\0", 4));
  WideCharToANSI(sz, 1, L"abc");
  EXPECT_EQ(sz[0], 0);
  wchar_t wAnsi[4];
  // Bytes must widen without a sign: FF becomes U+00FF, not a negative value.
  ANSIToWideChar(wAnsi, 4, "\xE9\xFF" "ab");
  EXPECT_EQ(std::wstring(wAnsi), L"\u00E9\u00FFa");
}

TEST(UnicodeForms, UTF16StringHelpers) {
  const unsigned short szA[] = {u'H', u'e', u'L', u'L', u'o', 0};
  const unsigned short szB[] = {u'h', u'E', u'l', u'l', u'O', 0};
  const unsigned short szC[] = {u'h', u'e', u'l', u'p', 0};
  EXPECT_EQ(utf16len(szA), 5);
  EXPECT_EQ(utf16nlen(szA, 3), 3);
  EXPECT_EQ(utf16nlen(szA, 9), 5);
  EXPECT_EQ(utf16nicmp(szA, szB, 10), 0);
  EXPECT_LT(utf16nicmp(szA, szC, 10), 0);
  EXPECT_EQ(utf16nicmp(szA, szC, 3), 0);
  unsigned short tab[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  // Unlike strncpy, this copy neither writes the zero unit nor pads after it; the marker 7 shows
  // both.
  utf16ncpy(tab, szA, 3);
  EXPECT_EQ(tab[2], u'L');
  EXPECT_EQ(tab[3], 7);
  utf16ncpy(tab, szA, 8);
  EXPECT_EQ(tab[4], u'o');
  EXPECT_EQ(tab[5], 7);   // the zero unit is not copied

  unsigned short szTexte[] = {u'a', u'b', u'H', u'e', u'l', u'L', u'o', 0};
  const unsigned short szCherche[] = {u'l', u'l', 0};
  const unsigned short szVide[] = {0};
  // The match at index 4 needs units 4 and 5, so a limit of 5 units misses it. Case is ignored,
  // and an empty search text matches at the start.
  EXPECT_EQ(utf16niutf16(szTexte, szCherche, 8), szTexte + 4);
  EXPECT_EQ(utf16niutf16(szTexte, szCherche, 5), nullptr);
  EXPECT_EQ(utf16niutf16(szTexte, szVide, 8), szTexte);
  EXPECT_EQ(utf16niutf16(szTexte, szB, 8), szTexte + 2);
}

TEST(UnicodeForms, UnalignedWideStrings) {
  alignas(8) char tabSource[64];
  alignas(8) char tabDest[64];
  const wchar_t szTexte[] = L"abc";
  // Offsets 1 and 3 put the strings off wchar_t alignment. They are filled and compared with
  // memcpy and memcmp, because plain wchar_t access to such addresses is not allowed.
  std::memcpy(tabSource + 1, szTexte, sizeof(szTexte));
  const wchar_t* pSource = reinterpret_cast<const wchar_t*>(tabSource + 1);
  EXPECT_EQ(__UNALIGNED__UNICODE__STRLEN__(pSource), 3u);
  EXPECT_EQ(__UNALIGNED__UNICODE__STRLEN__(szTexte), 3u);
  wchar_t* pDest = reinterpret_cast<wchar_t*>(tabDest + 3);
  __UNALIGNED__UNICODE__STRCPY__(pDest, pSource);
  EXPECT_EQ(std::memcmp(tabDest + 3, szTexte, sizeof(szTexte)), 0);
  std::memset(tabDest, 'x', sizeof(tabDest));
  // A count beyond the text pads with zeros up to 6 units and stops there, as the marker after
  // them shows.
  __UNALIGNED__UNICODE__STRNCPY__(pDest, pSource, 6);
  wchar_t attendu[6] = {L'a', L'b', L'c', 0, 0, 0};
  EXPECT_EQ(std::memcmp(tabDest + 3, attendu, sizeof(attendu)), 0);
  EXPECT_EQ(tabDest[3 + sizeof(attendu)], 'x');
  __UNALIGNED__UNICODE__STRNCPY__(pDest, pSource, 2);
  EXPECT_EQ(std::memcmp(tabDest + 3, szTexte, 2 * sizeof(wchar_t)), 0);
}

}  // namespace
}  // namespace vj

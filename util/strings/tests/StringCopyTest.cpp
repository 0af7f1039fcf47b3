/*
 * Checks bounded copying, appending and padding, and then trimming, all on buffers owned by the
 * test. Sizes count the terminator, while results count the characters written without it. Copying
 * and appending cut the text to the room available instead of failing. The trimming functions edit
 * the text in place, so their cases run on writable copies of the sources.
 */
#include "util/strings/StringCopy.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "util/strings/StringTrim.h"

namespace vj {
namespace {

TEST(StringCopy, Copy) {
  struct Case { unsigned long size; long n; const wchar_t* expected; long result; };
  // A count of -1 takes the whole source, another negative count such as -5 takes nothing, and 100
  // is limited by the end of the source. With a size of 4, three characters fit beside the
  // terminator.
  const Case cases[] = {
      {4, -1, L"abc", 3}, {4, 2, L"ab", 2},     {10, -1, L"abcdef", 6}, {10, 0, L"", 0},
      {10, -5, L"", 0},   {10, 100, L"abcdef", 6}, {1, -1, L"", 0},
  };
  for (const Case& c : cases) {
    wchar_t buf[10];
    // The filler makes a write beyond the given size visible.
    std::wmemset(buf, L'#', 10);
    EXPECT_EQ(STR_nCopyW(buf, c.size, L"abcdef", c.n), c.result);
    EXPECT_STREQ(buf, c.expected);
    // With a size of 10, the index would lie outside the buffer itself.
    if (c.size < 10) {
      EXPECT_EQ(buf[c.size], L'#');  // nothing past the size
    }
  }
  wchar_t buf[2] = {L'#', L'#'};
  // A size of 0 leaves the buffer untouched, without even a terminator.
  EXPECT_EQ(STR_nCopy(buf, 0, L"abc", -1), 0);
  EXPECT_EQ(buf[0], L'#');
  char bufA[4];
  EXPECT_EQ(STR_nCopyA(bufA, 4, "abcdef", -1), 3);
  EXPECT_STREQ(bufA, "abc");
  // A null source still writes the terminator, so the earlier "abc" is gone.
  EXPECT_EQ(STR_nCopyA(bufA, 4, nullptr, -1), 0);
  EXPECT_STREQ(bufA, "");
  // A source need not be terminated within n.
  const char brut[3] = {'x', 'y', 'z'};
  EXPECT_EQ(STR_nCopyA(bufA, 4, brut, 2), 2);
  EXPECT_STREQ(bufA, "xy");
}

TEST(StringCopy, Append) {
  wchar_t buf[4] = L"ab";
  // The size is that of the whole buffer: 4 less the two characters present and the terminator
  // leaves room for 1.
  EXPECT_EQ(STR_nCatW(buf, 4, L"xyz", -1), 1);
  EXPECT_STREQ(buf, L"abx");
  wchar_t plein[3] = {L'a', L'b', L'c'};  // not even terminated within the size
  // No terminator is found within the size, so nothing is appended and the last character stays.
  EXPECT_EQ(STR_nCat(plein, 3, L"xyz", -1), 0);
  EXPECT_EQ(plein[2], L'c');
  char bufA[8] = "ab";
  EXPECT_EQ(STR_nCatA(bufA, 8, "cdef", 2), 2);
  EXPECT_STREQ(bufA, "abcd");
}

TEST(StringCopy, CutAndCatCut) {
  wchar_t buf[8];
  EXPECT_EQ(STR_nCut(buf, 4, L"abcdef"), 3);
  EXPECT_STREQ(buf, L"abc");
  EXPECT_EQ(STR_nCut(buf, 7, L"abcdef"), 6);
  EXPECT_STREQ(buf, L"abcdef");
  EXPECT_EQ(STR_nCut(buf, 0, L"abcdef"), 0);
  char bufA[4];
  EXPECT_EQ(STR_nCut(bufA, 4, "abcdef"), 3);
  EXPECT_STREQ(bufA, "abc");
  wchar_t cat[6] = L"ab";
  // The result is the number of characters added, not the new length. Of 6 places, "abcd" and the
  // terminator leave one for 'x', and after that none for 'q'.
  EXPECT_EQ(STR_nCatCut(cat, 6, L"cd"), 2);
  EXPECT_STREQ(cat, L"abcd");
  EXPECT_EQ(STR_nCatCut(cat, 6, L"xyz"), 1);
  EXPECT_STREQ(cat, L"abcdx");
  EXPECT_EQ(STR_nCatCut(cat, 6, L"q"), 0);
}

TEST(StringCopy, Complete) {
  char sz[8] = "ab";
  // The text is padded to the size less one: 5 gives four characters. A longer text is cut to the
  // same measure, as the next case shows.
  STR_Complete(sz, 5, '*');
  EXPECT_STREQ(sz, "ab**");
  char longue[8] = "abcdefg";
  STR_Complete(longue, 4, '*');
  EXPECT_STREQ(longue, "abc");
  wchar_t szW[8] = L"";
  STR_Complete(szW, 3, L'-');
  EXPECT_STREQ(szW, L"--");
  // A null text and a size of 0 are both accepted; the cast selects the 8-bit overload.
  STR_Complete(static_cast<char*>(nullptr), 5, '*');
  STR_Complete(sz, 0, '*');
}

TEST(StringTrim, Table) {
  // Wrapping the calls in lambdas gives functions with and without a character argument one common
  // signature.
  struct Case { const wchar_t* src; void (*fn)(wchar_t*); const wchar_t* expected; };
  const Case cases[] = {
      {L"xxabxx", [](wchar_t* p) { STR_SuppressRightCar(p, L'x'); }, L"xxab"},
      {L"xxabxx", [](wchar_t* p) { STR_SuppressLeftCar(p, L'x'); }, L"abxx"},
      {L"xxabxx", [](wchar_t* p) { STR_SuppressSideCar(p, L'x'); }, L"ab"},
      {L"xxxx", [](wchar_t* p) { STR_SuppressSideCar(p, L'x'); }, L""},
      {L" \t a b \r\n\v\f", [](wchar_t* p) { STR_SuppressRightSpaces(p); }, L" \t a b"},
      {L" \t a b \r\n", [](wchar_t* p) { STR_SuppressLeftSpaces(p); }, L"a b \r\n"},
      {L" \t a b \r\n", [](wchar_t* p) { STR_SuppressSideSpaces(p); }, L"a b"},
      {L" \t a b \r\n", [](wchar_t* p) { STR_SuppressAllSpacesW(p); }, L"ab"},
      {L"   ", [](wchar_t* p) { STR_SuppressSideSpaces(p); }, L""},
  };
  for (const Case& c : cases) {
    wchar_t buf[32];
    // The functions write into their argument, which a string literal does not allow.
    std::wcscpy(buf, c.src);
    c.fn(buf);
    EXPECT_STREQ(buf, c.expected);
  }
  char sz[] = "  a b  ";
  STR_SuppressSideSpaces(sz);
  EXPECT_STREQ(sz, "a b");
  // This goes on from the trimmed "a b", so the space removed here is the inner one.
  STR_SuppressAllSpacesA(sz);
  EXPECT_STREQ(sz, "ab");
  char szc[] = "--a--";
  STR_SuppressLeftCar(szc, '-');
  STR_SuppressRightCar(szc, '-');
  EXPECT_STREQ(szc, "a");
  char szr[] = " x ";
  STR_SuppressRightSpaces(szr);
  STR_SuppressLeftSpaces(szr);
  EXPECT_STREQ(szr, "x");
  // Null texts are accepted, and the casts choose between the wide and the 8-bit overloads.
  STR_SuppressSideSpaces(static_cast<wchar_t*>(nullptr));
  STR_SuppressAllSpacesA(nullptr);
  STR_SuppressRightCar(static_cast<char*>(nullptr), 'x');
}

}  // namespace
}  // namespace vj

/*
 * Tests a wide string class by running its operations on small texts and comparing the results
 * with literals, tables of cases or a std::wstring model. W copies the result out for comparison,
 * while tests on buffers compare pointers directly. Three concerns come back in many places: an
 * empty string uses one shared buffer, appends rely on a remembered length and spare room, and
 * arguments may point into the string's own text. The temporary file tests redirect TMPDIR to a
 * directory of their own and restore it afterwards.
 */
#include "util/strings/CTString.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringLocale.h"
#include "util/strings/StringReplace.h"

namespace vj {
namespace {

// Copies up to the first zero, so characters stored behind an embedded zero are not seen through
// it.
std::wstring W(const CTString& s) { return s.pszGet(); }

// ---- Assignment and ownership ----------------------------------------------------

TEST(CTString, EmptyAndAbsentAssignmentsLeaveNoBuffer) {
  const CTString clReference;
  // An empty string hands out this one address instead of null. Comparing addresses below proves
  // that no buffer was kept, which comparing texts could not show.
  const wchar_t* pszVide = clReference.pszGet();
  ASSERT_NE(pszVide, nullptr);
  EXPECT_EQ(pszVide[0], 0);
  CTString s(L"abc");
  s.Set(L"");
  EXPECT_EQ(s.pszGet(), pszVide);   // the shared empty string: no buffer
  EXPECT_EQ(s.nTaille(), 0);
  s = L"abc";
  s.Set(static_cast<const wchar_t*>(nullptr));
  EXPECT_EQ(s.pszGet(), pszVide);
  s = L"abc";
  s = L'\0';
  EXPECT_EQ(s.pszGet(), pszVide);
  s.SetStandard(L"");
  EXPECT_EQ(s.pszGet(), pszVide);
  s.SetANSIEx(nullptr, -1, 1252);
  EXPECT_EQ(s.pszGet(), pszVide);
  EXPECT_TRUE(s.bEstVide());
}

TEST(CTString, ConstructionAndAssignmentForms) {
  // The suffix of the count matters: a long goes to this constructor, while Set further down takes
  // an unsigned long.
  EXPECT_EQ(W(CTString(L"abcdef", 3L)), L"abc");
  // The count is an upper limit. The copy ends at the terminator, so 10 for a text of two
  // characters is harmless.
  EXPECT_EQ(W(CTString(L"ab", 10L)), L"ab");
  // Null parts are passed over, wherever they stand among the three.
  EXPECT_EQ(W(CTString(L"ab", nullptr, L"cd")), L"abcd");
  EXPECT_TRUE(CTString(nullptr, L"", nullptr).bEstVide());
  EXPECT_EQ(W(CTString("\x80uro")), L"\u20ACuro");   // Windows-1252 by default
  CTString s;
  s.Set(L"abcdef", 3UL);
  EXPECT_EQ(W(s), L"abc");
  s.Set(L"x", L"y", L"z");
  EXPECT_EQ(W(s), L"xyz");
  s.Set(L"p", L"q", L"r");   // same length: the buffer is reused
  EXPECT_EQ(W(s), L"pqr");
  s = L'Q';
  EXPECT_EQ(W(s), L"Q");
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
  // have type int.
  s.SetI4(-2147483647 - 1);
  EXPECT_EQ(W(s), L"-2147483648");
  s.SetI8(9223372036854775807LL);
  EXPECT_EQ(W(s), L"9223372036854775807");
  // Adds the digits of the number to the text and does no arithmetic: "12" follows the 19 digits
  // already there.
  s.AddI4(12);
  EXPECT_EQ(W(s), L"922337203685477580712");
  s = L"n=";
  s.AddI8(-5);
  EXPECT_EQ(W(s), L"n=-5");
  const CTString clCopie(s);
  EXPECT_EQ(W(clCopie), L"n=-5");
  s = s;   // self-assignment
  EXPECT_EQ(W(s), L"n=-5");
}

TEST(CTString, SetFromBinaryKeepsZeros) {
  const wchar_t szBinaire[] = {L'a', 0, L'b'};
  CTString s;
  // The count decides here, not the terminator, so the zero at index 1 and the "b" behind it are
  // kept. A closing zero is still placed at index 3.
  s.SetFromBinary(szBinaire, 3);
  EXPECT_EQ(W(s), L"a");
  EXPECT_EQ(s.pszGet()[1], 0);
  EXPECT_EQ(s.pszGet()[2], L'b');
  EXPECT_EQ(s.pszGet()[3], 0);
  s.SetFromBinary(nullptr, 3);
  EXPECT_TRUE(s.bEstVide());
}

TEST(CTString, AnsiConversionFromCodePages) {
  struct Case {
    const char* psz;
    int n;
    unsigned int nCodePage;
    const wchar_t* pszAttendu;
  };
  // A count of -1 reads up to the terminator. The first two rows reach the same text from
  // different bytes, one byte per accented letter in 1252 and two in 65001, which is UTF-8.
  const Case cases[] = {
      {"\xE9t\xE9", -1, 1252, L"\u00E9t\u00E9"},
      {"\xC3\xA9t\xC3\xA9", -1, 65001, L"\u00E9t\u00E9"},
      {"abcdef", 3, 1252, L"abc"},
      {"ab", 10, 1252, L"ab"},   // the terminator ends a longer count
      {"", -1, 1252, L""},
  };
  for (const Case& c : cases) {
    CTString s;
    s.SetANSIEx(c.psz, c.n, c.nCodePage);
    EXPECT_EQ(W(s), c.pszAttendu) << c.psz;
  }
}

TEST(CTString, SharedStringForms) {
  // Declaration order matters: locals are destroyed in reverse, so the strings go first, then the
  // installation is undone, and the allocator goes last.
  CStrMemAlloc alloc;
  const test::CInstalleStrMemAlloc installe(&alloc);
  CXYString<wchar_t> cl(L"partagé");
  CTString s;
  s.Set(cl);
  EXPECT_EQ(W(s), L"partagé");
  s.Add(&cl);
  EXPECT_EQ(W(s), L"partagépartagé");
  s.Set(static_cast<const CXYString<wchar_t>*>(nullptr));
  EXPECT_TRUE(s.bEstVide());
  s.Add(static_cast<const CXYString<wchar_t>*>(nullptr));
  EXPECT_TRUE(s.bEstVide());
}

TEST(CTString, OwnershipTransfers) {
  CTString a(L"abc"), b;
  b.Transfert(a);
  EXPECT_EQ(W(b), L"abc");
  EXPECT_TRUE(a.bEstVide());
  // The block comes from malloc and the test does not free it, since SetBuffer adopts the pointer
  // itself instead of copying the text. The caller must not use it as its own afterwards.
  wchar_t* p = static_cast<wchar_t*>(std::malloc(3 * sizeof(wchar_t)));
  p[0] = L'x';
  p[1] = L'y';
  p[2] = 0;
  a.SetBuffer(p);
  EXPECT_EQ(a.pszGet(), p);
  // The adopted buffer moves on to c, and Vide then has to cope with a buffer that came from
  // outside.
  CTString c(std::move(a));
  EXPECT_EQ(W(c), L"xy");
  c.Vide();
  EXPECT_TRUE(c.bEstVide());
}

TEST(CTString, BufferSizeGivesAWritableTerminatedBuffer) {
  CTString s;
  // The size counts characters without the terminator: "hello" writes five characters and a zero
  // into this buffer.
  s._SetBufferSize(5);
  EXPECT_EQ(s.nTaille(), 0);
  std::wcscpy(s.pszGet(), L"hello");
  EXPECT_EQ(W(s), L"hello");
  // Shrinking keeps the beginning of the text and ends it again, so "hello" becomes "he".
  s._SetBufferSize(2);
  EXPECT_EQ(W(s), L"he");
}

// ---- Appending and inserting ------------------------------------------------------------

TEST(CTString, AppendCounts) {
  CTString s(L"x");
  // The count 4 would take in the terminator of "abc". The append stops before it, otherwise later
  // text would be hidden behind a zero.
  s.Add(L"abc", 4);   // the terminator is not counted
  EXPECT_EQ(W(s), L"xabc");
  // A count of zero or a null text, whatever its count, leaves the string unchanged.
  s.Add(L"zz", 0);
  s.Add(nullptr, 5);
  s.Add(L"yz", 1);
  EXPECT_EQ(W(s), L"xabcy");
  s.Add(L'!');
  EXPECT_EQ(W(s), L"xabcy!");
  s.Add(L"1", nullptr, L"3");
  EXPECT_EQ(W(s), L"xabcy!13");
  CTString t;
  t.Add(L'a');
  EXPECT_EQ(W(t), L"a");
  CTString u;
  u.Add(L"p", L"q", nullptr);
  EXPECT_EQ(W(u), L"pq");
  EXPECT_EQ(W(u + L"rs"), L"pqrs");
  // The null pointer is accepted as an empty right side, and u itself is not altered by operator+.
  EXPECT_EQ(W(u + nullptr), L"pq");
}

// Appends remember the length and the room between them; every other
// change must leave the next append at the true end of the text.
TEST(CTString, AppendAfterEveryKindOfChange) {
  struct Case {
    const char* pszNom;
    void (*fChange)(CTString&);
    const wchar_t* pszAttendu;  // after the change and Add(L"XY")
  };
  // Each change starts from "  abc def  ", 11 characters long. Coupe(2, 4), for instance, removes
  // "abc " and leaves "  def  ", so the next append must write at 7 and not at 11. Writing through
  // pszGet shortens the text without any method knowing, so the length cannot be trusted after
  // that pointer is handed out. A new method that alters the text belongs in this table.
  const Case cases[] = {
      {"Tronque", [](CTString& s) { s.Tronque(3); }, L"  aXY"},
      {"TronqueDebut", [](CTString& s) { s.TronqueDebut(2); }, L"abc def  XY"},
      {"Coupe", [](CTString& s) { s.Coupe(2, 4); }, L"  def  XY"},
      {"SansEspace", [](CTString& s) { s.SansEspace(); }, L"  abc defXY"},
      {"Trim", [](CTString& s) { s.Trim(); }, L"abc defXY"},
      {"Trim(c)", [](CTString& s) { s.Trim(L' '); }, L"abc defXY"},
      {"RTrim", [](CTString& s) { s.RTrim(L' '); }, L"  abc defXY"},
      {"LTrim", [](CTString& s) { s.LTrim(L' '); }, L"abc def  XY"},
      {"SetChar 0", [](CTString& s) { s.SetChar(3, 0); }, L"  aXY"},
      {"write through pszGet", [](CTString& s) { s.pszGet()[4] = 0; }, L"  abXY"},
      {"Remplace(c, 0)", [](CTString& s) { s.Remplace(L'c', 0); }, L"  abXY"},
      {"Remplace range", [](CTString& s) { s.Remplace(0, 6, L"Z"); }, L"Zdef  XY"},
      {"Remplace text", [](CTString& s) { s.Remplace(L"abc", L""); }, L"   def  XY"},
      {"RemplaceI", [](CTString& s) { s.RemplaceI(L"ABC D", L"q"); }, L"  qef  XY"},
      {"Complete shorter", [](CTString& s) { s.Complete(3, L'*'); }, L"  aXY"},
      {"Complete longer", [](CTString& s) { s.Complete(13, L'*'); }, L"  abc def  **XY"},
      {"Insert(c)", [](CTString& s) { s.Insert(L'>'); }, L">  abc def  XY"},
      {"Insert text", [](CTString& s) { s.Insert(L"<>", -1, 0); }, L"<>  abc def  XY"},
      {"Set", [](CTString& s) { s.Set(L"q"); }, L"qXY"},
      {"Set(c)", [](CTString& s) { s.Set(L'q'); }, L"qXY"},
      {"Set three", [](CTString& s) { s.Set(L"a", L"b", L"c"); }, L"abcXY"},
      {"Vide", [](CTString& s) { s.Vide(); }, L"XY"},
      {"Majuscule", [](CTString& s) { s.Majuscule(); }, L"  ABC DEF  XY"},
      {"Renverse", [](CTString& s) { s.Renverse(); }, L"  fed cba  XY"},
      {"_SetBufferSize", [](CTString& s) { s._SetBufferSize(1); }, L" XY"},
      {"printf", [](CTString& s) { s.printf(L"%d", 42); }, L"42XY"},
      {"SetI4", [](CTString& s) { s.SetI4(7); }, L"7XY"},
      {"SetBuffer", [](CTString& s) {
         wchar_t* p = static_cast<wchar_t*>(std::malloc(2 * sizeof(wchar_t)));
         p[0] = L'm';
         p[1] = 0;
         s.SetBuffer(p);
       }, L"mXY"},
      {"Transfert", [](CTString& s) {
         // Built by two appends so that t carries a remembered length of its own, which has to
         // move together with the buffer.
         CTString t;
         t.Add(L"tt");
         t.Add(L"u");
         s.Transfert(t);
       }, L"ttuXY"},
      {"move", [](CTString& s) { s = CTString(L"mv"); }, L"mvXY"},
      {"copy", [](CTString& s) {
         const CTString t(L"cp");
         s = t;
       }, L"cpXY"},
      {"Ellipse", [](CTString& s) { s.Ellipse(L"abcdefgh", 6, ELLIPSIS_FIN); }, L"abc...XY"},
  };
  for (const Case& c : cases) {
    CTString s;
    // Two appends, not a constructor, bring the string into the state where it remembers its
    // length and has spare room.
    s.Add(L"  abc");
    s.Add(L" def  ");   // known length 11, room to spare
    c.fChange(s);
    s.Add(L"XY");
    EXPECT_EQ(W(s), c.pszAttendu) << c.pszNom;
    // Checks the reported length separately, as the text could read correctly while the remembered
    // length is wrong.
    EXPECT_EQ(s.nTaille(), static_cast<long>(std::wcslen(c.pszAttendu))) << c.pszNom;
  }
}

// A text built of a million pieces: the buffer moves a few dozen times, not
// once per piece (the time of the whole is linear in the count).
TEST(CTString, AMillionAppendsGrowTheBufferGeometrically) {
  CTString s;
  const CTString& cs = s;  // reading through the const face keeps what the appends know
  const wchar_t* pAvant = cs.pszGet();
  int nDeplacements = 0;
  for (int i = 0; i < 1000000; ++i) {
    s.Add(i % 2 == 0 ? L"abcdefgh" : L"ijklmnop");
    // Counts only real moves of the buffer. Growth that keeps the address is not counted.
    if (cs.pszGet() != pAvant) {
      ++nDeplacements;
      pAvant = cs.pszGet();
    }
  }
  // From 8 to 8,000,000 characters is a factor of a million, about 2 to the power 20. Doubling
  // would need some 20 moves, so 60 leaves room for smaller factors, while growth by a fixed
  // amount would go far beyond it.
  EXPECT_LT(nDeplacements, 60);
  ASSERT_EQ(s.nTaille(), 8000000);
  EXPECT_EQ(std::wcslen(cs.pszGet()), 8000000u);
  // The last piece is number 999999, which is odd, and starts at 8,000,000 - 8 = 7999992.
  EXPECT_EQ(std::wstring(cs.pszGet() + 7999992), L"ijklmnop");
  // The one-character append has its own path and must continue at the same end. The last one has
  // i = 999, and 999 % 26 is 11, the letter "l".
  for (int i = 0; i < 1000; ++i) s.Add(static_cast<wchar_t>(L'a' + i % 26));
  EXPECT_EQ(s.nTaille(), 8001000);
  EXPECT_EQ(cs.pszGet()[8000999], L'a' + 999 % 26);
}

// The appended text may lie in the buffer, also past the room it had.
TEST(CTString, AppendOwnTextWhileGrowing) {
  CTString s;
  const CTString& cs = s;
  s.Add(L"abc");
  s.Add(L"def");
  // Each pass adds the whole text but its first character, so the length goes 6, 11, 21, 41, 81,
  // 161, 321. When the buffer moves, the source pointer refers to the old block, so the text must
  // still be found after the move.
  for (int i = 0; i < 6; ++i) s.Add(cs.pszGet() + 1);   // the buffer moves under its own text
  std::wstring attendu = L"abcdef";
  for (int i = 0; i < 6; ++i) attendu += attendu.substr(1);
  EXPECT_EQ(W(s), attendu);
  // Two of the three parts lie in the string itself, at different places, and both must be read as
  // they were before the append.
  s.Add(cs.pszGet(), L"|", cs.pszGet() + 3);
  EXPECT_EQ(W(s), attendu + attendu + L"|" + attendu.substr(3));
}

TEST(CTString, InsertCases) {
  struct Case {
    const wchar_t* pszDepart;
    const wchar_t* psz;
    int n;
    int nPos;
    const wchar_t* pszAttendu;
  };
  // A count of -1 means the whole text and larger counts stop at its end, but -2 inserts nothing.
  // A position past the end becomes the end, also for an empty string, where position 5 acts as 0.
  const Case cases[] = {
      {L"abc", L"XY", -1, 1, L"aXYbc"},   {L"abc", L"XY", 1, 0, L"Xabc"},
      {L"abc", L"XY", -1, 3, L"abcXY"},   {L"abc", L"XY", -1, 99, L"abcXY"},
      {L"", L"XYZ", 2, 5, L"XY"},         {L"abc", L"XY", -2, 1, L"abc"},
      {L"abc", L"", -1, 1, L"abc"},       {L"abc", nullptr, -1, 1, L"abc"},
      {L"abc", L"XY", 10, 1, L"aXYbc"},
  };
  for (const Case& c : cases) {
    CTString s(c.pszDepart);
    s.Insert(c.psz, c.n, c.nPos);
    EXPECT_EQ(W(s), c.pszAttendu) << c.pszDepart << " " << c.nPos;
  }
  CTString s(L"bc");
  s.Insert(L'a');
  EXPECT_EQ(W(s), L"abc");
  CTString t;
  // Inserting into an empty string must create a buffer first, as the shared empty one cannot be
  // written.
  t.Insert(L'a');
  EXPECT_EQ(W(t), L"a");
}

TEST(CTString, OwnTextAsArgument) {
  CTString s(L"abc");
  s.Add(s.pszGet());
  EXPECT_EQ(W(s), L"abcabc");
  // Index 4 of "abcabc" starts the text "bc", so both count and source lie at the end of the
  // buffer being extended.
  s.Add(s.pszGet() + 4, 2);
  EXPECT_EQ(W(s), L"abcabcbc");
  // Source and destination overlap: the text from index 3 is moved to the front of the same
  // buffer.
  s.Set(s.pszGet() + 3);
  EXPECT_EQ(W(s), L"abcbc");
  s.Set(s.pszGet() + 1, 2UL);
  EXPECT_EQ(W(s), L"bc");
  // The insertion shifts part of its own source. The text as it was, "bc", goes in after the first
  // "b", giving "bbcc".
  s.Insert(s.pszGet(), -1, 1);
  EXPECT_EQ(W(s), L"bbcc");
  s.Set(s.pszGet(), L"-", s.pszGet());
  EXPECT_EQ(W(s), L"bbcc-bbcc");
  s.Add(s.pszGet(), L"+", s.pszGet());
  EXPECT_EQ(W(s), L"bbcc-bbccbbcc-bbcc+bbcc-bbcc");
  CTString t(L"a.b");
  // The replacement is the whole string as it was before the call: the dot of "a.b" becomes "a.b",
  // giving "aa.bb".
  t.Remplace(L".", t.pszGet());
  EXPECT_EQ(W(t), L"aa.bb");
  // The argument is the string's old text, which must stay readable until the new text has been
  // formatted.
  t.printf(L"<%s>", t.pszGet());
  EXPECT_EQ(W(t), L"<aa.bb>");
  t.SetStandard(t.pszGet());
  EXPECT_EQ(W(t), L"<AA.BB>");
}

// ---- Formatting ------------------------------------------------------------------------------

TEST(CTString, PrintfForms) {
  CTString s(L"old");
  // The return value is the number of characters written, here 4 + 1 + 5 = 10. The capital S takes
  // an 8-bit string inside a wide format.
  EXPECT_EQ(s.printf(L"%s=%d %S", L"n", 42, "8-bit"), 10);
  EXPECT_EQ(W(s), L"n=42 8-bit");
  // Returns the length of the added part alone, 6 for "/002.2". The width 5 is filled with zeros,
  // and 2.25, exact in binary, rounds to the even 2.2.
  EXPECT_EQ(s.AddPrintf(L"/%05.1f", 2.25), 6);
  EXPECT_EQ(W(s), L"n=42 8-bit/002.2");
  EXPECT_EQ(W(CTStringFormat(L"%d-%s", 7, L"x")), L"7-x");
  const std::wstring sLong(3000, L'z');
  // 3000 characters plus two brackets: a long result must come out whole, whatever room the
  // formatting started with.
  EXPECT_EQ(s.printf(L"[%s]", sLong.c_str()), 3002);
  EXPECT_EQ(W(s), L"[" + sLong + L"]");
}

TEST(CTString, MessageFormatting) {
  CTString s(L"keep");
  // This form uses numbered inserts with an optional format between exclamation marks, while
  // FormatMessageW below takes printf conversions.
  EXPECT_EQ(s.FormatMessageWin(L"%1 and %2!d!", L"one", 2), 9);
  EXPECT_EQ(W(s), L"one and 2");
  EXPECT_EQ(s.FormatMessageW(L"%s/%d", L"a", 5), 3);
  EXPECT_EQ(W(s), L"a/5");
  EXPECT_EQ(s.FormatMessageW(L""), 0);
  EXPECT_EQ(W(s), L"a/5");   // an empty result leaves the string as it was
}

// ---- Queries -------------------------------------------------------------------------------------

TEST(CTString, Searches) {
  const CTString s(L"abcabc");
  const CTString clVide;
  EXPECT_EQ(s.nPos(L'c'), 2);
  EXPECT_EQ(s.nPos(L'c', 3), 5);
  EXPECT_EQ(s.nPos(L'x'), -1);
  EXPECT_EQ(s.nPos(L"bc", 2), 4);
  // A start equal to the length is allowed and finds nothing.
  EXPECT_EQ(s.nPos(L"bc", 6), -1);
  EXPECT_EQ(s.nRPos(L'a'), 3);
  EXPECT_EQ(s.nRPos(L"bc"), 4);
  // The last occurrence may overlap an earlier one: in "aaa" it begins at 1. Counting below does
  // not overlap, so "aaaa" holds "aa" twice and not three times.
  EXPECT_EQ(CTString(L"aaa").nRPos(L"aa"), 1);
  EXPECT_EQ(CTString(L"aaaa").nNbOcc(L"aa"), 2);
  EXPECT_EQ(s.nNbOcc(L""), 0);
  EXPECT_EQ(s.nPosParmi(L"xc"), 2);
  EXPECT_EQ(s.nPosParmi(L"xy"), -1);
  EXPECT_EQ(s.nUpPos(L"CA"), 2);
  EXPECT_EQ(s.nUpPos(L"BC", 3), 4);
  // An empty pattern is found at the start position itself, but on an empty string the result is
  // -1, as the loop below checks.
  EXPECT_EQ(s.nUpPos(L"", 3), 3);
  EXPECT_EQ(CTString(L"\u0101B").nUpPos(L"\u0101b"), 0);   // above 255: compared as is
  for (long n : {clVide.nPos(L'a'), clVide.nPos(L"a"), clVide.nRPos(L'a'), clVide.nRPos(L"a"),
                 clVide.nPosParmi(L"a"), clVide.nUpPos(L"")}) {
    EXPECT_EQ(n, -1);
  }
  EXPECT_EQ(s.cGetChar(1), L'b');
  EXPECT_EQ(clVide.cGetChar(0), 0);
  EXPECT_EQ(s[2], L'c');
  CTString t(L"abc");
  t.SetChar(1, L'X');
  EXPECT_EQ(W(t), L"aXc");
  CTString u;
  // An empty string has no character to replace, so this does nothing and must not write into the
  // shared empty buffer.
  u.SetChar(0, L'X');
  EXPECT_TRUE(u.bEstVide());
}

TEST(CTString, NumberParsing) {
  struct Case {
    const wchar_t* psz;
    int nBase, nDebut, nNombre;
    long long nAttendu;
  };
  // Reading stops at the first character that is not a digit of the base: "1fZ" in base 16 gives 1
  // * 16 + 15 = 31, and "789" in base 8 gives 7. A sign or a leading space is not a digit, so both
  // give 0. A count of -1 reads to the end, and a count that is too large is cut there.
  const Case cases[] = {
      {L"1fZ", 16, 0, -1, 31},   {L"ab123", 10, 2, 2, 12},  {L"ab123", 16, 0, -1, 0xAB123},
      {L"777", 8, 0, -1, 511},   {L"789", 8, 0, -1, 7},     {L"-12", 10, 0, -1, 0},
      {L"zz", 36, 0, -1, 1295},  {L"", 10, 0, -1, 0},       {L"12", 10, 5, -1, 0},
      {L"123", 10, 1, 0, 0},     {L"123", 10, 1, 99, 23},   {L" 1", 10, 0, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CTString(c.psz).nVal(c.nBase, c.nDebut, c.nNombre), c.nAttendu) << c.psz;
}

// ---- Comparisons ------------------------------------------------------------------------------------

TEST(CTString, Comparisons) {
  const CTString s(L"école");
  EXPECT_TRUE(s.bEstEgal(L"école"));
  EXPECT_FALSE(s.bEstEgal(L"ecole"));
  // A null pointer and an empty text both equal an empty string.
  EXPECT_TRUE(CTString().bEstEgal(nullptr));
  EXPECT_TRUE(CTString().bEstEgal(L""));
  EXPECT_FALSE(CTString().bEstEgal(L"a"));
  // The form that ignores case also ignores accents: "école" equals "ECOLE", whereas bEstEgal
  // tells é from e.
  EXPECT_TRUE(s.bEstEgalI(L"ECOLE"));
  EXPECT_TRUE(s.bEstEgalI(CTString(L"Ecole")));
  EXPECT_FALSE(s.bEstEgalI(L"ECOLES"));
  EXPECT_TRUE(CTString() == CTString(L""));
  EXPECT_TRUE(s != CTString(L"ecole"));
  EXPECT_TRUE(s.bCommencePar(L"éc"));
  EXPECT_TRUE(s.bCommencePar(L""));
  EXPECT_FALSE(s.bCommencePar(L"écoles"));
  EXPECT_TRUE(s.bTerminePar(L"ole"));
  EXPECT_TRUE(s.bTerminePar(L""));
  // The suffix is longer than the text, so the comparison must give up before it would start ahead
  // of the first character.
  EXPECT_FALSE(s.bTerminePar(L"xécole"));
  EXPECT_TRUE(s.bCommenceParI(L"EC"));
  EXPECT_FALSE(s.bCommenceParI(L"ECOLES"));
  EXPECT_TRUE(s.bTermineParI(L"OLE"));
  EXPECT_FALSE(s.bTermineParI(L"OLA"));
  EXPECT_TRUE(s.bTerminePar(L'e'));
  EXPECT_FALSE(CTString().bTerminePar(L'e'));
}

// ---- Parts ------------------------------------------------------------------------------------------

TEST(CTString, Parts) {
  const CTString s(L"abcdef");
  struct Case {
    CTString cl;
    const wchar_t* pszAttendu;
  };
  // Counts that are too large are cut at the end, and negative ones give an empty string. clExclu
  // keeps what precedes the first character of the set: with "dx" it stops at "d".
  // clContientUniquement keeps the leading run made only of characters of the set.
  const Case cases[] = {
      {s.clGauche(2), L"ab"},      {s.clGauche(10), L"abcdef"},   {s.clGauche(-1), L""},
      {s.clDroite(2), L"ef"},      {s.clDroite(10), L"abcdef"},   {s.clDroite(0), L""},
      {s.clMilieu(2, 3), L"cde"},  {s.clMilieu(4, 10), L"ef"},    {s.clMilieu(7, 1), L""},
      {s.clMilieu(1, -1), L""},    {s.clMilieu(3), L"def"},       {s.clMilieu(6), L""},
      {s.clExclu(L"dx"), L"abc"},  {s.clExclu(L"xy"), L"abcdef"}, {s.clContientUniquement(L"bca"), L"abc"},
      {s.clContientUniquement(L"x"), L""},
  };
  for (const Case& c : cases) EXPECT_EQ(W(c.cl), c.pszAttendu);
}

// ---- Changes in place -----------------------------------------------------------------------------------

TEST(CTString, ReplacingEveryOccurrence) {
  struct Case {
    const wchar_t* pszDepart;
    const wchar_t* pszMotif;
    const wchar_t* pszPar;
    long nDebut;
    bool bI;
    const wchar_t* pszAttendu;
  };
  // The search runs from left to right and resumes behind each match, so "aaa" with "aa" replaced
  // by "b" gives "ba". With start 2 the "a" at 1 in "banana" is kept. A negative start counts as
  // 0, a null replacement deletes, and an empty pattern changes nothing.
  const Case cases[] = {
      {L"banana", L"a", L"xyz", 0, false, L"bxyznxyznxyz"},
      {L"banana", L"a", L"xyz", 2, false, L"banxyznxyz"},
      {L"aAa", L"A", L"-", 0, true, L"---"},
      {L"aAa", L"A", L"-", 0, false, L"a-a"},
      {L"aaaa", L"aa", L"b", 0, false, L"bb"},
      {L"aaa", L"aa", L"b", 0, false, L"ba"},
      {L"banana", L"an", L"", 0, false, L"ba"},
      {L"banana", L"an", nullptr, 0, false, L"ba"},
      {L"banana", L"x", L"y", 0, false, L"banana"},
      {L"banana", L"", L"y", 0, false, L"banana"},
      {L"banana", L"a", L"y", 6, false, L"banana"},
      {L"banana", L"a", L"y", -3, false, L"bynyny"},
      {L"banana", L"banana", L"", 0, false, L""},
      {L"", L"a", L"b", 0, false, L""},
  };
  for (const Case& c : cases) {
    CTString s(c.pszDepart);
    if (c.bI) {
      s.RemplaceI(c.pszMotif, c.pszPar, c.nDebut);
    } else {
      s.Remplace(c.pszMotif, c.pszPar, c.nDebut);
    }
    EXPECT_EQ(W(s), c.pszAttendu) << c.pszDepart << " " << c.nDebut;
  }
}

TEST(CTString, LongReplacementIsBuiltLikeAShortOne) {
  std::wstring sDepart, sAttendu;
  // 600 times "ab" is 1200 characters, and each pair becomes the four characters "xyzb", hence the
  // length of 2400 below.
  for (int i = 0; i < 600; ++i) {
    sDepart += L"ab";
    sAttendu += L"xyzb";
  }
  CTString s(sDepart.c_str());
  s.Remplace(L"a", L"xyz");
  EXPECT_EQ(W(s), sAttendu);
  EXPECT_EQ(s.nTaille(), 2400);
  CTString t(sDepart.c_str());
  t.RemplaceI(L"A", L"xyz");
  EXPECT_EQ(W(t), sAttendu);
}

// The C library's toupper leaves é alone while the locale maps it to É:
// counting and copying must still find the same occurrences.
TEST(CTString, CaseInsensitiveReplacementUsesOneMapping) {
  struct Case {
    const wchar_t* pszDepart;
    const wchar_t* pszMotif;
    const wchar_t* pszAttendu;
  };
  // The replacement is longer than what it replaces, so a count that missed a match would leave
  // too little room for the copy. The third row pairs U+00FF with U+0178, two cases of one letter
  // that lie on either side of 255.
  const Case cases[] = {
      {L"a\u00C9\u00E9", L"\u00E9", L"a<long replacement><long replacement>"},
      {L"\u00E9t\u00C9", L"\u00C9", L"<long replacement>t<long replacement>"},
      {L"\u00FF\u0178", L"\u0178", L"<long replacement><long replacement>"},
      {L"Stra\u00DFe", L"SS", L"Stra\u00DFe"},   // one character never matches two
  };
  for (const Case& c : cases) {
    CTString s(c.pszDepart);
    s.RemplaceI(c.pszMotif, L"<long replacement>");
    EXPECT_EQ(W(s), c.pszAttendu);
  }
}

TEST(CTString, ReplacingARange) {
  struct Case {
    const wchar_t* pszDepart;
    long nDebut, n;
    const wchar_t* psz;
    const wchar_t* pszAttendu;
  };
  // A start equal to the length appends, a start beyond it does nothing, and a length that is too
  // large ends at the end of the text. An empty string is left empty even with start 0.
  const Case cases[] = {
      {L"abcdef", 1, 2, L"XYZ", L"aXYZdef"}, {L"abcdef", 4, 10, L"X", L"abcdX"},
      {L"abcdef", 0, 6, nullptr, L""},        {L"abcdef", 6, 0, L"!", L"abcdef!"},
      {L"abcdef", 2, 0, L"-", L"ab-cdef"},    {L"", 0, 1, L"X", L""},
      {L"abc", 9, 1, L"X", L"abc"},
  };
  for (const Case& c : cases) {
    CTString s(c.pszDepart);
    s.Remplace(c.nDebut, c.n, c.psz);
    EXPECT_EQ(W(s), c.pszAttendu) << c.pszDepart << " " << c.nDebut;
  }
  CTString s(L"a-b-c");
  // The start index also applies to single characters: the dash at 1 lies before 2 and remains.
  s.Remplace(L'-', L'+', 2);
  EXPECT_EQ(W(s), L"a-b+c");
}

TEST(CTString, CuttingAndPadding) {
  struct Case {
    const wchar_t* pszDepart;
    int nOp;   // 0 Coupe, 1 TronqueDebut, 2 Tronque, 3 Complete
    long a, b;
    const wchar_t* pszAttendu;
  };
  // For Complete the last number is the fill character: the text is padded or cut to exactly the
  // given length, and 0 empties it. The other operations ignore a start beyond the end, and
  // Tronque ignores a negative length.
  const Case cases[] = {
      {L"abcdef", 0, 2, 10, L"ab"},   {L"abcdef", 0, 7, 1, L"abcdef"}, {L"abcdef", 0, 1, 2, L"adef"},
      {L"abcdef", 0, 6, 2, L"abcdef"}, {L"abcdef", 1, 6, 0, L""},      {L"abcdef", 1, 2, 0, L"cdef"},
      {L"abcdef", 1, 7, 0, L"abcdef"}, {L"abcdef", 2, 3, 0, L"abc"},   {L"abcdef", 2, 7, 0, L"abcdef"},
      {L"abcdef", 2, -1, 0, L"abcdef"}, {L"ab", 3, 5, '*', L"ab***"},  {L"abcdefg", 3, 5, '*', L"abcde"},
      {L"", 3, 2, '*', L"**"},         {L"ab", 3, 0, '*', L""},
  };
  for (const Case& c : cases) {
    CTString s(c.pszDepart);
    switch (c.nOp) {
      case 0: s.Coupe(c.a, c.b); break;
      case 1: s.TronqueDebut(c.a); break;
      case 2: s.Tronque(c.a); break;
      default: s.Complete(c.a, static_cast<wchar_t>(c.b)); break;
    }
    EXPECT_EQ(W(s), c.pszAttendu) << c.pszDepart << " op " << c.nOp << " " << c.a;
  }
}

TEST(CTString, TrimmingAndCharacterChanges) {
  CTString s(L"  a b  ");
  // Despite the spaces at both ends, only the trailing ones are removed.
  s.SansEspace();
  EXPECT_EQ(W(s), L"  a b");
  // Replaces each space with a no-break space, U+00A0, and keeps the length.
  s.Insecable();
  EXPECT_EQ(W(s), L"\u00A0\u00A0a\u00A0b");
  s = L"\t x y \n";
  // Without an argument tabs and line ends are removed as well as spaces, at both ends. The space
  // inside stays.
  s.Trim();
  EXPECT_EQ(W(s), L"x y");
  s = L"--x--";
  s.RTrim(L'-');
  EXPECT_EQ(W(s), L"--x");
  s = L"--x--";
  s.LTrim(L'-');
  EXPECT_EQ(W(s), L"x--");
  s = L"--x--";
  s.Trim(L'-');
  EXPECT_EQ(W(s), L"x");
  s = L"abc";
  s.Renverse();
  EXPECT_EQ(W(s), L"cba");
  s = L"Éléphant";
  s.Majuscule();
  EXPECT_EQ(W(s), L"ÉLÉPHANT");
  s.Minuscule();
  EXPECT_EQ(W(s), L"éléphant");
  s.SansAccent();
  EXPECT_EQ(W(s), L"elephant");
  // Sets the text and normalises it in one step, to capitals without accents.
  s.SetStandard(L"Crème brûlée");
  EXPECT_EQ(W(s), L"CREME BRULEE");
  s = L"a, b. c";
  // The spaces disappear along with the comma and the dot.
  s.MapStringEx(STRMAP_SANS_PONCTUATION);
  EXPECT_EQ(W(s), L"abc");
  CTString t;
  // These calls run on a string without a buffer of its own, so they must return without writing.
  t.Trim();
  t.Renverse();
  t.Majuscule();
  t.SansAccent();
  t.MapStringEx(STRMAP_MAJUSCULE);
  EXPECT_TRUE(t.bEstVide());
}

TEST(CTString, Ellipsis) {
  struct Case {
    const wchar_t* psz;
    unsigned long n;
    int nPosition;
    const wchar_t* pszAttendu;
  };
  // The length includes the three dots: 7 leaves 4 characters, placed before the dots, split two
  // and two around them, or after them. A text that fits is copied unchanged. A length of 2 has no
  // room for the dots and gives an empty string, as do a position outside 0 to 2 and a null text.
  const Case cases[] = {
      {L"abcdefghij", 7, 0, L"abcd..."}, {L"abcdefghij", 7, 1, L"ab...ij"}, {L"abcdefghij", 7, 2, L"...ghij"},
      {L"abcdefghij", 10, 0, L"abcdefghij"}, {L"abcdefghij", 2, 0, L""}, {L"abcdefghij", 7, 3, L""},
      {nullptr, 7, 0, L""},
  };
  for (const Case& c : cases) {
    CTString s(L"old");
    s.Ellipse(c.psz, c.n, static_cast<eELLIPSISPOSITION>(c.nPosition));
    EXPECT_EQ(W(s), c.pszAttendu) << c.n << " " << c.nPosition;
  }
}

// ---- Fields ------------------------------------------------------------------------------------------------

TEST(CTString, FieldsAtASeparator) {
  struct Case {
    const wchar_t* psz;
    long n;
    const wchar_t* pszSep;
    bool bTrouve;
    const wchar_t* pszAttendu;
  };
  // Fields count from 0. A field may be empty and still be found, as after the separator in "a;",
  // but an empty string has no field at all. With an empty separator the whole text is field 0.
  const Case cases[] = {
      {L"a;b;c", 2, L";", true, L"c"},  {L"a;b;c", 3, L";", false, L""},  {L"a;;c", 1, L";", true, L""},
      {L"a;;c", 0, L";", true, L"a"},   {L"a--b--c", 1, L"--", true, L"b"}, {L"a;", 1, L";", true, L""},
      {L"", 0, L";", false, L""},       {L"abc", 0, L"", true, L"abc"},   {L"abc", 1, L"", false, L""},
      {L"a;b", -1, L";", false, L""},
  };
  for (const Case& c : cases) {
    const CTString s(c.psz);
    CTString clChamp(L"untouched");
    EXPECT_EQ(s.bExtraitChaine(c.n, c.pszSep, &clChamp), c.bTrouve) << c.psz << " " << c.n;
    // When the field is not found, the destination keeps its old text, so callers must use the
    // return value.
    EXPECT_EQ(W(clChamp), c.bTrouve ? c.pszAttendu : L"untouched");
    // The character form takes an unsigned index and one separator character, so the negative
    // index and the empty or longer separators are left out.
    if (c.n >= 0 && c.pszSep[0] != 0 && c.pszSep[1] == 0) {   // the character form agrees
      CTString clCar(L"untouched");
      EXPECT_EQ(s.bExtraitChaine(static_cast<unsigned long>(c.n), c.pszSep[0], &clCar), c.bTrouve);
      EXPECT_EQ(W(clCar), W(clChamp));
    }
  }
  const CTString s(L"ab;cde;f");
  const wchar_t* p = nullptr;
  long nTaille = 0;
  ASSERT_TRUE(s.bExtraitChainePos(1L, L";", &p, &nTaille));
  // The result points into the string and is not ended by a zero after the field, so it has to be
  // used with the returned size.
  EXPECT_EQ(p, s.pszGet() + 3);
  EXPECT_EQ(nTaille, 3);
  int nDebut = 0;
  ASSERT_TRUE(s.bExtraitPosTailleChaine(2, L";", &nDebut, &nTaille));
  EXPECT_EQ(nDebut, 7);
  EXPECT_EQ(nTaille, 1);
  CTString clSoi(L"x;y");
  // Source and destination are the same string: the field must be taken out before the old text is
  // dropped.
  EXPECT_TRUE(clSoi.bExtraitChaine(1L, L";", &clSoi));
  EXPECT_EQ(W(clSoi), L"y");
}

TEST(CTString, Tokens) {
  const CTString s(L" a,, b ");
  CTString t(L"untouched");
  // Each character of the set separates, and a run of them counts as one, so the two commas in "
  // a,, b " give no empty token and "b" is number 1.
  ASSERT_TRUE(s.bExtraitChaineTok(1, L" ,", &t));
  EXPECT_EQ(W(t), L"b");
  ASSERT_TRUE(s.bExtraitChaineTok(0, L" ,", &t));
  EXPECT_EQ(W(t), L"a");
  EXPECT_FALSE(s.bExtraitChaineTok(2, L" ,", &t));
  EXPECT_EQ(W(t), L"a");
  // Index -1 counts as success and empties the destination, unlike a token beyond the last one,
  // which leaves it alone.
  EXPECT_TRUE(s.bExtraitChaineTok(-1, L" ,", &t));
  EXPECT_TRUE(t.bEstVide());
  EXPECT_FALSE(CTString().bExtraitChaineTok(0, L",", &t));
  EXPECT_EQ(W(s), L" a,, b ");   // the string itself is not cut
}

TEST(CTString, ReplacingAField) {
  struct Case {
    const wchar_t* psz;
    long n;
    bool bOk;
    const wchar_t* pszAttendu;
  };
  // Only the field is exchanged and the separators around it stay, also for an empty field. A
  // missing field gives false and leaves the text unchanged.
  const Case cases[] = {
      {L"a;b;c", 1, true, L"a;XY;c"}, {L"a;b;c", 2, true, L"a;b;XY"}, {L"a;", 1, true, L"a;XY"},
      {L"a;b", 2, false, L"a;b"},     {L"a;;c", 1, true, L"a;XY;c"},
  };
  for (const Case& c : cases) {
    CTString s(c.psz);
    EXPECT_EQ(s.bExtraitEtRemplaceChaine(c.n, L";", L"XY"), c.bOk);
    EXPECT_EQ(W(s), c.pszAttendu);
  }
}

TEST(CTString, SplittingAtACharacter) {
  const wchar_t* const psz = L"a/b/c";
  struct Case {
    int nForme;
    const wchar_t* pszAttendu;
    long nRetour;   // index in psz of the result, -1 null
  };
  // Even forms split at the first separator and odd ones at the last. Forms 0 to 3 keep the text
  // before it, 4 to 7 the text after it. In all of them the returned pointer stands just behind
  // the separator: 2 is "b" and 4 is "c" in "a/b/c".
  const Case avec[] = {
      {0, L"a", 2}, {1, L"a/b", 4}, {2, L"a", 2}, {3, L"a/b", 4},
      {4, L"b/c", 2}, {5, L"c", 4}, {6, L"b/c", 2}, {7, L"c", 4},
  };
  const wchar_t* const pszSans = L"abc";
  // Without a separator the two families differ: the plain forms take the whole text and return
  // null, while those ending in Existant empty the string and return the start of the text.
  const Case sans[] = {
      {0, L"abc", -1}, {1, L"abc", -1}, {2, L"", 0}, {3, L"", 0},
      {4, L"abc", -1}, {5, L"abc", -1}, {6, L"", 0}, {7, L"", 0},
  };
  auto appelle = [](CTString& s, int nForme, const wchar_t* p) {
    switch (nForme) {
      case 0: return s.pszSetDebutPremier(p, L'/');
      case 1: return s.pszSetDebutDernier(p, L'/');
      case 2: return s.pszSetDebutPremierExistant(p, L'/');
      case 3: return s.pszSetDebutDernierExistant(p, L'/');
      case 4: return s.pszSetFinPremier(p, L'/');
      case 5: return s.pszSetFinDernier(p, L'/');
      case 6: return s.pszSetFinPremierExistant(p, L'/');
      default: return s.pszSetFinDernierExistant(p, L'/');
    }
  };
  for (const Case& c : avec) {
    CTString s(L"old");
    const wchar_t* p = appelle(s, c.nForme, psz);
    EXPECT_EQ(W(s), c.pszAttendu) << c.nForme;
    EXPECT_EQ(p, psz + c.nRetour) << c.nForme;
  }
  for (const Case& c : sans) {
    CTString s(L"old");
    const wchar_t* p = appelle(s, c.nForme, pszSans);
    EXPECT_EQ(W(s), c.pszAttendu) << c.nForme;
    EXPECT_EQ(p, c.nRetour < 0 ? nullptr : pszSans) << c.nForme;
  }
}

// ---- Temporary files ---------------------------------------------------------------------------------------

class CTStringFichierTemporaire : public ::testing::Test {
 protected:
  // The environment belongs to the whole process, so the old value is saved. m_bAvait tells a
  // variable that was unset from one that was empty, and TearDown needs this to restore it
  // exactly.
  void SetUp() override {
    const char* pszAvant = std::getenv("TMPDIR");
    m_bAvait = pszAvant != nullptr;
    if (m_bAvait) m_sAvant = pszAvant;
    // A writable array is needed because mkdtemp replaces the six X characters in place.
    char szModele[] = "/tmp/ctstring-testXXXXXX";
    ASSERT_NE(::mkdtemp(szModele), nullptr);
    m_sRepertoire = szModele;
    ::setenv("TMPDIR", m_sRepertoire.c_str(), 1);
  }
  void TearDown() override {
    // The files go first, as rmdir removes only an empty directory.
    for (const std::string& s : m_tabFichiers) ::unlink(s.c_str());
    ::rmdir(m_sRepertoire.c_str());
    if (m_bAvait) {
      ::setenv("TMPDIR", m_sAvant.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  // The UTF-8 form of a wide name.
  static std::string sUTF8(const CTString& s) {
    std::string sRes;
    for (const wchar_t* p = s.pszGet(); *p != 0; ++p) {
      const unsigned c = static_cast<unsigned>(*p);
      if (c < 0x80) {
        sRes += static_cast<char>(c);
      } else if (c < 0x800) {
        // Two bytes carry 5 and 6 bits: é is E9, so E9 >> 6 gives 3 and the byte C3, and the low
        // bits 29 give A9.
        sRes += static_cast<char>(0xC0 | (c >> 6));
        sRes += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        // Three bytes carry 4, 6 and 6 bits: the euro sign 20AC becomes E2 82 AC.
        sRes += static_cast<char>(0xE0 | (c >> 12));
        sRes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        sRes += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return sRes;
  }

  std::string m_sRepertoire, m_sAvant;
  bool m_bAvait = false;
  // Each test must enter the files it creates here, as TearDown deletes nothing else from the
  // directory.
  std::vector<std::string> m_tabFichiers;
};

TEST_F(CTStringFichierTemporaire, CreatesAPrivateFileWithAUniqueName) {
  CTString a, b;
  ASSERT_TRUE(a.FichierTemporaire(L"vjt"));
  ASSERT_TRUE(b.FichierTemporaire(L"vjt"));
  // Recorded before the checks, so that the files are deleted even when an assertion ends the test
  // early.
  m_tabFichiers = {sUTF8(a), sUTF8(b)};
  EXPECT_NE(W(a), W(b));
  // Widening byte by byte is enough for a path made of ASCII characters.
  const std::wstring sDebut = std::wstring(m_sRepertoire.begin(), m_sRepertoire.end()) + L"/vjt";
  for (const CTString* pcl : {&a, &b}) {
    EXPECT_TRUE(pcl->bCommencePar(sDebut.c_str())) << W(*pcl);
    // Six characters follow the prefix and make the name unique.
    EXPECT_EQ(pcl->nTaille(), static_cast<long>(sDebut.size()) + 6);
    struct stat st;
    // lstat does not follow symbolic links, so the check for a regular file applies to the name
    // itself.
    ASSERT_EQ(::lstat(sUTF8(*pcl).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Only the owner may read and write, and no special bits are set.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
}

TEST_F(CTStringFichierTemporaire, NonAsciiPrefixNamesTheFileCreated) {
  CTString s;
  ASSERT_TRUE(s.FichierTemporaire(L"\u00E9t\u00E9\u20AC"));
  m_tabFichiers = {sUTF8(s)};
  // The slash in the pattern shows that the prefix starts the file name and that its characters
  // come back unchanged, not as their UTF-8 bytes.
  EXPECT_NE(s.nPos(L"/\u00E9t\u00E9\u20AC"), -1) << W(s);
  struct stat st;
  EXPECT_EQ(::lstat(m_tabFichiers[0].c_str(), &st), 0);
}

TEST_F(CTStringFichierTemporaire, FailureLeavesTheStringEmpty) {
  CTString s(L"old");
  // The prefix names directories that do not exist, so creation fails. The old text is dropped
  // too, so it cannot be mistaken for a file name.
  EXPECT_FALSE(s.FichierTemporaire(L"no/such/dir/x"));
  EXPECT_TRUE(s.bEstVide());
}

TEST_F(CTStringFichierTemporaire, UnusableTmpdirFallsBackToTmp) {
  ::setenv("TMPDIR", "/nonexistent-dir-for-tests", 1);
  CTString s;
  ASSERT_TRUE(s.FichierTemporaire(L"vjt"));
  // This file lies outside the test directory, but TearDown deletes by full name and so removes it
  // as well.
  m_tabFichiers = {sUTF8(s)};
  EXPECT_TRUE(s.bCommencePar(L"/tmp/vjt")) << W(s);
}

// ---- Against a reference under random operations, and texts of its own

std::wstring TexteAuHasard(std::mt19937& g, int nMax) {
  // Three letters only, so that short patterns often occur in the text. The length may be 0, which
  // brings in empty texts and empty patterns.
  std::uniform_int_distribution<int> l(0, nMax), c(0, 2);
  std::wstring s(static_cast<std::size_t>(l(g)), L'a');
  for (auto& ch : s) ch = static_cast<wchar_t>(L'a' + c(g));
  return s;
}

TEST(CTStringReference, AgreesWithAReferenceUnderRandomOperations) {
  // A fixed seed repeats the same rounds on each run, so the round number printed on failure leads
  // back to the case.
  std::mt19937 g(7);
  for (int iter = 0; iter < 20000; ++iter) {
    std::wstring m = TexteAuHasard(g, 8);
    CTString s(m.c_str());
    const std::wstring t = TexteAuHasard(g, 3);
    // Positions go up to 10 while texts have at most 8 characters, so starts at the end and beyond
    // it are covered.
    std::uniform_int_distribution<int> op(0, 7), pos(0, 10);
    const long a = pos(g), b = pos(g);
    const long n = static_cast<long>(m.size());
    const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    switch (op(g)) {
      case 0:
        s.Coupe(a, b);
        // The model is guarded because std::wstring throws for a start beyond the end, where the
        // string under test simply leaves its text alone.
        if (a <= n) m.erase(ua, ub);
        break;
      case 1:
        // An empty string ignores this operation even at position 0, whereas the model would
        // append, so that case is left out.
        if (n > 0) {
          s.Remplace(a, b, t.c_str());
          if (a < n) m.replace(ua, ub, t);
          if (a == n) m += t;   // a start at the end appends
        }
        break;
      case 2:
        if (a <= n && !t.empty()) {
          const std::size_t p = m.find(t, ua);
          EXPECT_EQ(s.nPos(t.c_str(), a), p == std::wstring::npos ? -1 : static_cast<long>(p)) << m << " " << t;
        }
        break;
      case 3:
        s.Insert(t.c_str(), -1, static_cast<int>(a));
        if (!t.empty()) m.insert(a > n ? m.size() : ua, t);
        break;
      case 4: {
        const std::size_t p = m.rfind(t);
        // rfind reports an empty pattern at the end of the text, but nRPos gives -1 for it, so the
        // expected value is adjusted.
        const long e = t.empty() || p == std::wstring::npos ? -1 : static_cast<long>(p);
        EXPECT_EQ(s.nRPos(t.c_str()), e) << m << " " << t;
        break;
      }
      case 5:
        s.Remplace(t.c_str(), L"xy", a);
        if (!t.empty() && a <= n) {
          // Steps over the two characters just inserted, so replaced text is not searched again.
          for (std::size_t p = ua; (p = m.find(t, p)) != std::wstring::npos; p += 2) m.replace(p, t.size(), L"xy");
        }
        break;
      case 6:
        s.TronqueDebut(a);
        if (a <= n) m.erase(0, ua);
        break;
      case 7:
        EXPECT_EQ(std::wstring(s.clMilieu(a, b).pszGet()), a <= n ? m.substr(ua, ub) : L"");
        break;
    }
    // Compared after each operation, including the searches, which must not have changed the text.
    ASSERT_EQ(std::wstring(s.pszGet()), m) << "round " << iter;
  }
}

TEST(CTStringReference, TextsInsideTheStringItself) {
  // Each operation given a text that lies in the string's own buffer.
  CTString s(L"abc;def;ghi");
  EXPECT_TRUE(s.bExtraitChaine(1L, L";", &s));
  EXPECT_STREQ(s.pszGet(), L"def");
  struct STCas {
    const wchar_t* pszAvant;
    void (*pfn)(CTString&);
    const wchar_t* pszApres;
  };
  // The expected texts use the argument as it was before the call. Replacing "b" in "abcabc" with
  // the string itself gives "a", "abcabc", "c" twice over, and not a text that grows while it is
  // being read. An operation that takes a text pointer needs a row here when it is added.
  const STCas tab[] = {
      {L"abcdef", [](CTString& c) { c.Set(c.pszGet() + 2); }, L"cdef"},
      {L"abcdef", [](CTString& c) { c.Set(c.pszGet() + 2, 2UL); }, L"cd"},
      {L"abc", [](CTString& c) { c.Add(c.pszGet()); }, L"abcabc"},
      {L"abc", [](CTString& c) { c.Add(c.pszGet() + 1, 2); }, L"abcbc"},
      {L"abc", [](CTString& c) { c.Insert(c.pszGet(), -1, 1); }, L"aabcbc"},
      {L"abc", [](CTString& c) { c.Remplace(0L, 1L, c.pszGet() + 1); }, L"bcbc"},
      {L"abcabc", [](CTString& c) { c.Remplace(L"b", c.pszGet()); }, L"aabcabccaabcabcc"},
      {L"abcabc", [](CTString& c) { c.Remplace(c.pszGet() + 4, L"x"); }, L"axax"},
      {L"abc", [](CTString& c) { c.Add(c.pszGet(), c.pszGet(), c.pszGet()); }, L"abcabcabcabc"},
      {L"abc", [](CTString& c) { c.Set(c.pszGet(), c.pszGet() + 1, c.pszGet() + 2); }, L"abcbcc"},
      {L"abcdef", [](CTString& c) { c.Ellipse(c.pszGet(), 5, static_cast<eELLIPSISPOSITION>(0)); }, L"ab..."},
      {L"abcdef", [](CTString& c) { c.SetStandard(c.pszGet() + 1); }, L"BCDEF"},
      {L"a/b/c", [](CTString& c) { c.pszSetFinDernierExistant(c.pszGet(), L'/'); }, L"c"},
      {L"a/b/c", [](CTString& c) { c.pszSetDebutDernier(c.pszGet(), L'/'); }, L"a/b"},
      {L"a;b", [](CTString& c) { c.bExtraitEtRemplaceChaine(0, L";", c.pszGet()); }, L"a;b;b"},
      {L"xyz", [](CTString& c) { c = c.pszGet() + 1; }, L"yz"},
      {L"xyz", [](CTString& c) { c.SetFromBinary(c.pszGet() + 1, 1); }, L"y"},
  };
  for (const STCas& cas : tab) {
    // A fresh string per row, as the pointers passed by the lambda are taken from its buffer at
    // the moment of the call.
    CTString c(cas.pszAvant);
    cas.pfn(c);
    EXPECT_STREQ(c.pszGet(), cas.pszApres) << cas.pszAvant << " -> " << cas.pszApres;
  }
}

}  // namespace
}  // namespace vj

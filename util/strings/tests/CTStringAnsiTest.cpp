/*
 * Drives the 8-bit string class through its public calls and compares the resulting bytes with
 * literals. Most tests carry one string through a chain of calls, so an expectation depends on the
 * steps before it and a new step must go where its starting text still holds. Larger sets of
 * inputs sit in local tables, and each row starts from a fresh string. Two tables guard the buffer
 * handling: one appends after a different edit in each row, the other passes a string pointers
 * into its own text.
 */
#include "util/strings/CTStringAnsi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "util/strings/CTString.h"
#include "util/strings/StringLocale.h"

namespace vj {
namespace {

// Copying into a std::string makes EXPECT_EQ compare contents; on two char pointers it would
// compare addresses, as the pszGet checks below do on purpose. The result also outlives a
// temporary argument.
std::string A(const CTStringAnsi& s) { return s.pszGet(); }

TEST(CTStringAnsi, AssignmentAndConversions) {
  const CTStringAnsi clReference;
  CTStringAnsi s("abc");
  s.Set("");
  EXPECT_EQ(s.pszGet(), clReference.pszGet());   // no buffer: the shared empty string
  EXPECT_TRUE(s.bEstVide());
  // No code page is passed here, and the euro sign becomes the single byte 0x80, its Windows-1252
  // code; UTF-8 would need three bytes.
  EXPECT_EQ(A(CTStringAnsi(L"\u20ACuro")), "\x80uro");
  s.Set("abcdef", 3);
  EXPECT_EQ(A(s), "abc");
  // The count is an upper limit: asked for 10, the copy stops at the terminator after 2.
  s.Set("ab", 10);
  EXPECT_EQ(A(s), "ab");
  s = 'z';
  EXPECT_EQ(A(s), "z");
  // -1 takes the whole text. Code page 65001 is UTF-8, so each accented letter gives two bytes,
  // while 1252 below gives one.
  s._Set(L"\u00E9t\u00E9", -1, 65001);
  EXPECT_EQ(A(s), "\xC3\xA9t\xC3\xA9");
  s._Set(L"\u00E9t\u00E9", 1, 1252);
  EXPECT_EQ(A(s), "\xE9");
  s._Set(L"\u0101", -1, 1252);   // not in Windows-1252
  EXPECT_EQ(A(s), "?");
  s._Set(nullptr, -1, 1252);
  EXPECT_TRUE(s.bEstVide());
  const CTStringAnsi clCopie("copie");
  s = clCopie;
  EXPECT_EQ(A(s), "copie");
  // Releasing the buffer before copying from it would lose the text here.
  s = s;
  EXPECT_EQ(A(s), "copie");
}

TEST(CTStringAnsi, AppendingWideTextConverts) {
  CTStringAnsi s;
  s.Add(L"\u20AC5", 1252);   // an empty string takes the converted text
  // The literal is split because a hex escape takes every hex digit that follows: "\x805" would be
  // read as one escape.
  EXPECT_EQ(A(s), "\x80" "5");
  s.Add(L"", 1252);
  // The cast selects the wide overload, since a bare nullptr converts to a char pointer just as
  // well. Null adds nothing, like the empty text above.
  s.Add(static_cast<const wchar_t*>(nullptr), 1252);
  s.Add(L"\u00E9", 65001);
  EXPECT_EQ(A(s), "\x80" "5\xC3\xA9");
}

TEST(CTStringAnsi, AppendingAndInserting) {
  CTStringAnsi s("x");
  s.Add("abc", 4);
  s.Add("zz", 0);
  s.Add('!');
  EXPECT_EQ(A(s), "xabc!");
  s.Insert('>');
  // The arguments are text, limit (-1 for all of it) and position: "12" goes in at index 2 of
  // ">xabc!". Below, position 99 is past the end, so the single "y" allowed by the limit is
  // appended.
  s.Insert("12", -1, 2);
  EXPECT_EQ(A(s), ">x12abc!");
  s.Insert("yy", 1, 99);
  EXPECT_EQ(A(s), ">x12abc!y");
  s.Add(s.pszGet());
  EXPECT_EQ(A(s), ">x12abc!y>x12abc!y");
  EXPECT_EQ(A(CTStringAnsi("ab") + "cd"), "abcd");
  CTStringAnsi t;
  t.Insert("abc", 2, 5);
  EXPECT_EQ(A(t), "ab");
  // Its own tail appended, in the room the growth left and past it.
  CTStringAnsi u;
  u.Add("abcdef");
  u.Add("gh");
  // Offset 7 of "abcdefgh" is "h", giving 9 characters; offset 4 then yields "efghh", giving 14.
  // If the buffer moves as it grows, the source pointer moves with it.
  u.Add(u.pszGet() + 7);
  EXPECT_EQ(A(u), "abcdefghh");
  u.Add(u.pszGet() + 4);
  EXPECT_EQ(A(u), "abcdefghhefghh");
  EXPECT_EQ(u.nTaille(), 14);
}

TEST(CTStringAnsi, Formatting) {
  CTStringAnsi s("old");
  EXPECT_EQ(s.printf("%s=%d", "n", 42), 4);
  EXPECT_EQ(A(s), "n=42");
  const std::string sLong(2000, 'q');
  EXPECT_EQ(s.printf("<%s>", sLong.c_str()), 2002);
  EXPECT_EQ(A(s), "<" + sLong + ">");
  // The argument is the string's own text, so the output must be complete before the old buffer is
  // overwritten or released.
  s.printf("%s!", s.pszGet());
  EXPECT_EQ(A(s), "<" + sLong + ">!");
}

TEST(CTStringAnsi, SearchesAndComparisons) {
  const CTStringAnsi s("abcabc");
  EXPECT_EQ(s.nPos('c'), 2);
  EXPECT_EQ(s.nPos("ca", 1), 2);
  EXPECT_EQ(s.nRPos('a'), 3);
  EXPECT_EQ(CTStringAnsi("aaa").nRPos("aa"), 1);
  // Occurrences do not overlap: "aaaa" counts 2, not 3.
  EXPECT_EQ(CTStringAnsi("aaaa").nNbOcc("aa"), 2);
  // Finds the first position holding any one of the given characters: "x" is absent, "c" is at 2.
  EXPECT_EQ(s.nPosParmi("xc"), 2);
  EXPECT_EQ(s.nUpPos("BCA"), 1);
  EXPECT_EQ(CTStringAnsi().nPos('a'), -1);
  EXPECT_TRUE(s.bEstEgal("abcabc"));
  EXPECT_TRUE(s.bEstEgalI("ABCabc"));
  EXPECT_TRUE(s.bCommencePar("abc"));
  EXPECT_TRUE(s.bCommenceParI("ABCA"));
  EXPECT_FALSE(s.bCommenceParI("ABCABCD"));
  EXPECT_TRUE(s.bTerminePar("cabc"));
  EXPECT_TRUE(s.bTermineParI("CABC"));
  EXPECT_TRUE(s.bTerminePar('c'));
  // An empty string has no last character to look at; indexing length - 1 would read before the
  // text.
  EXPECT_FALSE(CTStringAnsi().bTerminePar('c'));
}

// The 8-bit form ignores case only; the wide form also folds accents.
TEST(CTStringAnsi, CaseInsensitiveEqualityHasNoAccentFolding) {
  EXPECT_FALSE(CTStringAnsi("\xE9" "cole").bEstEgalI("ECOLE"));
  EXPECT_TRUE(CTString(L"\u00E9cole").bEstEgalI(L"ECOLE"));
  EXPECT_TRUE(CTStringAnsi("ecole").bEstEgalI("ECOLE"));
}

TEST(CTStringAnsi, PartsAndChangesInPlace) {
  const CTStringAnsi s("abcdef");
  EXPECT_EQ(A(s.clGauche(2)), "ab");
  EXPECT_EQ(A(s.clDroite(2)), "ef");
  EXPECT_EQ(A(s.clDroite(0)), "");
  EXPECT_EQ(A(CTStringAnsi().clDroite(3)), "");
  EXPECT_EQ(A(s.clMilieu(2, 3)), "cde");
  EXPECT_EQ(A(s.clMilieu(4)), "ef");
  EXPECT_EQ(A(s.clMilieu(-1, 2)), "");
  // Keeps the characters found in the set, in the order of the string and not of the set.
  EXPECT_EQ(A(s.clContientUniquement("ba")), "ab");

  struct Case {
    const char* pszDepart;
    const char* pszMotif;
    const char* pszPar;
    const char* pszAttendu;
  };
  // The scan resumes after each match, so "aaa" with "aa" has one match and leaves "ba". A null
  // replacement deletes the matches, and an empty pattern changes nothing.
  const Case cases[] = {
      {"banana", "a", "xyz", "bxyznxyznxyz"}, {"aaa", "aa", "b", "ba"}, {"banana", "an", nullptr, "ba"},
      {"banana", "x", "y", "banana"},         {"banana", "", "y", "banana"},
  };
  for (const Case& c : cases) {
    CTStringAnsi t(c.pszDepart);
    t.Remplace(c.pszMotif, c.pszPar);
    EXPECT_EQ(A(t), c.pszAttendu);
  }
  CTStringAnsi t("abcdef");
  t.Remplace(1, 2, "XYZ");
  EXPECT_EQ(A(t), "aXYZdef");
  t.Remplace('Z', 'z');
  EXPECT_EQ(A(t), "aXYzdef");
  t.Coupe(1, 3);
  EXPECT_EQ(A(t), "adef");
  t.Tronque(2);
  EXPECT_EQ(A(t), "ad");
  // The number is the final length, not the amount of padding: two stars bring "ad" to 4. A longer
  // string is cut to it, as the Complete row further down shows.
  t.Complete(4, '*');
  EXPECT_EQ(A(t), "ad**");
  t = "a  ";
  t.SansEspace();
  EXPECT_EQ(A(t), "a");
  t = "\t x \n";
  t.Trim();
  EXPECT_EQ(A(t), "x");
  t = "--x--";
  t.RTrim('-');
  EXPECT_EQ(A(t), "--x");
  t.LTrim('-');
  EXPECT_EQ(A(t), "x");
}

TEST(CTStringAnsi, CaseByteByByte) {
  CTStringAnsi s("Ab\xE9Z");
  s.Majuscule();
  EXPECT_EQ(A(s), "AB\xE9Z");   // the C library's toupper: é is not a letter to it
  s.Minuscule();
  EXPECT_EQ(A(s), "ab\xE9z");
  s = "a, b";
  // The flags combine, and the space goes along with the comma.
  s.MapStringEx(STRMAP_MAJUSCULE | STRMAP_SANS_PONCTUATION);
  EXPECT_EQ(A(s), "AB");
}

TEST(CTStringAnsi, Fields) {
  // Four fields, numbered from 0: "a", "b", an empty one between the adjacent separators, and "c".
  // Asking for a fifth fails and leaves the output as it was.
  const CTStringAnsi s("a--b----c");
  CTStringAnsi clChamp("untouched");
  EXPECT_TRUE(s.bExtraitChaine(1, "--", &clChamp));
  EXPECT_EQ(A(clChamp), "b");
  EXPECT_TRUE(s.bExtraitChaine(2, "--", &clChamp));
  EXPECT_EQ(A(clChamp), "");
  EXPECT_TRUE(s.bExtraitChaine(3, "--", &clChamp));
  EXPECT_EQ(A(clChamp), "c");
  EXPECT_FALSE(s.bExtraitChaine(4, "--", &clChamp));
  EXPECT_EQ(A(clChamp), "c");
  const char* p = nullptr;
  int n = 0;
  ASSERT_TRUE(s.bExtraitChainePos(1, "--", &p, &n));
  // The position form returns a pointer into the string itself, with a length, because no
  // terminator follows the field.
  EXPECT_EQ(p, s.pszGet() + 3);
  EXPECT_EQ(n, 1);
}

// As for CTString: the appends' knowledge of the end survives no other change.
TEST(CTStringAnsi, AppendAfterEveryKindOfChange) {
  struct Case {
    const char* pszNom;
    void (*fChange)(CTStringAnsi&);
    const char* pszAttendu;  // after the change and Add("XY")
  };
  // Every row starts from "  abc def  ", 11 characters. After Tronque(3) the appended text must
  // land at index 3; an end still remembered as 11 would put it behind the terminator, out of
  // sight. The write through pszGet is the hardest case, as the class is not called when the zero
  // is stored.
  const Case cases[] = {
      {"Tronque", [](CTStringAnsi& s) { s.Tronque(3); }, "  aXY"},
      {"Coupe", [](CTStringAnsi& s) { s.Coupe(2, 4); }, "  def  XY"},
      {"SansEspace", [](CTStringAnsi& s) { s.SansEspace(); }, "  abc defXY"},
      {"Trim", [](CTStringAnsi& s) { s.Trim(); }, "abc defXY"},
      {"RTrim", [](CTStringAnsi& s) { s.RTrim(' '); }, "  abc defXY"},
      {"LTrim", [](CTStringAnsi& s) { s.LTrim(' '); }, "abc def  XY"},
      {"SetChar 0", [](CTStringAnsi& s) { s.SetChar(3, 0); }, "  aXY"},
      {"write through pszGet", [](CTStringAnsi& s) { s.pszGet()[4] = 0; }, "  abXY"},
      {"Remplace(c, 0)", [](CTStringAnsi& s) { s.Remplace('c', 0); }, "  abXY"},
      {"Remplace range", [](CTStringAnsi& s) { s.Remplace(0, 6, "Z"); }, "Zdef  XY"},
      {"Remplace text", [](CTStringAnsi& s) { s.Remplace("abc", ""); }, "   def  XY"},
      {"Complete", [](CTStringAnsi& s) { s.Complete(3, '*'); }, "  aXY"},
      {"Insert(c)", [](CTStringAnsi& s) { s.Insert('>'); }, ">  abc def  XY"},
      {"Insert text", [](CTStringAnsi& s) { s.Insert("<>", -1, 0); }, "<>  abc def  XY"},
      {"Set", [](CTStringAnsi& s) { s.Set("q"); }, "qXY"},
      {"Vide", [](CTStringAnsi& s) { s.Vide(); }, "XY"},
      {"Majuscule", [](CTStringAnsi& s) { s.Majuscule(); }, "  ABC DEF  XY"},
      {"_SetBufferSize", [](CTStringAnsi& s) { s._SetBufferSize(1); }, " XY"},
      {"printf", [](CTStringAnsi& s) { s.printf("%d", 42); }, "42XY"},
      {"move", [](CTStringAnsi& s) { s = CTStringAnsi("mv"); }, "mvXY"},
  };
  for (const Case& c : cases) {
    CTStringAnsi s;
    // Two appends come first so that the string has an end to remember before the change.
    s.Add("  abc");
    s.Add(" def  ");
    c.fChange(s);
    s.Add("XY");
    EXPECT_EQ(A(s), c.pszAttendu) << c.pszNom;
    // Checks the reported length separately, since a wrong one need not show in the text.
    EXPECT_EQ(s.nTaille(), static_cast<int>(std::strlen(c.pszAttendu))) << c.pszNom;
  }
  CTStringAnsi s;
  const CTStringAnsi& cs = s;
  for (int i = 0; i < 100000; ++i) {
    if (i % 2 == 0) {
      s.Add("abcd");
    } else {
      s.Add('e');
    }
  }
  // 50000 appends of 4 characters and 50000 of 1 make 250000; the reported length must agree with
  // the real terminator.
  EXPECT_EQ(s.nTaille(), 250000);
  EXPECT_EQ(std::strlen(cs.pszGet()), 250000u);
}

TEST(CTStringAnsi, BuffersAndOwnership) {
  CTStringAnsi s;
  s._SetBufferSize(3);
  EXPECT_EQ(s.nTaille(), 0);
  // Writes four bytes, so a size of 3 must leave room for the terminator as well.
  std::strcpy(s.pszGet(), "xyz");
  EXPECT_EQ(A(s), "xyz");
  char* p = static_cast<char*>(std::malloc(2));
  p[0] = 'k';
  p[1] = 0;
  // The string takes over the malloc block without copying, hence the same address below and no
  // free in this test.
  s.SetBuffer(p);
  EXPECT_EQ(s.pszGet(), p);
  CTStringAnsi t(std::move(s));
  EXPECT_EQ(A(t), "k");
  t.Vide();
  EXPECT_TRUE(t.bEstVide());
}

TEST(CTStringAnsiTexteInterne, TextsInsideTheStringItself) {
  CTStringAnsi s("abc;def;ghi");
  // The output is the string being read, so the field must be saved before the old text is
  // replaced.
  EXPECT_TRUE(s.bExtraitChaine(1, ";", &s));
  EXPECT_STREQ(s.pszGet(), "def");
  struct STCas {
    const char* pszAvant;
    void (*pfn)(CTStringAnsi&);
    const char* pszApres;
  };
  // Each source points into the buffer being changed and must count as it was before the call.
  // Replacing "b" in "abcabc" by the whole string gives "a" + "abcabc" + "c" twice; reading the
  // half-changed text would give something else.
  const STCas tab[] = {
      {"abcdef", [](CTStringAnsi& c) { c.Set(c.pszGet() + 2); }, "cdef"},
      {"abcdef", [](CTStringAnsi& c) { c.Set(c.pszGet() + 2, 2); }, "cd"},
      {"abc", [](CTStringAnsi& c) { c.Add(c.pszGet()); }, "abcabc"},
      {"abc", [](CTStringAnsi& c) { c.Add(c.pszGet() + 1, 2); }, "abcbc"},
      {"abc", [](CTStringAnsi& c) { c.Insert(c.pszGet(), -1, 1); }, "aabcbc"},
      {"abc", [](CTStringAnsi& c) { c.Remplace(0, 1, c.pszGet() + 1); }, "bcbc"},
      {"abcabc", [](CTStringAnsi& c) { c.Remplace("b", c.pszGet()); }, "aabcabccaabcabcc"},
      {"abcabc", [](CTStringAnsi& c) { c.Remplace(c.pszGet() + 4, "x"); }, "axax"},
      {"abc", [](CTStringAnsi& c) { c = c + c.pszGet(); }, "abcabc"},
  };
  for (const STCas& cas : tab) {
    CTStringAnsi c(cas.pszAvant);
    cas.pfn(c);
    EXPECT_STREQ(c.pszGet(), cas.pszApres) << cas.pszAvant << " -> " << cas.pszApres;
  }
}

}  // namespace
}  // namespace vj

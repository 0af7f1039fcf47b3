/*
 * Runs the text, switch and integer option parsers of CBaseLigneCommande on literal command lines.
 * Each parser receives the address of a cursor, and the tests check the returned flag, the value
 * and where the cursor stops. A failed read either leaves the cursor in place or empties it,
 * depending on the case.
 */
#include "vm/startup/CBaseLigneCommande.h"

#include <gtest/gtest.h>

#include <string>

namespace vj {
namespace {

using C = CBaseLigneCommande;

struct CasTexte {
  const wchar_t* pszLigne;
  const wchar_t* pszNom;
  bool bLu;
  const wchar_t* pszValeur;  // when read
  int nReste;                // offset of the cursor afterwards; -1 the empty text
};

TEST(BaseLigneCommande, TextOptions) {
  // The name is compared without case and as a prefix, so "/FILEX=1" answers to FILE. In the first
  // row "/file=abc" is 9 characters and the space is skipped, hence offset 10; in the second, 11
  // characters and two spaces give 13.
  const CasTexte tab[] = {
      {L"/file=abc /x", L"FILE", true, L"abc", 10},
      {L"/file=\"a b\"  /y", L"FILE", true, L"a b", 13},
      {L"/file=\"a b", L"FILE", false, nullptr, -1},
      {L"/FILEX=1", L"FILE", true, L"1", -1},
      {L"/FIL\u00C9=1", L"FILE", true, L"1", -1},
      {L"/file", L"FILE", false, nullptr, -1},
      {L"/fil", L"FILE", false, nullptr, 0},   // shorter than the name: no match, unchanged
      {L"-file=abc", L"FILE", false, nullptr, 0},
      {L"/other=abc", L"FILE", false, nullptr, 0},
  };
  for (const CasTexte& c : tab) {
    const wchar_t* p = c.pszLigne;
    wchar_t sz[16] = L"?";
    EXPECT_EQ(c.bLu, C::_s_bAnalyseOptionLigneCommandeSTR(&p, c.pszNom, sz, 16)) << c.pszLigne;
    if (c.bLu) EXPECT_STREQ(c.pszValeur, sz) << c.pszLigne;
    ASSERT_NE(p, nullptr);
    // Rows with -1 compare the content only, so the empty text need not lie inside the line.
    if (c.nReste < 0) {
      EXPECT_STREQ(L"", p) << c.pszLigne;
    } else {
      EXPECT_EQ(c.pszLigne + c.nReste, p) << c.pszLigne;
    }
  }
}

TEST(BaseLigneCommande, ATextValueLongerThanTheBufferIsRefused) {
  const wchar_t* pszLigne = L"/file=abcdef /x";
  const wchar_t* p = pszLigne;
  wchar_t sz[8];
  // Marks the first places past the 6 characters announced below; a write beyond the given size
  // would change them.
  sz[6] = L'#';
  sz[7] = L'#';
  EXPECT_FALSE(C::_s_bAnalyseOptionLigneCommandeSTR(&p, L"FILE", sz, 6));
  EXPECT_EQ(pszLigne, p);
  EXPECT_STREQ(L"", sz);
  EXPECT_EQ(L'#', sz[6]);
  // Exactly fitting (6 characters and the terminator).
  EXPECT_TRUE(C::_s_bAnalyseOptionLigneCommandeSTR(&p, L"FILE", sz, 7));
  EXPECT_STREQ(L"abcdef", sz);
  EXPECT_STREQ(L"/x", p);
}

TEST(BaseLigneCommande, Switches) {
  const wchar_t* pszLigne = L"/VERBOSE";
  const wchar_t* p = pszLigne;
  signed char b = 0;
  EXPECT_TRUE(C::_s_bAnalyseOptionLigneCommandeBOOL(&p, L"VERBOSE", &b));
  EXPECT_EQ(1, b);
  EXPECT_STREQ(L"", p);

  pszLigne = L"/VERBOSEX";
  p = pszLigne;
  b = 0;
  // The name matches as a prefix here too, but the X stays under the cursor.
  EXPECT_TRUE(C::_s_bAnalyseOptionLigneCommandeBOOL(&p, L"VERBOSE", &b));
  EXPECT_EQ(1, b);
  EXPECT_STREQ(L"X", p);

  pszLigne = L"/verbose   /y";
  p = pszLigne;
  EXPECT_TRUE(C::_s_bAnalyseOptionLigneCommandeBOOL(&p, L"VERBOSE", &b));
  EXPECT_STREQ(L"/y", p);

  pszLigne = L"/quiet";
  p = pszLigne;
  b = 0;
  EXPECT_FALSE(C::_s_bAnalyseOptionLigneCommandeBOOL(&p, L"VERBOSE", &b));
  EXPECT_EQ(0, b);
  EXPECT_EQ(pszLigne, p);
}

TEST(BaseLigneCommande, IntegerOptions) {
  // The "=" of the next option is found: N reads 3, the cursor emptied.
  const wchar_t* p = L"/N /M=3";
  int n = -7;
  EXPECT_TRUE(C::_s_bAnalyseOptionLigneCommandeINT(&p, L"N", &n, nullptr));
  EXPECT_EQ(3, n);
  EXPECT_STREQ(L"", p);

  p = L"/N /M";
  n = -7;
  signed char b = 0;
  // With a flag pointer, an option without any "=" after it succeeds: the flag is set, n keeps its
  // -7 and the cursor stops on "/M". Without that pointer, the same text fails and empties the
  // cursor.
  EXPECT_TRUE(C::_s_bAnalyseOptionLigneCommandeINT(&p, L"N", &n, &b));
  EXPECT_EQ(1, b);
  EXPECT_EQ(-7, n);
  EXPECT_STREQ(L"/M", p);

  p = L"/N /M";
  EXPECT_FALSE(C::_s_bAnalyseOptionLigneCommandeINT(&p, L"N", &n, nullptr));
  EXPECT_STREQ(L"", p);

  // Digits are read up to the first other character, and the rest of the word is skipped. No digit
  // gives 0, still a success, and a value too large is held at 2147483647.
  struct Cas {
    const wchar_t* pszLigne;
    int nAttendu;
    const wchar_t* pszReste;
  } tab[] = {
      {L"/n=-42  /x", -42, L"/x"}, {L"/n=+5", 5, L""}, {L"/n=12ab /x", 12, L"/x"},
      {L"/n=ab", 0, L""},          {L"/n=99999999999", 2147483647, L""},
  };
  for (const Cas& c : tab) {
    p = c.pszLigne;
    b = 0;
    EXPECT_TRUE(C::_s_bAnalyseOptionLigneCommandeINT(&p, L"N", &n, &b)) << c.pszLigne;
    EXPECT_EQ(c.nAttendu, n) << c.pszLigne;
    EXPECT_EQ(1, b);
    EXPECT_STREQ(c.pszReste, p) << c.pszLigne;
  }
}

}  // namespace
}  // namespace vj

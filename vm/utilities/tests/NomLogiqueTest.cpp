// Logical names: accepted characters, the trailing number, the plain, file
// and web forms; the machine's 64-bit identifiers.
#include "vm/utilities/NomLogique.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>
#include <ctime>

#include "tests/support/PlusieursThreads.h"
#include "vm/utilities/GenerateurID.h"

namespace vj {
namespace {

// Runs the conversion into a 300-character buffer and also checks that the returned count equals
// the length of the text written, so the cases of the plain and file forms test the return value
// as well.
std::wstring Nom(const wchar_t* psz, signed char bFichier) {
  wchar_t sz[300];
  const int n = nTransformeEnNomLogique(sz, 300, psz, -1, bFichier);
  EXPECT_EQ(static_cast<std::size_t>(n), std::wstring(sz).size());
  return sz;
}

std::wstring Page(const wchar_t* psz) {
  wchar_t sz[300];
  nTransformeEnNomLogiqueWebPage(sz, 300, psz, -1);
  return sz;
}

TEST(NomLogique, Characters) {
  EXPECT_TRUE(bIsCaractPourNomLogiqueValide(L'a'));
  EXPECT_TRUE(bIsCaractPourNomLogiqueValide(L'9'));
  EXPECT_TRUE(bIsCaractPourNomLogiqueValide(L'@'));
  EXPECT_FALSE(bIsCaractPourNomLogiqueValide(L'-'));
  // Being outside the Latin letters does not decide the answer: U+4E2D, a Chinese ideograph, is
  // accepted, while U+3000, the ideographic space, is refused.
  EXPECT_TRUE(bIsCaractPourNomLogiqueValide(0x4E2D));
  EXPECT_FALSE(bIsCaractPourNomLogiqueValide(0x3000));
  // The check accepts an empty name, although the plain form turns an empty source into "_".
  EXPECT_TRUE(bIsNomLogiqueValide(L""));
  EXPECT_TRUE(bIsNomLogiqueValide(L"Client_\u00E9t\u00E9"));
  EXPECT_FALSE(bIsNomLogiqueValide(L"a b"));
}

TEST(NomLogique, TrailingNumber) {
  int n = 0;
  // The result is the index where the digits start: "Fichier" takes positions 0 to 6, so 7, and
  // the digits give 12.
  EXPECT_EQ(nDecoupeNomLogique(L"Fichier12", &n), 7);
  EXPECT_EQ(n, 12);
  // The 5 is a marker: without trailing digits the answer is -1 and the number is left as it was.
  n = 5;
  EXPECT_EQ(nDecoupeNomLogique(L"Fichier", &n), -1);
  EXPECT_EQ(n, 5);
  // A name made of digits alone starts its number at 0; a value too large for an int is held at
  // 2147483647 instead of wrapping.
  EXPECT_EQ(nDecoupeNomLogique(L"99999999999", &n), 0);
  EXPECT_EQ(n, 2147483647);
}

// A run of refused characters gives one underscore inside the name and nothing at its ends; "_"
// stands in when nothing would be left. A leading digit is replaced, not dropped.
TEST(NomLogique, PlainForm) {
  struct Cas {
    const wchar_t* psz;
    const wchar_t* pszAttendu;
  } tab[] = {
      {L"   ", L"_"},
      {L"ab--cd", L"ab_cd"},
      {L"-abc", L"abc"},
      {L"abc-", L"abc"},
      {L"1abc", L"_abc"},
      {L"\u00E9t\u00E9 2", L"\u00E9t\u00E9_2"},  // tested without accents, kept as written
      {L"a_-b", L"a_b"},                          // no underscore after an underscore
      {L"", L"_"},
  };
  for (const Cas& c : tab) EXPECT_EQ(Nom(c.psz, 0), c.pszAttendu) << c.psz;
}

// Here a refused character at the start becomes an underscore where the plain form drops it,
// trailing blanks go, and inner blanks stay.
TEST(NomLogique, FileForm) {
  EXPECT_EQ(Nom(L":abc  ", 1), L"_abc");
  EXPECT_EQ(Nom(L"a b*?c", 1), L"a b_c");
  EXPECT_EQ(Nom(L"a\tb", 1), L"a_b");
}

TEST(NomLogique, WebPageForm) {
  // Leading digits are dropped, not replaced, and "x" is the answer when that leaves nothing.
  EXPECT_EQ(Page(L"12abc"), L"abc");
  EXPECT_EQ(Page(L"123"), L"x");
  EXPECT_EQ(Page(L"_1page d'\u00E9t\u00E9"), L"page_d_ete");
  wchar_t sz[50];
  nTransformeEnNomLogiqueWebPur(sz, 50, L"ma-page", -1);
  EXPECT_EQ(std::wstring(sz), L"ma_page");
  nTransformeEnNomLogiqueWebPage(sz, 50, L"ma-page", -1);
  EXPECT_EQ(std::wstring(sz), L"ma-page");
}

TEST(NomLogique, DestinationSizeAndSourceLength) {
  wchar_t sz[4];
  // The size counts the terminator, so 4 leaves room for three characters, and the result is the
  // number written, not the number wanted.
  EXPECT_EQ(nTransformeEnNomLogique(sz, 4, L"abcdef", -1, 0), 3);
  EXPECT_EQ(std::wstring(sz), L"abc");
  EXPECT_EQ(nTransformeEnNomLogique(sz, 4, L"abcdef", 2, 0), 2);
  EXPECT_EQ(std::wstring(sz), L"ab");
}

TEST(GenerateurID, Layout) {
  gInitGenerator(3);
  // Read before the identifier is made, because the identifier carries the counter's value from
  // before its increment.
  const u16 nCompteur = gwRndCount.load();
  const u64 n = gqwGenerateNewID();
  const u32 nHaut = static_cast<u32>(n >> 32);
  const u32 nSecondes = static_cast<u32>(std::time(nullptr)) & 0x0FFFFFFFu;
  // The high half is 3, the number given to gInitGenerator, above the seconds kept on 28 bits. The
  // clock is read after the identifier is made, so it may be up to two seconds ahead.
  EXPECT_LE(nHaut - 3, nSecondes);
  EXPECT_GE(nHaut - 3 + 2, nSecondes);
  EXPECT_EQ(static_cast<u32>(n) >> 16, nCompteur);
  EXPECT_EQ(gwRndCount.load(), static_cast<u16>(nCompteur + 1));
  // The generator number is global to the process, so it is put back to 0 for the tests that
  // follow.
  gInitGenerator(0);
}

TEST(GenerateurID, CounterIsSharedAcrossThreads) {
  const u16 nAvant = gwRndCount.load();
  test::CPlusieursThreads mt;
  std::vector<std::thread> tab;
  for (int t = 0; t < 4; ++t) {
    tab.emplace_back([] {
      for (int i = 0; i < 1000; ++i) gqwGenerateNewID();
    });
  }
  for (auto& th : tab) th.join();
  // Four threads of 1000 calls add 4000, so a single lost increment shows. The cast follows the
  // 16-bit wrap: from 63000 the counter ends at 1464.
  EXPECT_EQ(gwRndCount.load(), static_cast<u16>(nAvant + 4000));
}

}  // namespace
}  // namespace vj

// The splitting of one parameter's text into the values of an IN list.
#include "sql/expressions/COpIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sql/module/ErrorDef28.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/MachineCalculTest.h"
#include "util/strings/CXYString.h"

namespace vj::test {
namespace {

std::vector<std::wstring> Items(const wchar_t* psz) {
  CTSimpleArray<CAny*> tab;
  COpIn::_ExtraitListe(psz, &tab);
  std::vector<std::wstring> tabTextes;
  for (unsigned i = 0; i < tab.nGetNbElement(); ++i) {
    EXPECT_EQ(tab[i]->nGetTypeCode(), 110);
    CXYString<wchar_t> sItem;
    tab[i]->__nFillString(&sItem, nullptr);
    tabTextes.emplace_back(sItem.pszGet());
    delete tab[i];
  }
  return tabTextes;
}

class ListeIn : public CTestMachineCalcul {};

TEST_F(ListeIn, SeparatorsQuotesAndEmptyItems) {
  using V = std::vector<std::wstring>;
  const struct {
    const wchar_t* psz;
    V tab;
  } tab[] = {
      {L"a;b;c", V{L"a", L"b", L"c"}},
      {L"'x;y';z", V{L"x;y", L"z"}},
      {L"'a''b'", V{L"a'b"}},
      {L"'open", V{}},
      {L" a ", V{L" a "}},
      {L"a\r\nb", V{L"a", L"b"}},
      {L"a\nb", V{L"a\nb"}},
      {L"", V{L""}},
      {L"a;", V{L"a", L""}},
      {L"a;;b", V{L"a", L"", L"b"}},
      {L"a\tb", V{L"a", L"b"}},
      {L" 'q' rest;z", V{L"q", L"z"}},
  };
  for (const auto& c : tab) EXPECT_EQ(Items(c.psz), c.tab) << c.psz;
}

TEST_F(ListeIn, TheEightBitFormGivesAnsiStrings) {
  CTSimpleArray<CAny*> tab;
  COpIn::_ExtraitListe("x;'y''z'", &tab);
  ASSERT_EQ(tab.nGetNbElement(), 2u);
  EXPECT_EQ(tab[0]->nGetTypeCode(), 18);
  EXPECT_STREQ(*static_cast<const char* const*>(tab[1]->pGetValeur()), "y'z");
  for (unsigned i = 0; i < tab.nGetNbElement(); ++i) delete tab[i];
}

class OrdreIn : public CTestArbresSQL {};

TEST_F(OrdreIn, ValuesSortByTheLanguageOrCollationAndANullNeverSortsFirst) {
  CAny clNull = AnyEntier32(0);
  clNull.SetNull(true);
  std::vector<COpExpression*> tab = {Tient(Lit(3)), Tient(Lit(clNull)), Tient(Lit(1)), Tient(Lit(2))};
  const CCmpOp cmp(nullptr, false);
  for (COpExpression* a : tab) EXPECT_FALSE(cmp(a, tab[1]) || cmp(tab[1], a));
  EXPECT_TRUE(cmp(tab[2], tab[0]));
  EXPECT_FALSE(cmp(tab[0], tab[2]));
  std::stable_sort(tab.begin(), tab.end(), cmp);
  // By collation: a node without a collator in a statement without one
  // throws the collator's error.
  COpExpression* pclA = Tient(Lit(AnyTexte(L"b")));
  COpExpression* pclB = Tient(Lit(AnyTexte(L"\u00e0")));
  COpColonneTest* pclCol = Col(L"T.U", 39);
  Tient(pclCol);
  pclCol->m_piCollateur = m_piCollateur;
  EXPECT_TRUE(CCmpOp(pclCol, true)(pclB, pclA));
  EXPECT_FALSE(CCmpOp(pclCol, true)(pclA, pclB));
  COpColonneTest* pclSans = Col(L"T.V", 39);
  Tient(pclSans);
  EXPECT_EQ(nErreurDe([&] { CCmpOp(pclSans, true)(pclA, pclB); }), static_cast<unsigned>(ERRSQL_UNICODE));
}

}  // namespace
}  // namespace vj::test

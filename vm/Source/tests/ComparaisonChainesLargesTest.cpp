// The general comparisons of order of two wide strings, in value and in
// compare-and-branch form, run from assembled code: each answers as the
// machine's comparison operation orders the two values (nComparaisonEx,
// the general road's own order) under the run's options, for texts that
// differ by case, accents, length, digits or not at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/VMstack.h"
#include "vm/Source/tests/ProgrammeAsm.h"

namespace vj {
namespace {

using test::CProgrammeAsm;
using test::CVMTenue;

// A text of the table as the assembler writes it ("\u00E9": é).
std::string sAsm(const wchar_t* psz) {
  std::string s;
  for (const wchar_t* p = psz; *p != 0; ++p) {
    if (*p < 0x80) {
      s += static_cast<char>(*p);
    } else {
      char sz[16];
      std::snprintf(sz, sizeof sz, "\\u%04X", static_cast<unsigned>(*p));
      s += sz;
    }
  }
  return s;
}

TEST(ComparaisonChainesLarges, TheGeneralOrderOfTwoWideStringsIsTheOperationsOrder) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  CVMTenue vm{env.pclCreeProjet()};
  const wchar_t* tabTexte[][2] = {
      {L"abcdef", L"abcdeg"}, {L"a", L"A"},       {L"\u00E9", L"e"},      {L"e", L"f"},
      {L"", L"a"},            {L"", L""},         {L"abc", L"abcd"},      {L"Z\u00E8bre", L"zebre"},
      {L"10", L"9"},          {L"\u0153uf", L"oeuf"}, {L"same", L"same"}, {L"B", L"a"},
  };
  // Each relation of order: its value form, its compare-and-branch form
  // (which jumps when the relation does not hold), and whether it holds
  // for an order n.
  const struct {
    const char* pszValeur;
    const char* pszSaut;
    bool (*pfn)(int);
  } tabRelation[] = {
      {"Below", "Below_If", [](int n) { return n < 0; }},
      {"Aequ", "Aequ_If", [](int n) { return n >= 0; }},
      {"Above", "Above_If", [](int n) { return n > 0; }},
      {"Bequ", "Bequ_If", [](int n) { return n <= 0; }},
  };
  const int nNiveaux = vm->nGetNbNiveaux();
  for (const auto& t : tabTexte) {
    for (int nSens = 0; nSens < 2; ++nSens) {
      const wchar_t* pszG = t[nSens];
      const wchar_t* pszD = t[1 - nSens];
      // The general road's order of the two values.
      const CXYString<wchar_t> g(pszG), d(pszD);
      int nOrdre = 0;
      ASSERT_LT(nComparaisonEx(&g, 16, &d, 16, &nOrdre, vm->__nGetOptionsCalcul(), nullptr), 100);
      const std::string sPousse = " PushStrW \"" + sAsm(pszG) + "\"\n PushStrW \"" + sAsm(pszD) + "\"\n";
      for (const auto& r : tabRelation) {
        CProgrammeAsm p(sPousse + " " + r.pszValeur + "\n Return");
        ASSERT_EQ(p.sErreur(), "");
        ASSERT_TRUE(p.bExecute(vm.pcl()));
        EXPECT_EQ(vm->pclGetErreur()->nGetUserErrorCode(), 0u);
        EXPECT_EQ(p.clResultat().wGetTypeMasque(), 1);
        EXPECT_EQ(p.clResultat().Lit<i32>() != 0, r.pfn(nOrdre)) << r.pszValeur << " " << sAsm(pszG) << " "
                                                                  << sAsm(pszD);
        CProgrammeAsm q(sPousse + " " + r.pszSaut + " non\n PushInt 1\n Return\nnon:\n PushInt 0\n Return");
        ASSERT_EQ(q.sErreur(), "");
        ASSERT_TRUE(q.bExecute(vm.pcl()));
        EXPECT_EQ(q.clResultat().Lit<i32>() != 0, r.pfn(nOrdre)) << r.pszSaut << " " << sAsm(pszG) << " "
                                                                  << sAsm(pszD);
        EXPECT_EQ(vm->nGetNbNiveaux(), nNiveaux);
      }
    }
  }
}

}  // namespace
}  // namespace vj

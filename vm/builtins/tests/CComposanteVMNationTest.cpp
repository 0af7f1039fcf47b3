// Nation, language and message built-ins: the two tables between nation
// constants and language identifiers, the names, the current nation, the
// keyboard, the character set and the default date and time.
#include <gtest/gtest.h>

#include "util/errors/CXError.h"
#include "vm/builtins/tests/ComposanteVMTest.h"
#include "vm/context/CContexteGlobalClient.h"

namespace vj {
namespace {

using ComposanteVM = test::ComposanteVM;

i32 n(const CResultatStub& cl) { return static_cast<i32>(cl.m_nScalaire); }

TEST_F(ComposanteVM, NationsToLanguageIdentifiersAndBack) {
  EXPECT_EQ(n(Appelle("NationVersLangue", {4})), 9);
  EXPECT_EQ(n(Appelle("NationVersSousLangue", {4})), 3);
  EXPECT_EQ(n(Appelle("NationVersLangue", {51})), 0);
  EXPECT_EQ(n(Appelle("NationVersSousLangue", {0})), 0);
  EXPECT_EQ(n(Appelle("LangueVersNation", {9, 0})), 3);
  EXPECT_EQ(n(Appelle("LangueVersNation", {9, 1})), 2);
  EXPECT_EQ(n(Appelle("LangueVersNation", {23, 0})), 0);
  // Each nation's identifier gives the nation back, but for 20, whose
  // identifier is 25's.
  for (int nNation = 1; nNation <= 50; ++nNation) {
    const int nLangue = n(Appelle("NationVersLangue", {nNation}));
    const int nSous = n(Appelle("NationVersSousLangue", {nNation}));
    EXPECT_EQ(n(Appelle("LangueVersNation", {nLangue, nSous})), nNation == 20 ? 25 : nNation) << nNation;
  }
  EXPECT_EQ(CComposanteVM::nNationVersLangue(30), 6153);
  EXPECT_EQ(CComposanteVM::nNationVersLangue(0), 0);
}

TEST_F(ComposanteVM, TheKeyboardIsAlwaysZeroAndAnUnknownNationChangesNothing) {
  EXPECT_EQ(n(Appelle("ChangeClavier", {1, 2})), 0);
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  const i32 nAvant = n(Appelle("Nation", {}, &st));
  EXPECT_EQ(n(Appelle("Nation", {999}, &st)), nAvant);
  EXPECT_EQ(n(Appelle("Nation", {}, &st)), nAvant);
  EXPECT_EQ(Appelle("NationVersNom", {999}, &st).m_strChaine.nGetLongueur(), 0);
}

TEST_F(ComposanteVM, DefaultDateAndTime) {
  test::CVMTenue vm(m_env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.operator->();
  CContexteGlobalClient& cl = m_env.m_clGlobal;
  const wchar_t* pszDate = L"20260101";
  const wchar_t* pszHeure = L"1230";
  std::vector<STArgumentStub> tab = {stElement(&pszDate), stElement(&pszHeure)};
  AppelleAvec("DateHeureParDefaut", tab, &st);
  EXPECT_STREQ(cl.pszGetDateDefaut(), L"20260101");
  EXPECT_STREQ(cl.pszGetHeureDefaut(), L"1230");
  // "*" leaves the date cleared and sets the time only.
  const wchar_t* pszEtoile = L"*";
  tab = {stElement(&pszEtoile), stElement(&pszHeure)};
  AppelleAvec("DateHeureParDefaut", tab, &st);
  EXPECT_TRUE(cl.pszGetDateDefaut() == nullptr || cl.pszGetDateDefaut()[0] == 0);
  EXPECT_STREQ(cl.pszGetHeureDefaut(), L"1230");
  // Without values: both cleared.
  Appelle("DateHeureParDefaut", {0, 0}, &st);
  EXPECT_TRUE(cl.pszGetHeureDefaut() == nullptr || cl.pszGetHeureDefaut()[0] == 0);
}

}  // namespace
}  // namespace vj

// The searches of arrays: halving (which row a probe meets, the order
// check), the linear modes and the state kept between them, the start
// checks, columns of two-dimension arrays, several columns, and the place
// of a sorted insertion.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
namespace {

using test::CNiveauEntier;
using test::CTableauTest;

class CObjetTableauRechercheTest : public test::CTestAllocateurCompte {
 protected:
  // The row found for value n in that mode (optionally from a 1-based start);
  // -2 when the search failed.
  int nCherche(CTableauTest& t, int nMode, i32 n, STRechercheParcours& st, int nDebut = 0) {
    CNiveauEntier v(n);
    CNiveauEntier d(nDebut);
    int nResultat = -9;
    CSLevel tabNiveau[2];
    tabNiveau[0].Copie(&v.cl);
    tabNiveau[1].Copie(&d.cl);
    if (!t.p->__bTableauCherche_USC(nMode, tabNiveau, nDebut > 0 ? 2 : 1, st, nResultat, 0, nullptr, &m_clErreur)) {
      return -2;
    }
    return nResultat;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(CObjetTableauRechercheTest, HalvingMeetsTheMiddleRowFirst) {
  CTableauTest t({5});
  t.Remplit({1, 2, 2, 2, 3});
  STRechercheParcours st;
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_DICHO, 2, st), 2);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_DICHO_VERIFIEE, 2, st), 2);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_DICHO, 3, st), 4);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_DICHO, 0, st), -1);
  // The binary modes leave the state alone.
  EXPECT_EQ(st.nDernier, -1);
}

TEST_F(CObjetTableauRechercheTest, CheckedHalvingRefusesUnsortedRowsUncheckedProbes) {
  CTableauTest t({3});
  t.Remplit({3, 1, 2});
  STRechercheParcours st;
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_DICHO_VERIFIEE, 2, st), -2);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2327u);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_DICHO, 2, st), 2);
}

TEST_F(CObjetTableauRechercheTest, LinearModesFollowTheLastRowFound) {
  CTableauTest t({5});
  t.Remplit({7, 1, 7, 2, 7});
  STRechercheParcours st;
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_AVANT_DEBUT, 7, st), 0);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_AVANT_SUIVANT, 7, st), 2);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_AVANT_SUIVANT, 7, st), 4);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_AVANT_SUIVANT, 7, st), -1);
  // Nothing found last: mode 3 finds nothing.
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_AVANT_SUIVANT, 7, st), -1);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_ARRIERE_FIN, 7, st), 4);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, 7, st), 2);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, 7, st), 0);
  // Found at row 0: mode 4 finds nothing.
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, 7, st), -1);
  // A start (1-based) given.
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_AVANT_DEBUT, 7, st, 2), 2);
  EXPECT_EQ(nCherche(t, CObjetTableau::RECHERCHE_ARRIERE_FIN, 7, st, 4), 2);
  EXPECT_EQ(st.nDernier, 2);
}

TEST_F(CObjetTableauRechercheTest, AnEmptyArrayFindsNothingInEveryMode) {
  CTableauTest t({0});
  for (int nMode = 1; nMode <= 6; ++nMode) {
    STRechercheParcours st;
    st.nDernier = 3;
    EXPECT_EQ(nCherche(t, nMode, 1, st), -1) << nMode;
  }
}

TEST_F(CObjetTableauRechercheTest, AStartPastTheRowsIs2304BackwardAtTheRowCountToo) {
  CTableauTest t({3});
  t.Remplit({1, 2, 3});
  int n = 0;
  const i32 nCle = 1;
  EXPECT_FALSE(t.p->__bChercheColonneLineaire_USC(3, false, 0, &nCle, n, false, 0, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2304u);
  EXPECT_FALSE(t.p->__bChercheColonneLineaire_USC(4, true, 0, &nCle, n, false, 0, &m_clErreur));
  // Forward from the row count is an empty walk.
  EXPECT_TRUE(t.p->__bChercheColonneLineaire_USC(3, true, 0, &nCle, n, false, 0, &m_clErreur));
  EXPECT_EQ(n, -1);
  EXPECT_TRUE(t.p->__bChercheColonneLineaire_USC(2, false, 0, &nCle, n, false, 0, &m_clErreur));
  EXPECT_EQ(n, 0);
}

// A position kept from a longer array (rows deleted since) is no start
// of the caller's: modes 3 and 4 walk what is left, forward nothing,
// backward from the last row, with no error (2304 with an index that the
// caller never gave). One column and several columns.
TEST_F(CObjetTableauRechercheTest, APositionKeptPastTheRowsLeftSinceIsNoError) {
  struct STCas {
    int nMode;
    int nDernier;
    int nAttendu;
  };
  const STCas tabCas[] = {
      {CObjetTableau::RECHERCHE_AVANT_SUIVANT, 2, -1},     {CObjetTableau::RECHERCHE_AVANT_SUIVANT, 3, -1},
      {CObjetTableau::RECHERCHE_AVANT_SUIVANT, 9, -1},     {CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, 3, 2},
      {CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, 4, 2},  {CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, 9, 2},
      {CObjetTableau::RECHERCHE_ARRIERE_PRECEDENT, 2, 0},
  };
  for (const STCas& c : tabCas) {
    CTableauTest t({3});
    t.Remplit({7, 1, 7});
    STRechercheParcours st;
    st.nDernier = c.nDernier;
    m_clErreur.RAZ();
    EXPECT_EQ(nCherche(t, c.nMode, 7, st), c.nAttendu) << c.nMode << " " << c.nDernier;
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 0u) << c.nMode << " " << c.nDernier;
    // Rows of two columns by criteria, the same walk.
    CTableauTest u({3, 2});
    u.Remplit({7, 0, 1, 0, 7, 0});
    STRechercheParcours stN;
    stN.nDernier = c.nDernier;
    CSLevel tabN[1];
    CNiveauEntier v7(7);
    tabN[0].Copie(&v7.cl);
    int n = -9;
    EXPECT_TRUE(u.p->__bTableauChercheColonneN_USC(L"1", c.nMode, tabN, 1, stN, n, 0, nullptr, &m_clErreur))
        << c.nMode << " " << c.nDernier << " " << m_clErreur.nGetUserErrorCode();
    EXPECT_EQ(n, c.nAttendu) << c.nMode << " " << c.nDernier;
  }
}

TEST_F(CObjetTableauRechercheTest, TwoDimensionsByColumnNumberOrCriteria) {
  CTableauTest t({3, 2});
  t.Remplit({1, 10, 2, 20, 3, 20});
  STRechercheParcours st;
  CSLevel tab[3];
  CNiveauEntier c(2), v(20);
  tab[0].Copie(&c.cl);
  tab[1].Copie(&v.cl);
  int n = -9;
  ASSERT_TRUE(t.p->__bTableauCherche_USC(CObjetTableau::RECHERCHE_AVANT_DEBUT, tab, 2, st, n, 0, nullptr, &m_clErreur));
  EXPECT_EQ(n, 1);
  CNiveauEntier c3(3);
  tab[0].Copie(&c3.cl);
  EXPECT_FALSE(t.p->__bTableauCherche_USC(CObjetTableau::RECHERCHE_AVANT_DEBUT, tab, 2, st, n, 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2315u);
  EXPECT_FALSE(t.p->__bTableauCherche_USC(CObjetTableau::RECHERCHE_AVANT_DEBUT, tab, 1, st, n, 0, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2320u);
  // Several columns: the values in the criteria's order.
  CSLevel tabN[2];
  CNiveauEntier v20(20), v3(3);
  tabN[0].Copie(&v20.cl);
  tabN[1].Copie(&v3.cl);
  ASSERT_TRUE(t.p->__bTableauChercheColonneN_USC(L"2;1", CObjetTableau::RECHERCHE_AVANT_DEBUT, tabN, 2, st, n, 0,
                                                 nullptr, &m_clErreur));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(st.nDernier, 2);
  EXPECT_FALSE(t.p->__bTableauChercheColonneN_USC(L"2;1", CObjetTableau::RECHERCHE_AVANT_DEBUT, tabN, 1, st, n, 0,
                                                  nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2320u);
  // The binary modes are not offered on several columns: 2322.
  for (int nMode : {CObjetTableau::RECHERCHE_DICHO_VERIFIEE, CObjetTableau::RECHERCHE_DICHO}) {
    CXError clErreur{&gstMyModuleInfo0};
    EXPECT_FALSE(t.p->__bTableauChercheColonneN_USC(L"2;1", nMode, tabN, 2, st, n, 0, nullptr, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2322u);
  }
}

TEST_F(CObjetTableauRechercheTest, WideStringsLinearAndHalving) {
  CTableauTest t({4}, 16);
  t.RemplitTextes({L"a", L"c", L"e", L"g"});
  STRechercheParcours st;
  for (auto [nMode, psz, nAttendu] : {std::tuple{2, L"e", 2}, std::tuple{5, L"a", 0}, std::tuple{6, L"g", 3},
                                      std::tuple{1, L"c", 1}, std::tuple{6, L"b", -1}, std::tuple{2, L"", -1}}) {
    test::CNiveauTexte v(psz);
    CSLevel tab[1];
    tab[0].Copie(&v.cl);
    int n = -9;
    ASSERT_TRUE(t.p->__bTableauCherche_USC(nMode, tab, 1, st, n, 0, nullptr, &m_clErreur)) << psz;
    EXPECT_EQ(n, nAttendu) << nMode << " " << psz;
    tab[0].Purge(nullptr);
  }
}

TEST_F(CObjetTableauRechercheTest, LanguageSearchGivesTheOneBasedRow) {
  CTableauTest t({3});
  t.Remplit({4, 5, 6});
  STRechercheParcours st;
  CAny clResultat;
  CSLevel tab[1];
  CNiveauEntier v(6);
  tab[0].Copie(&v.cl);
  EXPECT_EQ(t.p->veChercheElement_USC(clResultat, 2, tab, 1, st, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  i32 n = 0;
  std::memcpy(&n, clResultat.pGetValeur(), 4);
  EXPECT_EQ(n, 3);
}

TEST_F(CObjetTableauRechercheTest, SortedInsertionPlacesBeforeTheEqualRowProbed) {
  CTableauTest t({3});
  t.Remplit({3, 1, 2});
  int nPosition = -9;
  CNiveauEntier v(2);
  // Never sorted: 2335, the array unchanged.
  EXPECT_FALSE(t.p->bAjouteTrie_USC(nPosition, &v.cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2335u);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{3, 1, 2}));
  ASSERT_EQ(t.p->veTrieElementValeur_USC(1, 1, 0, nullptr, &m_clErreur), CObjetTableau::kVE_FAIT);
  EXPECT_TRUE(t.p->bAjouteTrie_USC(nPosition, &v.cl, nullptr, &m_clErreur));
  EXPECT_EQ(nPosition, 1);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{1, 2, 2, 3}));
  CNiveauEntier grand(9), petit(0);
  EXPECT_TRUE(t.p->bAjouteTrie_USC(nPosition, &grand.cl, nullptr, &m_clErreur));
  EXPECT_EQ(nPosition, 4);
  EXPECT_TRUE(t.p->bAjouteTrie_USC(nPosition, &petit.cl, nullptr, &m_clErreur));
  EXPECT_EQ(nPosition, 0);
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{0, 1, 2, 2, 3, 9}));
  // Rows out of order since the sort: 2335, the value taken out again.
  t.Remplit({9, 1, 2, 2, 3, 0});
  EXPECT_FALSE(t.p->bAjouteTrie_USC(nPosition, &v.cl, nullptr, &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 2335u);
  EXPECT_EQ(t.p->nGetNbElement(), 6);
}

}  // namespace
}  // namespace vj

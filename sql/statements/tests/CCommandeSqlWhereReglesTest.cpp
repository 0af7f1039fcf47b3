// The rule-based optimiser's run on statements over real files: whether
// the rows come through the browse key wanted, and how a join hands its
// condition to the selection it reaches.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "include/CompteurLecturesQB.h"
#include "include/IDataAccess.h"
#include "sql/expressions/CConditionSimple.h"
#include "sql/optimizer/COpAnalyse.h"
#include "tests/support/SelectSurFichiers.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

class CCommandeSqlWhereReglesTest : public test::CTestSelectSurFichiers {
 protected:
  void SetUp() override {
    test::CTestSelectSurFichiers::SetUp();
    m_eVersion = eOptimiseurAncien;
  }
  bool m_bModeOptim = false;
  // The text parsed, checked and analysed, then optimised with the key
  // (null: none) and order wanted.
  bool bOptimise(const wchar_t* psz, const wchar_t* pszCle, int eOrdre, CTString* psCle = nullptr) {
    EXPECT_EQ(sParse(psz), "");
    if (m_pclSelect == nullptr) return false;
    m_pclSelect->Analyse(m_piTM);
    if (m_bModeOptim) m_pclSelect->SetModeOptim(true);
    CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
    CTString sCle = pszCle;
    const bool b = m_pclSelect->bOptimise_OldOptimizer(m_piTM, &clCorrecteur, pszCle != nullptr ? &sCle : nullptr,
                                                       eOrdre);
    if (psCle != nullptr) *psCle = sCle;
    return b;
  }
};

TEST_F(CCommandeSqlWhereReglesTest, TheRowsComeThroughTheKeyWantedWhenTheSelectionTakesIt) {
  const struct {
    const wchar_t* pszTexte;
    const wchar_t* pszCle;
    bool bOrdre;
  } tab[] = {
      // No key wanted: the default browse, never the wanted order.
      {L"SELECT nom FROM C", nullptr, false},
      {L"SELECT nom FROM C", L"", false},
      // Without condition the selection browses the key it is given.
      {L"SELECT nom FROM C", L"nom", true},
      {L"SELECT nom FROM C", L"NOM", true},
      // With a condition the filter chooses: its own key, or the one wanted
      // when the condition gives no better.
      {L"SELECT nom FROM C WHERE id > 1", L"id", true},
      {L"SELECT nom FROM C WHERE id > 1", L"nom", false},
      {L"SELECT nom FROM C WHERE nom LIKE 'ab%'", L"nom", true},
  };
  for (const auto& c : tab) {
    const std::wstring s = c.pszTexte;
    SCOPED_TRACE(std::string(s.begin(), s.end()) + " / " +
                 (c.pszCle != nullptr ? std::string(c.pszCle, c.pszCle + wcslen(c.pszCle)) : "null"));
    CTString sCle;
    EXPECT_EQ(bOptimise(c.pszTexte, c.pszCle, 1010, &sCle), c.bOrdre);
    // The wanted key is given back as it was.
    if (c.pszCle != nullptr) EXPECT_STREQ(sCle.pszGet(), c.pszCle);
    ASSERT_NE(m_pclSelect->pclGetAnalyse(), nullptr);
    EXPECT_TRUE(m_pclSelect->bAnalyseDecoupee());
  }
}

TEST_F(CCommandeSqlWhereReglesTest, AJoinHandsItsConditionToTheSelectionItReaches) {
  ASSERT_FALSE(bOptimise(L"SELECT K.num FROM C, K WHERE C.id = K.client AND C.id = 3", nullptr, 1010));
  auto* pclJointure = dynamic_cast<CJointure*>(m_pclSelect->pclGetAnalyse());
  ASSERT_NE(pclJointure, nullptr);
  // The filtered C is read first, K reached through the join.
  auto* pclGauche = dynamic_cast<CSelection*>(pclJointure->GetOperande(0));
  auto* pclDroite = dynamic_cast<CSelection*>(pclJointure->GetOperande(1));
  ASSERT_TRUE(pclGauche != nullptr && pclDroite != nullptr);
  EXPECT_EQ(pclGauche->nGetNumTable(), 0);
  EXPECT_EQ(pclDroite->nGetNumTable(), 1);
  EXPECT_EQ(pclJointure->pclGetSelectionJointure(), pclDroite);
  EXPECT_EQ(pclJointure->nGetIndiceCondition(), 0);
  EXPECT_EQ(pclJointure->pclGetCondition()->pclGetDataAccessTerminal(), pclDroite->piGetDataAccess());
  EXPECT_EQ(pclJointure->eGetOptionJointure(), 0);
  // Every table became a filter of its selection's access.
  EXPECT_EQ(pclDroite->ptabGetPrincipal(), nullptr);
  EXPECT_EQ(pclDroite->ptabGetJointure(), nullptr);
  EXPECT_EQ(pclGauche->ptabGetGauche(), nullptr);
  EXPECT_NE(pclDroite->piGetDataAccess()->piGetFilter(), nullptr);
  EXPECT_NE(pclGauche->piGetDataAccess()->piGetFilter(), nullptr);
  // The chain built over the cut tree gives the joined rows.
  CCorrecteurSqlQBExec clCorrecteur(&m_clErreur, m_piTM);
  m_piResultat = m_pclSelect->pclCreeDataAccess_OldOptimizer(L"R", CXYString<wchar_t>(L""), m_piTM, &clCorrecteur, 1, 0);
  ASSERT_NE(m_piResultat, nullptr);
  EXPECT_EQ(sLignesTriees({L"num"}), "103;104;105");
}

TEST_F(CCommandeSqlWhereReglesTest, InAnalysisModeTheJoinsAreCutWithoutReadingARecord) {
  void* h = dlopen(VJ_QB_PATH, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto pfn = reinterpret_cast<PFN_nGetNbEnregistrementsLus>(dlsym(h, kEXPORT_NB_ENREGISTREMENTS_LUS));
  dlclose(h);  // the shop keeps the library loaded
  ASSERT_NE(pfn, nullptr);
  m_bModeOptim = true;
  const u64 n = pfn();
  EXPECT_FALSE(bOptimise(L"SELECT K.num FROM C, K WHERE C.id = K.client AND K.montant > 4", L"num", 1010));
  EXPECT_EQ(pfn(), n);
  auto* pclJointure = dynamic_cast<CJointure*>(m_pclSelect->pclGetAnalyse());
  ASSERT_NE(pclJointure, nullptr);
  // Nothing is counted: both sides estimate 0 records.
  for (int i = 0; i < 2; ++i) {
    auto* pcl = dynamic_cast<CSelection*>(pclJointure->GetOperande(i));
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->llGetEstimation(), 0);
    EXPECT_NE(pcl->piGetDataAccess(), nullptr);
  }
  // The join's access, which no chain took, goes with the table manager's
  // close.
  ASSERT_NE(pclJointure->piGetDataAccess(), nullptr);
  m_piTM->CloseDataAccess(pclJointure->piGetDataAccess());
}

}  // namespace
}  // namespace vj

// Interface update requests: equal requests merged, combinations joined,
// others queued apart and run in order, requests queued during a drain run
// by the next one, machines gone dropped, pending requests discarded at
// the end; and the merge of many combinations.
#include "vm/objects/CDemandeMiseAJourIHM.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeEnumerations.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MachineLocale.h"
#include "vm/Source/VMstack.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {
namespace {

// A machine that records the update runs (the values of integer
// parameters, the option count of combination ones); a run may queue a
// request of its own.
class CMachineMiseAJour final : public test::CMachineLocale {
 public:
  bool vbExecuteMiseAJourIHM(CSLevel* tab, int n) override {
    std::vector<int> tabValeurs;
    for (int i = 0; i < n; ++i) {
      if (tab[i].wGetTypeMasque() == 136) {
        CObjetCombinaison* pcl = CObjetCombinaison::s_pclLitMemoire(tab[i].pbyGetValeur());
        tabValeurs.push_back(pcl != nullptr ? pcl->nGetNbOption() : 0);
      } else {
        tabValeurs.push_back(tab[i].Lit<i32>());
      }
    }
    m_tabExecutions.push_back(tabValeurs);
    if (m_bRedemande) {
      m_bRedemande = false;
      CSLevel cl;
      cl.SetTypeSimple(8, false);
      cl.Ecrit<i32>(99);
      CListeDemandeMiseAJourIHM::s_bAjoute(this, &cl, 1);
    }
    return true;
  }
  std::vector<std::vector<int>> m_tabExecutions;
  bool m_bRedemande = false;
};

class CDemandeMiseAJourIHMTest : public test::CTestMachineCalcul {
 protected:
  void TearDown() override {
    CListeDemandeMiseAJourIHM::s_Term();
    for (auto& cl : m_tabNiveaux) cl.PurgeEtVide(nullptr);
    m_pclVM->Release();
    m_pclElement.reset();
    m_pclGest.reset();
    CTestMachineCalcul::TearDown();
  }
  CSLevel* pclEntier(int n) {
    CSLevel& cl = m_tabNiveaux[m_nNiveaux++];
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(n);
    return &cl;
  }
  // A combination slot holding options nPremier to nPremier + n - 1 of a
  // combination type of four options.
  CSLevel* pclCombinaison(int nPremier, int n) {
    if (m_pclType == nullptr) {
      m_pclType = test::pclDeclare(*m_pclGest, new CCombinaisonExec(L"Style", m_pclElement->clElement()));
      for (int i = 0; i < 4; ++i) {
        const std::wstring sNom = L"O" + std::to_wstring(i);
        m_pclType->DeclareMembre(test::Option(sNom.c_str(), test::STRef{0, i}));
      }
      EXPECT_TRUE(m_pclType->bConstruitOptionReelle());
    }
    CSLevel& cl = m_tabNiveaux[m_nNiveaux++];
    CManipuleCombinaison clManip(new CObjetCombinaison());
    std::vector<COptionCombinaisonExec*> tab;
    for (int i = 0; i < n; ++i) tab.push_back(const_cast<COptionCombinaisonExec*>(m_pclType->pclGetOptionTable(nPremier + i)));
    clManip.SetCombinaison(tab.data(), n);
    cl.SetTypeSimple(136, true);
    CObjetCombinaison::s_EcritMemoire(cl.pbyGetValeur(), clManip.pclDonne());
    return &cl;
  }
  std::unique_ptr<CGestPOOExec> m_pclGest = std::make_unique<CGestPOOExec>(nullptr);
  std::unique_ptr<test::CElementTest> m_pclElement = std::make_unique<test::CElementTest>(m_pclGest.get());
  CCombinaisonExec* m_pclType = nullptr;
  CMachineMiseAJour* m_pclVM = new CMachineMiseAJour();
  CSLevel m_tabNiveaux[40];
  int m_nNiveaux = 0;
};

TEST_F(CDemandeMiseAJourIHMTest, LesDemandesEgalesSontFusionnees) {
  CSLevel tab1[2];
  tab1[0].Copie(pclEntier(1));
  tab1[1].Copie(pclEntier(2));
  for (int i = 0; i < 3; ++i) CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, tab1, 2);
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 1);
  // Another value, another type: apart.
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, pclEntier(7), 1);
  CSLevel* pclTexte = &m_tabNiveaux[m_nNiveaux++];
  pclTexte->SetTypeSimple(9, false);
  pclTexte->Ecrit<i64>(7);
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, pclTexte, 1);
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 3);
  CListeDemandeMiseAJourIHM::s_Execute();
  ASSERT_EQ(m_pclVM->m_tabExecutions.size(), 3u);
  EXPECT_EQ(m_pclVM->m_tabExecutions[0], (std::vector<int>{1, 2}));
  EXPECT_EQ(m_pclVM->m_tabExecutions[1], (std::vector<int>{7}));
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 0);
  for (auto& cl : tab1) cl.PurgeEtVide(nullptr);
}

TEST_F(CDemandeMiseAJourIHMTest, LesCombinaisonsSontReunies) {
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, pclCombinaison(0, 2), 1);
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, pclCombinaison(1, 2), 1);
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 1);
  CListeDemandeMiseAJourIHM::s_Execute();
  ASSERT_EQ(m_pclVM->m_tabExecutions.size(), 1u);
  EXPECT_EQ(m_pclVM->m_tabExecutions[0], (std::vector<int>{3}));
}

TEST_F(CDemandeMiseAJourIHMTest, PlusDeDixCombinaisons) {
  CSLevel tabA[12];
  CSLevel tabB[12];
  for (int i = 0; i < 12; ++i) {
    tabA[i].Copie(pclCombinaison(0, 1));
    tabB[i].Copie(pclCombinaison(1, 1));
  }
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, tabA, 12);
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, tabB, 12);
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 1);
  CListeDemandeMiseAJourIHM::s_Execute();
  ASSERT_EQ(m_pclVM->m_tabExecutions.size(), 1u);
  EXPECT_EQ(m_pclVM->m_tabExecutions[0], std::vector<int>(12, 2));
  for (int i = 0; i < 12; ++i) {
    tabA[i].PurgeEtVide(nullptr);
    tabB[i].PurgeEtVide(nullptr);
  }
}

TEST_F(CDemandeMiseAJourIHMTest, UneDemandePendantLaVidangeVaALaSuivante) {
  m_pclVM->m_bRedemande = true;
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, pclEntier(1), 1);
  CListeDemandeMiseAJourIHM::s_Execute();
  ASSERT_EQ(m_pclVM->m_tabExecutions.size(), 1u);
  EXPECT_EQ(CListeDemandeMiseAJourIHM::s_nGetNbDemande(), 1);
  CListeDemandeMiseAJourIHM::s_Execute();
  ASSERT_EQ(m_pclVM->m_tabExecutions.size(), 2u);
  EXPECT_EQ(m_pclVM->m_tabExecutions[1], (std::vector<int>{99}));
}

TEST_F(CDemandeMiseAJourIHMTest, MachineTermineeOuFinDuProcessus) {
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, pclEntier(1), 1);
  m_pclVM->SetModeExecution(MODEEXEC_ARRET_THREAD, false);
  CListeDemandeMiseAJourIHM::s_Execute();
  EXPECT_TRUE(m_pclVM->m_tabExecutions.empty());
  m_pclVM->SetModeExecution(MODEEXEC_EXECUTION, true);
  CListeDemandeMiseAJourIHM::s_bAjoute(m_pclVM, pclEntier(2), 1);
  CListeDemandeMiseAJourIHM::s_Term();
  CListeDemandeMiseAJourIHM::s_Execute();
  EXPECT_TRUE(m_pclVM->m_tabExecutions.empty());
}

}  // namespace
}  // namespace vj

// The memory dump of native objects' members: serialised properties read
// through their getters, then the elements of serialised collection
// accessors named "name[n]".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeClasseDINO.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "vm/components/CGestComposante.h"

namespace vj {
namespace {

using test::CFakeObjetDINO;

class DumpMembresDINO : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    m_pclBoite = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
    IObjetDINO::s_SetEnveloppe(&test::FakeEnveloppeDINO);
  }
  void TearDown() override { IObjetDINO::s_SetEnveloppe(nullptr); }
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclBoite = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(DumpMembresDINO, CollectionElementsAreNamedByPositionAfterTheProperties) {
  auto* pclBoite = new CFakeObjetDINO(m_pclBoite);
  std::vector<CFakeObjetDINO*> tabFils;
  for (int i = 0; i < 3; ++i) tabFils.push_back(new CFakeObjetDINO(m_pclBoite));
  // An element without component object is skipped and not counted.
  pclBoite->m_tabFils = {tabFils[0], nullptr, tabFils[1], tabFils[2]};

  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump.EcritEntete();
  void* pEnregistrement = nullptr;
  ASSERT_TRUE(pclBoite->vbDumpMemoire(L"Boite", clDump, pEnregistrement, nullptr, &m_clErreur));
  EXPECT_EQ(pEnregistrement, pclBoite);
  // The serialised properties first (Couleur is not), then the accessors
  // (Liste has no object here; Grille is not serialised).
  EXPECT_EQ(pclBoite->m_tabJournal, (std::vector<std::wstring>{L"dump Boite", L"get Nom", L"get Taille",
                                                                L"accesseur 0", L"accesseur 2"}));
  std::vector<test::STEnregistrementMemoire> tab;
  ASSERT_TRUE(test::bLitDumpMemoire(clDump.clGetBuffer(), tab));
  std::vector<std::wstring> tabNoms;
  int nReferences = 0;
  for (const auto& st : tab) {
    if (st.nTag == CDumpMemoire::kTAG_BLOC) tabNoms.push_back(st.sNom);
    if (st.nTag == CDumpMemoire::kTAG_REFERENCE) {
      EXPECT_EQ(st.nAdresse, reinterpret_cast<std::uintptr_t>(pclBoite));
      ++nReferences;
    }
  }
  EXPECT_EQ(tabNoms, (std::vector<std::wstring>{L"Boite", L"Elements[1]", L"Elements[2]", L"Elements[3]"}));
  EXPECT_EQ(nReferences, 3);
  for (CFakeObjetDINO* pcl : tabFils) {
    EXPECT_EQ(pcl->m_nRef, 1);
    pcl->vRelease();
  }
  EXPECT_EQ(pclBoite->m_nRef, 1);
  pclBoite->vRelease();
}

TEST_F(DumpMembresDINO, AFailingGetterFailsTheDump) {
  auto* pclBoite = new CFakeObjetDINO(m_pclBoite);
  auto* pclFils = new CFakeObjetDINO(m_pclBoite);
  pclBoite->m_tabFils = {pclFils};
  for (CFakeObjetDINO* pclEchec : {pclBoite, pclFils}) {
    pclEchec->m_sEchec = L"Taille";
    CEmpreinteMemoire clEmpreinte;
    CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
    void* p = nullptr;
    m_clErreur.RAZ();
    EXPECT_FALSE(pclBoite->vbDumpMemoire(L"Boite", clDump, p, nullptr, &m_clErreur));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
    pclEchec->m_sEchec.clear();
  }
  pclFils->vRelease();
  pclBoite->vRelease();
}

}  // namespace
}  // namespace vj

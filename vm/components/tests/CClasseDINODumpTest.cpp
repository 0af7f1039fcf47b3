// The memory dump of native objects' members: serialised properties read
// through their getters, then the elements of serialised collection
// accessors named "name[n]"; and the record of a native object in a
// debugger dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LecteurDumpMemoire.h"
#include "tests/support/Octets.h"
#include "tests/support/OctetsDump.h"
#include "util/any/CAny.h"
#include "util/any/CAny_Intern.h"
#include "vm/startup/CDumpBuffer.h"
#include "vm/objects/CObjetComposante.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteQB.h"
#include "vm/Source/CVM.h"

namespace vj {
namespace {

using test::COctetsDump;
using test::CObjetTST;

class DumpMembresDINO : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    m_pclBoite = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
  }
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclBoite = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(DumpMembresDINO, CollectionElementsAreNamedByPositionAfterTheProperties) {
  CObjetTST clBoite(m_pclBoite), clA(m_pclBoite), clB(m_pclBoite), clC(m_pclBoite);
  // An element without component object is skipped and not counted.
  clBoite.m_tabFils = {&clA, nullptr, &clB, &clC};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  std::vector<CObjetDINO*> tabFils = {clA.pclDINO(), clB.pclDINO(), clC.pclDINO()};

  CEmpreinteMemoire clEmpreinte;
  CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
  clDump.EcritEntete();
  void* pEnregistrement = nullptr;
  ASSERT_TRUE(pclBoite->bDumpMemoire(L"Boite", clDump, pEnregistrement, nullptr, &m_clErreur));
  EXPECT_EQ(pEnregistrement, pclBoite);
  // The serialised properties first (Couleur is not), then the accessors
  // (Liste has no object here; Grille is not serialised).
  EXPECT_EQ(clBoite.m_tabJournal, (std::vector<std::wstring>{L"get Nom", L"get Taille", L"accesseur 0", L"accesseur 2"}));
  // The object's block, then one block per element with an object, named
  // by its position, each used by the object's block.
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
  for (CObjetDINO* pcl : tabFils) {
    EXPECT_EQ(pcl->nGetCompteur(), 1);
    pcl->vRelease();
  }
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  pclBoite->vRelease();
}

TEST_F(DumpMembresDINO, AFailingGetterFailsTheDump) {
  CObjetTST clBoite(m_pclBoite), clFils(m_pclBoite);
  clBoite.m_tabFils = {&clFils};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclFils = clFils.pclDINO();
  // The object's own getter, or an element's: either fails the object's
  // dump.
  for (CObjetTST* pclEchec : {&clBoite, &clFils}) {
    pclEchec->m_sEchec = L"Taille";
    CEmpreinteMemoire clEmpreinte;
    CDumpMemoire clDump(clEmpreinte, CDumpMemoire::MODE_COMPLET, nullptr);
    void* p = nullptr;
    m_clErreur.RAZ();
    EXPECT_FALSE(pclBoite->bDumpMemoire(L"Boite", clDump, p, nullptr, &m_clErreur));
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
    pclEchec->m_sEchec.clear();
  }
  pclFils->vRelease();
  pclBoite->vRelease();
}


// A "Boite" record: Nom and Taille (Couleur is not serialised), then the
// accessors' sections (Liste has no object, Grille is not serialised).
COctetsDump Boite(i32 nNom, i32 nTaille, const COctetsDump& clElements) {
  COctetsDump cl;
  cl.Texte(L"+:013:0:TST:Boite").Section();
  cl.U32(3).Section(COctetsDump().U32(0).Entier(nNom)).Section(COctetsDump().U32(1).Entier(nTaille));
  cl.Section().U32(3).Section(clElements).Section();
  return COctetsDump().Section(cl);
}

TEST_F(DumpMembresDINO, ANativeObjectRecordHoldsItsPropertiesAndItsElementsOnce) {
  CObjetTST clBoite(m_pclBoite), clFils(m_pclBoite);
  clBoite.m_tabPropriete[L"Nom"] = 5;
  clBoite.m_tabPropriete[L"Taille"] = 7;
  clBoite.m_tabPropriete[L"Couleur"] = 9;
  clFils.m_tabPropriete[L"Taille"] = 3;
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclFils = clFils.pclDINO();
  // The child holds its parent: the cycle ends where the parent is met
  // again (an empty record, still an object written). An element without
  // component object is skipped.
  clFils.m_tabFils = {&clBoite};
  clBoite.m_tabFils = {&clFils, nullptr};

  CDumpBuffer clBuffer(nullptr);
  EXPECT_EQ(CObjetDINO::s_eSauveDumpDebogage(clBuffer, pclBoite), 0);
  // Elements: accessor 2, kind 8, one object written, its record.
  const COctetsDump clOctetsFils = Boite(0, 3, COctetsDump().U32(2).U32(8).U32(1).Section());
  const COctetsDump clAttendu = Boite(5, 7, COctetsDump().U32(2).U32(8).U32(1).Suite(clOctetsFils));
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()), clAttendu.sHex());
  // Nothing: an empty section.
  CDumpBuffer clVide(nullptr);
  EXPECT_EQ(CObjetDINO::s_eSauveDumpDebogage(clVide, nullptr), 0);
  EXPECT_EQ(test::Hex(clVide.pGetBuffer(), clVide.dwGetSize()), "00 00 00 00");
  clFils.m_tabFils.clear();
  pclFils->vRelease();
  EXPECT_EQ(pclBoite->nGetCompteur(), 1);
  pclBoite->vRelease();
}

TEST_F(DumpMembresDINO, SubElementsAreWrittenByNameWithTheRecordsOfTheirObjects) {
  CClasseDINOExec* pclArchive = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(4);
  CObjetTST clArchive(pclArchive), clBoite(m_pclBoite);
  clBoite.m_tabPropriete[L"Nom"] = 1;
  clArchive.m_tabSousElement = {{L"a", &clBoite}, {L"b", nullptr}};
  CObjetDINO* pclArchiveObjet = clArchive.pclDINO();
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CDumpBuffer clBuffer(nullptr);
  EXPECT_EQ(CObjetDINO::s_eSauveDumpDebogage(clBuffer, pclArchiveObjet), 0);
  // Archive: no serialised property; Contenu (accessor 0, kind 6): one
  // object among two sub-elements.
  COctetsDump clContenu;
  clContenu.U32(0).U32(6).U32(1);
  clContenu.Section(COctetsDump().Texte(L"a").Suite(Boite(1, 0, COctetsDump().U32(2).U32(8).U32(0))));
  clContenu.Section(COctetsDump().Texte(L"b"));
  COctetsDump cl;
  cl.Texte(L"+:013:4:TST:Archive").Section().U32(1).Section().U32(1).Section(clContenu).Section();
  EXPECT_EQ(test::Hex(clBuffer.pGetBuffer(), clBuffer.dwGetSize()), COctetsDump().Section(cl).sHex());
  pclBoite->vRelease();
  pclArchiveObjet->vRelease();
}

}  // namespace
}  // namespace vj

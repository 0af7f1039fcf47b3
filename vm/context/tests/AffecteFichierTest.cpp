// A whole value assigned to a data file: the engine's record objects go
// through the engine's own copy, any other object by object mapping onto
// the file's items (built once, then reused), and a file onto a file as
// one record copy. The database elements hand themselves to the generic
// constructors as data sources.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/FakeItemData.h"
#include "tests/support/FakeQBContextExtended.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/context/CElementQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {
namespace {

using test::CObjetTST;

class AffecteFichier : public ::testing::Test {
 protected:
  AffecteFichier() { m_pclQB = CExecContexteQB::s_pclGetContexteQB(&m_qb); }
  ~AffecteFichier() override { m_pclQB->LibereReference_PourMacro(nullptr); }
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    m_pclBoite = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
    m_qb.m_tabRubriques[L"CLIENT.Nom"] = &m_rubNom;
    m_qb.m_tabRubriques[L"CLIENT.Taille"] = &m_rubTaille;
    m_qb.m_tabRubriques[L"CLIENT.Couleur"] = &m_rubCouleur;
    m_qb.m_tabListeRubriques[L"CLIENT"] = L"Nom\r\nTaille\r\nCouleur\r\nPoids";
  }
  // A slot that designates a native object (not its owner).
  static void Designe(CSLevel& cl, CGeneriqueObjet* pcl, u16 wType) {
    cl.SetTypeSimple(wType, false);
    cl.SetPointeur(pcl);
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};  // values of type 111 visit as objects
  test::CFakeQBContextExtended m_qb{&gstMyModuleInfo0};
  CExecContexteQB* m_pclQB = nullptr;
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclBoite = nullptr;
  test::CFakeItemData m_rubNom{8, 0};
  test::CFakeItemData m_rubTaille{200, 0};  // a language type that never crosses to a file
  test::CFakeItemData m_rubCouleur{8, 0};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(AffecteFichier, AnyOtherObjectIsMappedOntoTheFilesItemsOnceThenByItsCachedDescription) {
  CObjetTST clObjet(m_pclBoite);
  clObjet.m_tabPropriete = {{L"Nom", 7}, {L"Taille", 9}, {L"Couleur", 3}};
  CObjetDINO* pclObjet = clObjet.pclDINO();
  m_rubCouleur.m_bCleComposee = true;  // computed by the engine: read, never written
  auto* pclFichier = new CElementQB(L"CLIENT", CElementQB::kGENRE_FICHIER, m_pclQB);
  CSLevel cl;
  Designe(cl, pclObjet, 111);
  ASSERT_TRUE(pclFichier->vbAffecte(&cl, m_vm.pcl(), &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(test::Lit<i32>(m_rubNom.m_tabValeurs[0]), 7);
  // Taille's type is outside the transfer table; Couleur is a composite
  // key; Poids is no item of the file.
  EXPECT_EQ(m_rubTaille.m_nEcritures, 0);
  EXPECT_EQ(m_rubCouleur.m_nEcritures, 0);
  EXPECT_EQ(clObjet.m_tabJournal, (std::vector<std::wstring>{L"get Nom"}));
  CManagerMappingObjet& clManager = m_vm.pcl()->clGetManagerMappingObjet();
  EXPECT_EQ(clManager.nGetNb(), 2u);  // object -> file and file -> object

  // Again: the same description, the items rebound; the list is not asked.
  const std::size_t nListes = m_qb.m_tabJournal.size();
  clObjet.m_tabPropriete[L"Nom"] = 8;
  ASSERT_TRUE(pclFichier->vbForceCopie(&cl, m_vm.pcl(), &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(test::Lit<i32>(m_rubNom.m_tabValeurs[0]), 8);
  EXPECT_EQ(clManager.nGetNb(), 2u);
  for (std::size_t i = nListes; i < m_qb.m_tabJournal.size(); ++i) {
    EXPECT_EQ(m_qb.m_tabJournal[i].find(L"bHListeRubrique"), std::wstring::npos) << m_qb.m_tabJournal[i];
  }
  // A getter that fails fails the copy with its error.
  clObjet.m_sEchec = L"Nom";
  EXPECT_FALSE(pclFichier->vbAffecte(&cl, m_vm.pcl(), &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  pclFichier->vRelease();
  pclObjet->vRelease();
}

TEST_F(AffecteFichier, TheEnginesRecordObjectsGoThroughTheEnginesOwnCopy) {
  // The engine's record class (counted: the values typed by it hold it).
  auto* pclEnregistrement = new CClasseDINOExec(L"+:007:7:QB:Enregistrement");
  pclEnregistrement->AddRef();
  CGestComposante::STTypeDescription stType;
  test::CFakeObjetComposanteDINO::s_RemplitType(stType, pclEnregistrement);
  test::CFakeObjetComposanteDINO clRecord(&stType);
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(&clRecord, 1);
  ASSERT_NE(pclObjet, nullptr);
  IObjetBase* piBase = &clRecord;
  CSLevel cl;
  Designe(cl, pclObjet, 111);
  ASSERT_TRUE(CElementQB::s_bAffecteFichier(L"CLIENT", m_pclQB, &cl, m_vm.pcl(), &m_clErreur));
  ASSERT_FALSE(m_qb.m_tabJournal.empty());
  EXPECT_EQ(m_qb.m_tabJournal.back(), L"bObjetVersFichier CLIENT");
  EXPECT_EQ(m_qb.m_piObjetMapping, piBase);
  EXPECT_EQ(clRecord.nReferences(), 1);  // the wrapper's; the one taken for the copy is given back
  EXPECT_EQ(m_vm.pcl()->clGetManagerMappingObjet().nGetNb(), 0u);
  // The engine's refusal is the answer.
  m_qb.m_sEchec = L"bObjetVersFichier";
  EXPECT_FALSE(CElementQB::s_bAffecteFichier(L"CLIENT", m_pclQB, &cl, m_vm.pcl(), &m_clErreur));
  // An object whose component object is gone is refused before anything.
  m_qb.m_sEchec.clear();
  clRecord.Termine();
  const std::size_t n = m_qb.m_tabJournal.size();
  EXPECT_FALSE(CElementQB::s_bAffecteFichier(L"CLIENT", m_pclQB, &cl, m_vm.pcl(), &m_clErreur));
  EXPECT_EQ(m_qb.m_tabJournal.size(), n);
  pclObjet->vRelease();
  pclEnregistrement->Release();
}

TEST_F(AffecteFichier, AFileAssignedAFileIsOneRecordCopyByItemNames) {
  auto* pclClient = new CElementQB(L"CLIENT", CElementQB::kGENRE_FICHIER, m_pclQB);
  auto* pclFournisseur = new CElementQB(L"FOURNISSEUR", CElementQB::kGENRE_FICHIER, m_pclQB);
  CSLevel cl;
  ASSERT_TRUE(pclFournisseur->vbEmpile(&cl, m_vm.pcl(), &m_clErreur, 1));
  ASSERT_TRUE(pclClient->vbAffecte(&cl, m_vm.pcl(), &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  ASSERT_FALSE(m_qb.m_tabJournal.empty());
  EXPECT_EQ(m_qb.m_tabJournal.back().rfind(L"bHCopieEnreg CLIENT FOURNISSEUR", 0), 0u) << m_qb.m_tabJournal.back();
  EXPECT_EQ(m_vm.pcl()->clGetManagerMappingObjet().nGetNb(), 2u);
  // The reverse copy finds its description ready.
  CSLevel clClient;
  ASSERT_TRUE(pclClient->vbEmpile(&clClient, m_vm.pcl(), &m_clErreur, 1));
  ASSERT_TRUE(pclFournisseur->vbAffecte(&clClient, m_vm.pcl(), &m_clErreur, 0));
  EXPECT_EQ(m_qb.m_tabJournal.back().rfind(L"bHCopieEnreg FOURNISSEUR CLIENT", 0), 0u) << m_qb.m_tabJournal.back();
  EXPECT_EQ(m_vm.pcl()->clGetManagerMappingObjet().nGetNb(), 2u);
  // A failed record copy fails the assignment.
  m_qb.m_sEchec = L"bHCopieEnreg";
  EXPECT_FALSE(pclFournisseur->vbAffecte(&clClient, m_vm.pcl(), &m_clErreur, 0));
  clClient.Purge(m_vm.pcl());
  cl.Purge(m_vm.pcl());
  pclClient->vRelease();
  pclFournisseur->vRelease();
}

TEST_F(AffecteFichier, FileKindsHandThemselvesToTheDataSourceCase) {
  struct STCas {
    eQBOBJECTTYPE eGenre;
    int nReponse;
  };
  for (const STCas& st : {STCas{CElementQB::kGENRE_FICHIER, 1}, STCas{CElementQB::kGENRE_REQUETE, 1},
                          STCas{CElementQB::kGENRE_VUE, 1}, STCas{CElementQB::kGENRE_LIAISON, 2},
                          STCas{CElementQB::kGENRE_CONNEXION, 2}}) {
    auto* pcl = new CElementQB(L"REQ", st.eGenre, m_pclQB);
    CConstruitElementMappingObjet clConstructeur(m_vm.pcl(), &m_clErreur, 0);
    EXPECT_EQ(pcl->veConstruitGenerique(&clConstructeur, m_vm.pcl(), &m_clErreur), st.nReponse) << st.eGenre;
    if (st.nReponse == 1) {
      auto* pclElement = dynamic_cast<CElementConstructionMappingObjetFichier*>(clConstructeur.pclGetElement());
      ASSERT_NE(pclElement, nullptr);
      EXPECT_EQ(pclElement->sGetFichier(), L"REQ");
      EXPECT_EQ(pclElement->pszGetRubrique(), nullptr);
    }
    // A constructor that takes no data sources answers 2.
    CConstructeurGenerique clAutre;
    EXPECT_EQ(pcl->veConstruitGenerique(&clAutre, m_vm.pcl(), &m_clErreur), 2);
    pcl->vRelease();
  }
}

TEST_F(AffecteFichier, TheTransferTableAdmitsTheTypesThatCrossToFiles) {
  for (int n : {1, 13, 16, 19, 21, 28, 29, 30, 31, 110, 128, 129, 135, 136}) EXPECT_TRUE(bTypeTransfertVMQB(n)) << n;
  for (int n : {0, 14, 15, 20, 32, 37, 111, 130, 159, 160, 200}) EXPECT_FALSE(bTypeTransfertVMQB(n)) << n;
}

}  // namespace
}  // namespace vj

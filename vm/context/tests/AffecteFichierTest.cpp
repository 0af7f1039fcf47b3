// A whole value assigned to a data file, over the real engine loaded
// through the shop (its files in a private folder): any object by object
// mapping onto the file's items (built once, then reused), and a file onto
// a file as one record copy; the engine's record objects go through the
// engine's own copy (over a local engine seam: no record object of the
// engine exists in these tests). The database elements hand themselves to
// the generic constructors as data sources.
#include <gtest/gtest.h>

#include <string>

#include "include/IQBItemData.h"
#include "tests/support/RubriqueNeutre.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/components/CGestComposante.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/context/CElementQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CRubrique.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {
namespace {

using test::CObjetTST;

// CLIENT {Nom an integer, Couleur a composite key of Nom} and FOURNISSEUR
// {Nom, Ville}; then an analysis without FOURNISSEUR.
constexpr const char* kAFFECTE_ANALYSE =
    "analyse F generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT Nom id=11 type=5 taille=4 cle=2\n"
    "rubrique CLIENT Couleur id=12 type=2 taille=8 cle=2 composantes=256\n"
    "table FOURNISSEUR id=2 guid=G2 abr=FO physique=fournisseur typebase=100\n"
    "rubrique FOURNISSEUR Nom id=21 type=5 taille=4\n"
    "rubrique FOURNISSEUR Ville id=22 type=2 taille=20\n";
constexpr const char* kSANS_FOURNISSEUR_ANALYSE =
    "analyse F generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT Nom id=11 type=5 taille=4 cle=2\n"
    "rubrique CLIENT Couleur id=12 type=2 taille=8 cle=2 composantes=256\n";

class AffecteFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clRegistre.bChargeComposante(13, &test::InfoComposanteTST, true));
    m_pclBoite = m_clRegistre.pclGetInfoComposante(13)->pclGetClasse(0);
    ASSERT_NE(m_moteur.pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_moteur.OuvreAnalyse(kAFFECTE_ANALYSE));
    IQBContextExtended* pi = m_moteur.pi();
    for (const wchar_t* psz : {L"CLIENT", L"FOURNISSEUR"}) {
      ASSERT_TRUE(pi->bHCreationSiInexistant(psz, nullptr)) << m_moteur.nErreur();
      ASSERT_TRUE(pi->bHRAZ(psz, nullptr)) << m_moteur.nErreur();
    }
  }
  CExecContexteQB* pclQB() { return m_moteur.pclContexte(); }
  // The integer item of the file's current record.
  i64 nRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
    IQBItemData* pi = nullptr;
    if (m_moteur.pi()->eExternalGetItemData(pszFichier, pszRubrique, &pi) != 0 || pi == nullptr) return -1;
    CAny cl;
    long long ll = -1;
    if (!pi->bGetValue(&cl, -1, &m_clErreur) || cl.nGetINT_64(&ll) != 0) ll = -1;
    pi->nExternalRelease();
    return ll;
  }
  void Ecrit(const wchar_t* pszFichier, const wchar_t* pszRubrique, const CAny& cl) {
    ASSERT_TRUE(m_moteur.pi()->bHSetItemValue(pszFichier, pszRubrique, &cl, -1)) << m_moteur.nErreur();
  }
  // A slot that designates a native object (not its owner).
  static void Designe(CSLevel& cl, CGeneriqueObjet* pcl, u16 wType) {
    cl.SetTypeSimple(wType, false);
    cl.SetPointeur(pcl);
  }

  // The machine's allocator for the whole test: the project's machine
  // (the mapping descriptions it caches) ends with the environment.
  test::CMachineCalculTest m_clMachine;
  test::CEnvironnementVM m_env;
  test::CMoteurReelVM m_moteur{&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH};
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};  // values of type 111 visit as objects
  CGestComposante m_clRegistre;
  CClasseDINOExec* m_pclBoite = nullptr;
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(AffecteFichier, AnyOtherObjectIsMappedOntoTheFilesItemsOnceThenByItsCachedDescription) {
  CObjetTST clObjet(m_pclBoite);
  clObjet.m_tabPropriete = {{L"Nom", 7}, {L"Taille", 9}, {L"Couleur", 3}};
  CObjetDINO* pclObjet = clObjet.pclDINO();
  auto* pclFichier = new CElementQB(L"CLIENT", CElementQB::kGENRE_FICHIER, pclQB());
  CSLevel cl;
  Designe(cl, pclObjet, 111);
  ASSERT_TRUE(pclFichier->vbAffecte(&cl, m_vm.pcl(), &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nRubrique(L"CLIENT", L"Nom"), 7);
  // Couleur is a composite key (computed by the engine: read, never
  // written); Taille is no item of the file.
  EXPECT_EQ(clObjet.m_tabJournal, (std::vector<std::wstring>{L"get Nom"}));
  CManagerMappingObjet& clManager = m_vm.pcl()->clGetManagerMappingObjet();
  EXPECT_EQ(clManager.nGetNb(), 2u);  // object -> file and file -> object

  // Again: the same description, the items rebound.
  clObjet.m_tabPropriete[L"Nom"] = 8;
  ASSERT_TRUE(pclFichier->vbForceCopie(&cl, m_vm.pcl(), &m_clErreur)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nRubrique(L"CLIENT", L"Nom"), 8);
  EXPECT_EQ(clManager.nGetNb(), 2u);
  // A getter that fails fails the copy with its error.
  clObjet.m_sEchec = L"Nom";
  EXPECT_FALSE(pclFichier->vbAffecte(&cl, m_vm.pcl(), &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), 1150u);
  pclFichier->vRelease();
  pclObjet->vRelease();
}

TEST_F(AffecteFichier, AFileAssignedAFileIsOneRecordCopyByItemNames) {
  ASSERT_NO_FATAL_FAILURE(Ecrit(L"FOURNISSEUR", L"Nom", test::AnyEntier(8, 12)));
  auto* pclClient = new CElementQB(L"CLIENT", CElementQB::kGENRE_FICHIER, pclQB());
  auto* pclFournisseur = new CElementQB(L"FOURNISSEUR", CElementQB::kGENRE_FICHIER, pclQB());
  CSLevel cl;
  ASSERT_TRUE(pclFournisseur->vbEmpile(&cl, m_vm.pcl(), &m_clErreur, 1));
  ASSERT_TRUE(pclClient->vbAffecte(&cl, m_vm.pcl(), &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nRubrique(L"CLIENT", L"Nom"), 12);
  EXPECT_EQ(m_vm.pcl()->clGetManagerMappingObjet().nGetNb(), 2u);
  // The reverse copy finds its description ready.
  ASSERT_NO_FATAL_FAILURE(Ecrit(L"CLIENT", L"Nom", test::AnyEntier(8, 21)));
  CSLevel clClient;
  ASSERT_TRUE(pclClient->vbEmpile(&clClient, m_vm.pcl(), &m_clErreur, 1));
  ASSERT_TRUE(pclFournisseur->vbAffecte(&clClient, m_vm.pcl(), &m_clErreur, 0));
  EXPECT_EQ(nRubrique(L"FOURNISSEUR", L"Nom"), 21);
  EXPECT_EQ(m_vm.pcl()->clGetManagerMappingObjet().nGetNb(), 2u);
  // A failed record copy (the engine no longer knows FOURNISSEUR) fails the
  // assignment.
  ASSERT_TRUE(m_moteur.pi()->bHFerme(L"*"));
  const std::wstring sAutre = m_moteur.EcritAnalyse(kSANS_FOURNISSEUR_ANALYSE, "b.vjd");
  ASSERT_TRUE(m_moteur.pi()->bHOuvreAnalyse(sAutre.c_str(), nullptr)) << m_moteur.nErreur();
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
    auto* pcl = new CElementQB(L"REQ", st.eGenre, pclQB());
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

// The engine's record objects: the engine's copy of one onto a file, over
// a local seam (the operation, the file and the object noted; a refusal
// when set).
class CMoteurEnregistrement final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  bool bObjetVersFichier(const wchar_t* pszFichier, IObjetBase* pi, CXError* pclErreur) override {
    m_tabJournal.push_back(std::wstring(L"bObjetVersFichier ") + pszFichier);
    m_piObjet = pi;
    if (!m_bRefus) return true;
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, 70000);
    return false;
  }
  std::vector<std::wstring> m_tabJournal;
  IObjetBase* m_piObjet = nullptr;
  bool m_bRefus = false;

 private:
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST(AffecteFichierEnregistrement, TheEnginesRecordObjectsGoThroughTheEnginesOwnCopy) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};  // values of type 111 visit as objects
  CMoteurEnregistrement qb;
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  CXError clErreur{&gstMyModuleInfo0};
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
  cl.SetTypeSimple(111, false);
  cl.SetPointeur(pclObjet);
  ASSERT_TRUE(CElementQB::s_bAffecteFichier(L"CLIENT", pclQB, &cl, vm.pcl(), &clErreur));
  ASSERT_FALSE(qb.m_tabJournal.empty());
  EXPECT_EQ(qb.m_tabJournal.back(), L"bObjetVersFichier CLIENT");
  EXPECT_EQ(qb.m_piObjet, piBase);
  EXPECT_EQ(clRecord.nReferences(), 1);  // the wrapper's; the one taken for the copy is given back
  EXPECT_EQ(vm.pcl()->clGetManagerMappingObjet().nGetNb(), 0u);
  // The engine's refusal is the answer.
  qb.m_bRefus = true;
  EXPECT_FALSE(CElementQB::s_bAffecteFichier(L"CLIENT", pclQB, &cl, vm.pcl(), &clErreur));
  // An object whose component object is gone is refused before anything.
  qb.m_bRefus = false;
  clRecord.Termine();
  const std::size_t n = qb.m_tabJournal.size();
  EXPECT_FALSE(CElementQB::s_bAffecteFichier(L"CLIENT", pclQB, &cl, vm.pcl(), &clErreur));
  EXPECT_EQ(qb.m_tabJournal.size(), n);
  pclObjet->vRelease();
  pclEnregistrement->Release();
  pclQB->LibereReference_PourMacro(nullptr);
}

// An item whose language type never crosses to a file (no item of the real
// engine has one) is no member of a mapping.
class CRubriqueSansTransfert final : public test::CRubriqueNeutre {
 public:
  CRubriqueSansTransfert() : CRubriqueNeutre(L"Taille", 200) {}
};

class CContexteSansTransfert final : public CContexteQB {
 public:
  CContexteQB* vpclCopie(CopieContexteQB::EMode, CVM*, CXError*) override { return nullptr; }
  void vLibere(CVM*) override {}
  using CContexteQB::eGetRubrique;
  int eGetRubrique(const wchar_t*, const wchar_t*, IQBItemData** ppi, CVM*, CXError*) override {
    m_clTaille.ExternalAddRef();
    *ppi = &m_clTaille;
    return 0;
  }
  CRubriqueSansTransfert m_clTaille;
};

TEST(AffecteFichierTransfert, AnItemOfATypeThatNeverCrossesIsNoMember) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  test::CVMTenue vm{env.pclCreeProjet()};
  CContexteSansTransfert clContexte;
  CXError clErreur{&gstMyModuleInfo0};
  CElementConstructionMappingObjetFichier clFichier(&clContexte, L"CLIENT", nullptr, vm.pcl(), &clErreur);
  CMembreMappingObjet* pclMembre = nullptr;
  EXPECT_EQ(clFichier.veGetMembreMapping(L"Taille", pclMembre, nullptr), CElementConstructionMappingObjet::kMEMBRE_ABSENT);
  EXPECT_EQ(pclMembre, nullptr);
  EXPECT_EQ(clContexte.m_clTaille.m_nReferences, 1);  // given back
}

}  // namespace
}  // namespace vj

// Assignment to component objects and copies of them: an orphan adopted as
// the very same wrapper, copies through the class's copy function, the
// default property for plain values (3304 and no 3303 without one), typed
// memory by reference and by value, increments of the default property,
// and no object copied into a variant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeComposanteSac.h"
#include "tests/support/FakeClasseDINO.h"
#include "tests/support/FakeObjetComposanteDINO.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteQB.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

using test::CObjetTST;

class CObjetDINOAffecteTest : public ::testing::Test {
 protected:
  static constexpr int kBOITE = 0;
  static constexpr int kCOMPTEUR = 5;
  // A slot designating the object (not its owner).
  static void Designe(CSLevel& cl, CObjetDINO* pcl) {
    cl.SetTypeSimple(111, false);
    cl.SetPointeur(static_cast<CGeneriqueObjet*>(pcl));
  }
  static void Entier(CSLevel& cl, i32 n) {
    cl.SetTypeSimple(8, false);
    cl.Ecrit<i32>(n);
  }
  CXError* pclErreur() { return m_vm->pclGetErreur(); }
  unsigned int nErreur() { return pclErreur()->nGetUserErrorCode(); }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CComposanteTST m_clTST;
};

TEST_F(CObjetDINOAffecteTest, AnOrphanOfTheSameClassIsAdoptedAsTheSameWrapperThenCopied) {
  CObjetTST clA(m_clTST.pclClasse(kCOMPTEUR)), clB(m_clTST.pclClasse(kCOMPTEUR));
  clA.m_tabPropriete[L"Valeur"] = 1;
  clB.m_tabPropriete[L"Valeur"] = 2;
  CObjetDINO* pclA = clA.pclDINO();
  CObjetDINO* pclB = clB.pclDINO();
  pclB->vNotifieInstanceOrpheline();
  // The variable's memory holds A (its own reference).
  void* pMemoire = nullptr;
  auto* pby = reinterpret_cast<unsigned char*>(&pMemoire);
  ASSERT_TRUE(CObjetDINO::s_bCopieReferenceInstance(pby, pclA, m_vm.pcl()));
  EXPECT_EQ(pclA->nGetCompteur(), 2);
  CSLevel cl;
  Designe(cl, pclB);
  ASSERT_TRUE(CObjetDINO::s_bAffecte(pclA, pby, nullptr, &cl, m_vm.pcl(), pclErreur(), 0)) << nErreur();
  // B itself is held now, no longer an orphan, the component told once.
  EXPECT_EQ(pMemoire, static_cast<void*>(pclB));
  EXPECT_FALSE(pclB->bOrphelin());
  EXPECT_EQ(clB.m_clComposante.m_nAdoption, 1);
  EXPECT_EQ(pclB->nGetCompteur(), 2);
  EXPECT_EQ(pclA->nGetCompteur(), 1);
  EXPECT_TRUE(clA.m_tabJournal.empty());
  // Again, B no longer an orphan: A's contents take B's by the class's copy.
  ASSERT_TRUE(CObjetDINO::s_bAffecte(pclA, nullptr, nullptr, &cl, m_vm.pcl(), pclErreur(), 0)) << nErreur();
  EXPECT_EQ(clA.m_tabPropriete[L"Valeur"], 2);
  EXPECT_EQ(clA.m_tabJournal, (std::vector<std::wstring>{L"copie"}));
  // Itself: nothing called.
  Designe(cl, pclA);
  ASSERT_TRUE(pclA->vbAffecte(&cl, m_vm.pcl(), pclErreur(), 0));
  EXPECT_EQ(clA.m_tabJournal.size(), 1u);
  // No object: 2420.
  cl.SetTypeSimple(111, false);
  cl.SetPointeur(nullptr);
  pclErreur()->RAZ();
  EXPECT_FALSE(pclA->vbAffecte(&cl, m_vm.pcl(), pclErreur(), 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_STRUCTURE_ABSENTE));
  // The memory by reference to nothing: B's reference goes.
  ASSERT_TRUE(CObjetDINO::s_bCopieReferenceInstance(pby, nullptr, m_vm.pcl()));
  EXPECT_EQ(pMemoire, nullptr);
  EXPECT_EQ(pclB->nGetCompteur(), 1);
  pclA->vRelease();
  pclB->vRelease();
}

TEST_F(CObjetDINOAffecteTest, ANumberGoesToTheDefaultPropertyAndWithoutOneGives3304Only) {
  CObjetTST clCompteur(m_clTST.pclClasse(kCOMPTEUR)), clBoite(m_clTST.pclClasse(kBOITE));
  CObjetDINO* pclCompteur = clCompteur.pclDINO();
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CSLevel cl;
  Entier(cl, 41);
  ASSERT_TRUE(pclCompteur->vbAffecte(&cl, m_vm.pcl(), pclErreur(), 0)) << nErreur();
  EXPECT_EQ(clCompteur.m_tabPropriete[L"Valeur"], 41);
  // Increments hold the section across the read and the write.
  ASSERT_TRUE(pclCompteur->vbIncremente(m_vm.pcl(), pclErreur())) << nErreur();
  ASSERT_TRUE(pclCompteur->vbIncremente(m_vm.pcl(), pclErreur())) << nErreur();
  ASSERT_TRUE(pclCompteur->vbDecremente(m_vm.pcl(), pclErreur())) << nErreur();
  EXPECT_EQ(clCompteur.m_tabPropriete[L"Valeur"], 42);
  // No default property: the machine's 3304, and nothing added.
  pclErreur()->RAZ();
  EXPECT_FALSE(pclBoite->vbAffecte(&cl, m_vm.pcl(), pclErreur(), 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_PROPRIETE_DEFAUT_DINO));
  pclErreur()->RAZ();
  EXPECT_FALSE(pclBoite->vbIncremente(m_vm.pcl(), pclErreur()));
  EXPECT_EQ(nErreur(), 3304u);
  pclCompteur->vRelease();
  pclBoite->vRelease();
}

TEST_F(CObjetDINOAffecteTest, AnObjectOfAnotherClassIsMappedMemberByMember) {
  // "Boite" (Nom, Taille, Couleur) into "Copie" (Nom, Poids, Taille).
  CObjetTST clBoite(m_clTST.pclClasse(kBOITE)), clCopie(m_clTST.pclClasse(3));
  clBoite.m_tabPropriete = {{L"Nom", 1}, {L"Taille", 2}, {L"Couleur", 3}};
  clCopie.m_tabPropriete = {{L"Poids", 9}};
  CObjetDINO* pclBoite = clBoite.pclDINO();
  CObjetDINO* pclCopie = clCopie.pclDINO();
  CSLevel cl;
  Designe(cl, pclBoite);
  ASSERT_TRUE(pclCopie->vbAffecte(&cl, m_vm.pcl(), pclErreur(), 0)) << nErreur();
  EXPECT_EQ(clCopie.m_tabPropriete[L"Nom"], 1);
  EXPECT_EQ(clCopie.m_tabPropriete[L"Taille"], 2);
  EXPECT_EQ(clCopie.m_tabPropriete[L"Poids"], 9);
  EXPECT_EQ(clCopie.m_tabPropriete.count(L"Couleur"), 0u);
  // A failing getter fails the assignment with its own error.
  clBoite.m_sEchec = L"Taille";
  pclErreur()->RAZ();
  EXPECT_FALSE(pclCopie->vbAffecte(&cl, m_vm.pcl(), pclErreur(), 0));
  EXPECT_EQ(nErreur(), 1150u);
  pclBoite->vRelease();
  pclCopie->vRelease();
}

TEST_F(CObjetDINOAffecteTest, CopiesByValueIntoTypedMemory) {
  CObjetTST clA(m_clTST.pclClasse(kCOMPTEUR)), clB(m_clTST.pclClasse(kCOMPTEUR));
  clB.m_tabPropriete[L"Valeur"] = 7;
  CObjetDINO* pclA = clA.pclDINO();
  CObjetDINO* pclB = clB.pclDINO();
  void* pMemoire = pclA;  // the memory's reference is the one pclDINO gave
  auto* pby = reinterpret_cast<unsigned char*>(&pMemoire);
  ASSERT_TRUE(CObjetDINO::s_bCopieInstance(pby, pclB, m_vm.pcl(), pclErreur())) << nErreur();
  EXPECT_EQ(pMemoire, static_cast<void*>(pclA));
  EXPECT_EQ(clA.m_tabPropriete[L"Valeur"], 7);
  // An unusable source empties the memory.
  ASSERT_TRUE(CObjetDINO::s_bCopieInstance(pby, nullptr, m_vm.pcl(), pclErreur()));
  EXPECT_EQ(pMemoire, nullptr);
  // Nothing there to receive: false, no error.
  pclErreur()->RAZ();
  EXPECT_FALSE(CObjetDINO::s_bCopieInstance(pby, pclB, m_vm.pcl(), pclErreur()));
  EXPECT_EQ(nErreur(), 0u);
  pclB->vRelease();
}

TEST_F(CObjetDINOAffecteTest, NoObjectCopiedIntoAVariantIsType111HoldingNothing) {
  CAny clValeur;
  ASSERT_TRUE(CObjetDINO::s_bCloneVersVariant(nullptr, clValeur, 1, m_vm.pcl(), pclErreur()));
  EXPECT_EQ(clValeur.nGetTypeCode(), 111);
  EXPECT_EQ(*static_cast<void* const*>(clValeur.pGetValeur()), nullptr);
}

// An engine context that notes the file and the object it is asked to fill
// from that file's record, and refuses when told to (the engine's own fills
// only its own record objects).
class CMoteurMapping final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  bool bFichierVersObjet(const wchar_t* pszFichier, IObjetBase* pi, CXError* pclErreur) override {
    m_tabJournal.push_back(std::wstring(L"bFichierVersObjet ") + pszFichier);
    m_piObjetMapping = pi;
    if (!m_bRefus) return true;
    m_clErreur.SetUserError(&gstMyModuleInfo0, 70000);
    m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    if (pclErreur != nullptr) *pclErreur = m_clErreur;
    return false;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
  std::vector<std::wstring> m_tabJournal;
  IObjetBase* m_piObjetMapping = nullptr;
  bool m_bRefus = false;
};

TEST_F(CObjetDINOAffecteTest, ADataFileNameFillsTheEnginesRecordObject) {
  CMoteurMapping clQB;
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&clQB);
  m_vm->SetContexteQB(pclQB);
  // The engine's record class (component 7, class 7).
  auto* pclEnregistrement = new CClasseDINOExec(L"+:007:7:QB:Enregistrement");
  pclEnregistrement->AddRef();
  CGestComposante::STTypeDescription stType;
  test::CFakeObjetComposanteDINO::s_RemplitType(stType, pclEnregistrement);
  {
    test::CFakeObjetComposanteDINO clRecord(&stType);
    CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(&clRecord, 1);
    ASSERT_NE(pclObjet, nullptr);
    // A Unicode string names the data file whose current record fills it.
    CSLevel cl;
    CAny clNom;
    clNom.__nSetString(L"CLIENT", -1, nullptr);
    ASSERT_TRUE(cl.bConvertTypeANY(&clNom, pclErreur()));
    ASSERT_TRUE(CObjetDINO::s_bAffecte(pclObjet, nullptr, nullptr, &cl, m_vm.pcl(), pclErreur(), 0)) << nErreur();
    ASSERT_FALSE(clQB.m_tabJournal.empty());
    EXPECT_EQ(clQB.m_tabJournal.back(), L"bFichierVersObjet CLIENT");
    EXPECT_EQ(clQB.m_piObjetMapping, static_cast<IObjetBase*>(&clRecord));
    // The engine's refusal is the answer.
    clQB.m_bRefus = true;
    EXPECT_FALSE(CObjetDINO::s_bAffecte(pclObjet, nullptr, nullptr, &cl, m_vm.pcl(), pclErreur(), 0));
    cl.PurgeEtVide(m_vm.pcl());
    pclObjet->vRelease();
    clRecord.Termine();
  }
  m_vm->SetContexteQB(nullptr);
  pclQB->LibereReference_PourMacro(nullptr);
  pclEnregistrement->Release();
}

// A bag ("Sac", component 14), whose modifiable one-index accessor (Liste)
// holds two "Boite" objects, and its wrapper (released with the bag).
struct STSacAffecte {
  explicit STSacAffecte(test::CComposanteTST& clTST) {
    if (!clTST.m_clRegistre.bChargeComposante(14, &test::InfoComposanteSAC, true)) return;
    CClasseDINOExec* pclSac = clTST.m_clRegistre.pclGetInfoComposante(14)->pclGetClasse(0);
    test::CFakeObjetComposanteDINO::s_RemplitType(stTypeBoite, clTST.pclClasse(0));
    test::CFakeObjetComposanteDINO::s_RemplitType(stTypeSac, pclSac);
    stSac.clListe.m_piTypeElement = &stTypeBoite;
    stSac.clListe.m_tab = {stSac.clListe.pclNouveau(), stSac.clListe.pclNouveau()};
    pclObjet = CObjetDINO::s_pclGetKLObjetDINO(&clSac, 1);
  }
  ~STSacAffecte() {
    if (pclObjet != nullptr) pclObjet->vRelease();
    clSac.Termine();
  }
  STSacAffecte(const STSacAffecte&) = delete;
  STSacAffecte& operator=(const STSacAffecte&) = delete;
  CGestComposante::STTypeDescription stTypeBoite;
  CGestComposante::STTypeDescription stTypeSac;
  test::STSac stSac;
  test::CFakeObjetComposanteDINO clSac{&stTypeSac, &stSac};
  CObjetDINO* pclObjet = nullptr;
};

TEST_F(CObjetDINOAffecteTest, AnArrayGoesIntoTheObjectsOwnCollectionElementByElement) {
  STSacAffecte stBag(m_clTST);
  ASSERT_NE(stBag.pclObjet, nullptr);
  test::STSac& stSac = stBag.stSac;
  CObjetDINO* pclObjet = stBag.pclObjet;
  CSLevel cl;
  // An empty array empties the collection (no member mapping, no 3303).
  CObjetTableau* pclVide = CObjetAny::s_pclCreeTableau(0, m_vm.pcl(), pclErreur());
  ASSERT_NE(pclVide, nullptr);
  cl.SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, false);
  cl.SetPointeur(pclVide);
  ASSERT_TRUE(CObjetDINO::s_bAffecte(pclObjet, nullptr, nullptr, &cl, m_vm.pcl(), pclErreur(), 0)) << nErreur();
  EXPECT_TRUE(stSac.clListe.m_tab.empty());
  EXPECT_EQ(stSac.clListe.m_nRef, 1);
  // Elements the collection's objects cannot take: a new element is made
  // for the first, which refuses the value with its own error.
  CObjetTableau* pclDeux = CObjetAny::s_pclCreeTableau(2, m_vm.pcl(), pclErreur());
  ASSERT_NE(pclDeux, nullptr);
  cl.SetPointeur(pclDeux);
  pclErreur()->RAZ();
  EXPECT_FALSE(CObjetDINO::s_bAffecte(pclObjet, nullptr, nullptr, &cl, m_vm.pcl(), pclErreur(), 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_PROPRIETE_DEFAUT_DINO));
  EXPECT_EQ(stSac.clListe.m_tab.size(), 1u);
  EXPECT_EQ(stSac.clListe.m_nRef, 1);
  // A class without a modifiable one-index collection takes no array: 3303.
  CObjetTST clBoite(m_clTST.pclClasse(kBOITE));
  CObjetDINO* pclBoite = clBoite.pclDINO();
  cl.SetPointeur(pclVide);
  pclErreur()->RAZ();
  EXPECT_FALSE(CObjetDINO::s_bAffecte(pclBoite, nullptr, nullptr, &cl, m_vm.pcl(), pclErreur(), 0));
  EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_CLASSE_DINO));
  pclBoite->vRelease();
  cl.SetPointeur(nullptr);
  pclVide->vRelease();
  pclDeux->vRelease();
}

// Only an array is a collection source of the generic reading: a list or
// an associative array is of no kind the reading maps, so the assignment
// is refused with 3303 and the object's collection is left as it was.
TEST_F(CObjetDINOAffecteTest, AListOrAnAssociativeArrayIsRefusedWith3303AndTheCollectionKept) {
  STSacAffecte stBag(m_clTST);
  ASSERT_NE(stBag.pclObjet, nullptr);
  test::STSac& stSac = stBag.stSac;
  CObjetDINO* pclObjet = stBag.pclObjet;

  CKLListeCommun dListe;
  dListe.SetTypeElement(CTypeCommun(static_cast<u16>(8)));
  auto* pclListe = new CKLListe(dListe);
  CSLevel clUn;
  Entier(clUn, 1);
  ASSERT_TRUE(pclListe->__vbAjouteElement(&clUn, m_vm.pcl(), pclErreur()));
  CAssociatifCommun dAssociatif;
  dAssociatif.SetTypeElement(CTypeCommun(static_cast<u16>(8)));
  dAssociatif.SetTypeCle(8);
  CObjetAssociatif* pclAssociatif = CObjetAssociatif::s_pclAlloueTableauAssociatif(&dAssociatif, pclErreur());
  ASSERT_NE(pclAssociatif, nullptr);
  struct {
    u16 wType;
    void* p;
  } const tabCas[] = {{113, static_cast<CObjetConteneur*>(pclListe)}, {62, pclAssociatif}};
  for (const auto& cas : tabCas) {
    CSLevel cl;
    cl.SetTypeSimple(cas.wType, false);
    cl.SetPointeur(cas.p);
    pclErreur()->RAZ();
    EXPECT_FALSE(CObjetDINO::s_bAffecte(pclObjet, nullptr, nullptr, &cl, m_vm.pcl(), pclErreur(), 0)) << cas.wType;
    EXPECT_EQ(nErreur(), static_cast<unsigned>(ERR_VM_CLASSE_DINO)) << cas.wType;
    EXPECT_NE(std::wstring(pclErreur()->pszGetUserMessage()).find(L"Sac"), std::wstring::npos);
    EXPECT_EQ(stSac.clListe.m_tab.size(), 2u) << cas.wType;
    cl.SetPointeur(nullptr);
  }
  EXPECT_EQ(stSac.clListe.m_nRef, 1);
  pclAssociatif->LibereReference(m_vm.pcl());
  pclListe->vLibereReference(m_vm.pcl());
}

}  // namespace
}  // namespace vj

// The class side of object mappings: a class filled against a data file
// and against another class (own members before the bases', mapped names
// checked), both descriptions of a pair kept and reused, and the member
// copies over the instances' memory.
#include "vm/classes/CElementConstructionMappingObjetClasse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/RubriqueNeutre.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/ValeursAny.h"
#include "include/IQBItemData.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/arrays/tests/TableauxTest.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/classes/CMembreMappingObjetClasse.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CAttributCommun.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {
namespace {

// The tests' classes, read by the machine's class loader from an assembled
// library text. Integer members follow each other from 0 (after the bases'
// parts); instance sizes are rounded up to 8.
constexpr const char* kCLASSES_MAPPING_ELEMENT = R"(
.bloc version=8
.classe Client code=0x500
.membre Nom I4
.membre Teinte I4
.membre Taille I4
.membre Poids I4
.classe Base code=0x510
.membre Nom I4
.classe Derivee code=0x520
.base Base
.membre Valeur I4
.classe Double code=0x530
.membre A I4
.membre B I4
.classe Gauche code=0x540
.membre Nom I4
.classe Droite code=0x550
.membre Nom I4
.classe Deux code=0x560
.base Gauche
.base Droite
.classe A code=0x570
.membre Nom I4
.membre Age I4
.membre Seul I4
.classe B code=0x580
.membre Age I4
.membre Nom I4
.classe C code=0x590
.membre Cle I4
.membre Autre I4
.classe D code=0x5A0
.membre X I4
)";

// Gives member i of the class the mapped name (attribute kind 14).
void Mappe(CKLClass* pcl, int i, const wchar_t* pszNom) {
  pcl->pclGetMembreIndice(i)->clAttributs.AjouteAttributChaine(
      static_cast<IAttributExtension::ETypeAttribut>(CKLClass::kATTRIBUT_MAPPING), pszNom);
}

i32 nLit(const unsigned char* pby, int nOffset) {
  i32 n;
  std::memcpy(&n, pby + nOffset, sizeof n);
  return n;
}
void Ecrit(unsigned char* pby, int nOffset, i32 n) { std::memcpy(pby + nOffset, &n, sizeof n); }

// CLIENT in the real engine's files: Nom an integer, Couleur a composite
// key over the integer Code, Notes and Trois integer arrays of 5 and 3.
constexpr const char* kMAPPING_ANALYSE =
    "analyse M generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT Nom id=11 type=5 taille=4 cle=0\n"
    "rubrique CLIENT Code id=12 type=5 taille=4 cle=0\n"
    "rubrique CLIENT Couleur id=13 type=2 taille=4 cle=2 composantes=256\n"
    "rubrique CLIENT Notes id=14 type=5 taille=4 cle=0 elements=5\n"
    "rubrique CLIENT Trois id=15 type=5 taille=4 cle=0 elements=3\n";

// The file side over the real engine loaded through the shop: the current
// record of CLIENT (a new one) is what the items read and write.
class MappingClasseElement : public ::testing::Test {
 protected:
  ~MappingClasseElement() override {
    // The machine's cached mappings hold the engine's items until it goes.
    m_vm->RAZ();
    m_vm.Libere();
    m_pclMoteur.reset();
  }
  void SetUp() override {
    ASSERT_NE(m_pclMoteur->pclContexte(), nullptr);
    ASSERT_NO_FATAL_FAILURE(m_pclMoteur->OuvreAnalyse(kMAPPING_ANALYSE));
    ASSERT_TRUE(m_pclMoteur->pi()->bHCreationSiInexistant(L"CLIENT", nullptr)) << m_pclMoteur->nErreur();
    ASSERT_TRUE(m_pclMoteur->pi()->bHRAZ(L"CLIENT", nullptr)) << m_pclMoteur->nErreur();
    m_pclQB = m_pclMoteur->pclContexte();
    ASSERT_TRUE(m_clClasses.bCharge(kCLASSES_MAPPING_ELEMENT, nullptr)) << m_clClasses.sErreur();
  }
  CKLClass* pclClasse(const wchar_t* pszNom) { return m_clClasses.pclClasse(pszNom); }
  CElementConstructionMappingObjetFichier Fichier() {
    return CElementConstructionMappingObjetFichier(m_pclQB, L"CLIENT", nullptr, m_vm.pcl(), &m_clErreur);
  }
  CManagerMappingObjet& Manager() { return m_vm.pcl()->clGetManagerMappingObjet(); }
  // Element n of the item in the current record (-1: a simple item's
  // value), as an integer; -99 when it cannot be read.
  i32 nValeur(const wchar_t* pszRubrique, int n = -1) {
    IQBItemData* pi = nullptr;
    if (m_pclMoteur->pi()->eExternalGetItemData(L"CLIENT", pszRubrique, &pi) != 0) return -99;
    CAny cl;
    const bool b = pi->bGetValue(&cl, n, nullptr) && cl.__nCastTo(8, nullptr, 0) == 0;
    pi->nExternalRelease();
    return b ? test::Lit<i32>(cl) : -99;
  }
  void Valeur(const wchar_t* pszRubrique, int n, i32 nValeur) {
    IQBItemData* pi = nullptr;
    ASSERT_EQ(m_pclMoteur->pi()->eExternalGetItemData(L"CLIENT", pszRubrique, &pi), 0) << pszRubrique;
    const CAny cl = test::AnyEntier(8, static_cast<u64>(static_cast<u32>(nValeur)));
    EXPECT_TRUE(pi->bSetValue(&cl, n, nullptr)) << pszRubrique << " " << n;
    pi->nExternalRelease();
  }

  test::CFakeStrMemAlloc m_clAllocateur;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  test::CEnvironnementVM m_env;
  test::CVMTenue m_vm{m_env.pclCreeProjet()};
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};  // values visit as what they hold
  std::unique_ptr<test::CMoteurReelVM> m_pclMoteur =
      std::make_unique<test::CMoteurReelVM>(&m_env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  CExecContexteQB* m_pclQB = nullptr;
  test::CClassesAssemblees m_clClasses{m_env.m_clContexte};
  CXError m_clErreur{&gstMyModuleInfo0};
};

TEST_F(MappingClasseElement, AClassAndAFileMapBothWaysThroughOnePairBuiltOnce) {
  CKLClass* pcl = pclClasse(L"Client");
  ASSERT_NE(pcl, nullptr);
  Mappe(pcl, 1, L"Couleur");  // a composite key, computed by the engine: read, never written
  ASSERT_NO_FATAL_FAILURE(Valeur(L"Code", -1, 3));
  unsigned char aby[16] = {};
  Ecrit(aby, 0, 7);
  Ecrit(aby, 4, 5);
  Ecrit(aby, 8, 9);
  Ecrit(aby, 12, 3);
  CElementConstructionMappingObjetClasse clClasse(pcl);
  auto clFichier = Fichier();
  // Instance into the record.
  COperationMappingObjet clOperation(m_pclQB, m_vm.pcl(), &m_clErreur);
  clOperation.m_pbySource = aby;
  ASSERT_EQ(Manager().eConstruitOperation(clOperation, clClasse, clFichier),
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE)
      << m_clErreur.pszGetUserMessage();
  ASSERT_TRUE(clOperation.bExecute()) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nValeur(L"Nom"), 7);
  // Couleur is a composite key: its components keep their values; Taille
  // and Poids are no items of the file.
  EXPECT_EQ(nValeur(L"Code"), 3);
  EXPECT_EQ(nValeur(L"Couleur"), 3);
  ASSERT_NE(clOperation.m_pclDescription, nullptr);
  EXPECT_EQ(clOperation.m_pclDescription->tabGetLiaison().size(), 2u);
  EXPECT_EQ(Manager().nGetNb(), 2u);  // instance -> file and file -> instance

  // The record into the instance: the reverse description is ready; the
  // composite key is read.
  ASSERT_NO_FATAL_FAILURE(Valeur(L"Nom", -1, 11));
  ASSERT_NO_FATAL_FAILURE(Valeur(L"Code", -1, 4));
  COperationMappingObjet clRetour(m_pclQB, m_vm.pcl(), &m_clErreur);
  clRetour.m_pbyDestination = aby;
  ASSERT_EQ(Manager().eConstruitOperation(clRetour, clFichier, clClasse),
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE);
  ASSERT_TRUE(clRetour.bExecute()) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nLit(aby, 0), 11);
  EXPECT_EQ(nLit(aby, 4), 4);
  EXPECT_EQ(nLit(aby, 8), 9);
  EXPECT_EQ(nLit(aby, 12), 3);
  EXPECT_EQ(Manager().nGetNb(), 2u);
  // Twice the same way: the same description again.
  COperationMappingObjet clEncore(m_pclQB, m_vm.pcl(), &m_clErreur);
  clEncore.m_pbyDestination = aby;
  ASSERT_EQ(Manager().eConstruitOperation(clEncore, clFichier, clClasse),
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE);
  EXPECT_EQ(clEncore.m_pclDescription, clRetour.m_pclDescription);
  EXPECT_EQ(Manager().nGetNb(), 2u);
  // The file named in another case is the same side.
  CElementConstructionMappingObjetFichier clCasse(m_pclQB, L"client", nullptr, m_vm.pcl(), &m_clErreur);
  COperationMappingObjet clAutre(m_pclQB, m_vm.pcl(), &m_clErreur);
  clAutre.m_pbyDestination = aby;
  ASSERT_EQ(Manager().eConstruitOperation(clAutre, clCasse, clClasse), CElementConstructionMappingObjet::kDESCRIPTION_FAITE);
  EXPECT_EQ(clAutre.m_pclDescription, clRetour.m_pclDescription);
  EXPECT_EQ(Manager().nGetNb(), 2u);
}

// An item of the language type given, simple, holding nothing: the real
// engine's items all have types that cross to a file.
class CRubriqueDeType final : public test::CRubriqueNeutre {
 public:
  explicit CRubriqueDeType(int nKLType) : CRubriqueNeutre(L"Taille", nKLType) {}
  bool vbCompareKey(CAny*, CAny*, int* pn, CXError*) override {
    *pn = 0;
    return true;
  }
};

// An engine context whose one item is CLIENT.Taille, of that type.
class CMoteurUneRubrique final : public test::CQBContextNeutre {
 public:
  explicit CMoteurUneRubrique(int nKLType) : m_clRubrique(nKLType) {}
  CXError* pclGetError() override { return &m_clErreur; }
  int eExternalGetItemData(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppi) override {
    if (std::wstring(pszFichier) != L"CLIENT" || std::wstring(pszRubrique) != L"Taille") return 1;
    m_clRubrique.ExternalAddRef();
    *ppi = &m_clRubrique;
    return 0;
  }
  bool bItemDataExist(const wchar_t* pszFichier, const wchar_t* pszRubrique) override {
    return std::wstring(pszFichier) == L"CLIENT" && std::wstring(pszRubrique) == L"Taille";
  }
  CRubriqueDeType m_clRubrique;
  CXError m_clErreur{&gstMyModuleInfo0};
};

// An item whose language type never crosses to a file (outside the
// transfer table) is no member of the file's side; one that crosses is.
TEST(MappingClasseElementType, AnItemOfATypeThatNeverCrossesIsNoMember) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  const struct {
    int nKLType;
    int eAttendu;
  } tabCas[] = {{200, CElementConstructionMappingObjet::kMEMBRE_ABSENT},
                {8, CElementConstructionMappingObjet::kMEMBRE_TROUVE}};
  for (const auto& c : tabCas) {
    CMoteurUneRubrique clMoteur(c.nKLType);
    {
      test::CVMTenue vm{env.pclCreeProjet()};
      CXError clErreur{&gstMyModuleInfo0};
      CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&clMoteur);
      {
        CElementConstructionMappingObjetFichier clFichier(pclQB, L"CLIENT", nullptr, vm.pcl(), &clErreur);
        CMembreMappingObjet* pclMembre = nullptr;
        EXPECT_EQ(clFichier.veGetMembreMapping(L"Taille", pclMembre, nullptr), c.eAttendu) << c.nKLType;
        EXPECT_EQ(pclMembre != nullptr, c.eAttendu == CElementConstructionMappingObjet::kMEMBRE_TROUVE);
        if (pclMembre != nullptr) pclMembre->Release();
      }
      pclQB->LibereReference_PourMacro(nullptr);
      vm->RAZ();
    }
    EXPECT_EQ(clMoteur.m_clRubrique.m_nReferences, 1) << c.nKLType;
  }
}

TEST_F(MappingClasseElement, AnArrayItemTakesAnotherElementByElementAsFarAsBothGo) {
  for (int i = 1; i <= 5; ++i) ASSERT_NO_FATAL_FAILURE(Valeur(L"Notes", i, 10 * i));
  for (int i = 1; i <= 3; ++i) ASSERT_NO_FATAL_FAILURE(Valeur(L"Trois", i, i));
  auto clFichier = Fichier();
  CMembreMappingObjet* pclCinq = nullptr;
  CMembreMappingObjet* pclTrois = nullptr;
  CMembreMappingObjet* pclNom = nullptr;
  ASSERT_EQ(clFichier.veGetMembreMapping(L"Notes", pclCinq, nullptr), CElementConstructionMappingObjet::kMEMBRE_TROUVE);
  ASSERT_EQ(clFichier.veGetMembreMapping(L"Trois", pclTrois, nullptr), CElementConstructionMappingObjet::kMEMBRE_TROUVE);
  ASSERT_EQ(clFichier.veGetMembreMapping(L"Nom", pclNom, nullptr), CElementConstructionMappingObjet::kMEMBRE_TROUVE);
  auto* pclVue = dynamic_cast<CMembreMappingObjetRubrique_Tableau*>(pclCinq);
  ASSERT_NE(pclVue, nullptr);
  EXPECT_EQ(pclVue->vnGetNbElement_USC(), 5);
  COperationMappingObjet clOperation(m_pclQB, m_vm.pcl(), &m_clErreur);
  ASSERT_TRUE(pclCinq->vbReinitialise(clOperation));
  ASSERT_TRUE(pclTrois->vbReinitialise(clOperation));
  ASSERT_TRUE(pclNom->vbReinitialise(clOperation));
  // Three elements into five: elements 3 and 4 stay.
  EXPECT_EQ(pclCinq->veAffecteDestination(clOperation, *pclTrois), CMembreMappingObjet::kFAIT)
      << m_clErreur.pszGetUserMessage();
  const i32 tabAttendu[] = {1, 2, 3, 40, 50};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(nValeur(L"Notes", i), tabAttendu[i - 1]) << i;
  // A source that gives no collection leaves the item alone.
  EXPECT_EQ(pclCinq->veAffecteDestination(clOperation, *pclNom), CMembreMappingObjet::kABSENT);
  EXPECT_EQ(pclCinq->veEmpileSource(clOperation, nullptr), 0);
  pclCinq->Release();
  pclTrois->Release();
  pclNom->Release();
}

TEST_F(MappingClasseElement, ADerivedMemberWinsOverItsBaseUnderOneName) {
  CKLClass* pclBase = pclClasse(L"Base");
  ASSERT_NE(pclBase, nullptr);
  // The base part first (8 bytes), then the class's own member: 8 in the
  // instance.
  CKLClass* pclDerivee = pclClasse(L"Derivee");
  ASSERT_NE(pclDerivee, nullptr);
  Mappe(pclDerivee, 0, L"Nom");
  CElementConstructionMappingObjetClasse clClasse(pclDerivee);
  auto clFichier = Fichier();
  CDescriptionMappingObjet clDepuis(nullptr, nullptr);
  CDescriptionMappingObjet clVers(nullptr, nullptr);
  COperationMappingObjet clOperation(m_pclQB, m_vm.pcl(), &m_clErreur);
  ASSERT_TRUE(clClasse.bRemplitMappingObjet(clOperation, CKLClass::kATTRIBUT_MAPPING, clFichier, &clDepuis, &clVers))
      << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  // One link each way, the derived class's member (offset 8).
  ASSERT_EQ(clDepuis.tabGetLiaison().size(), 1u);
  ASSERT_EQ(clVers.tabGetLiaison().size(), 1u);
  auto* pclMembre = dynamic_cast<CMembreMappingObjetClasse*>(clDepuis.tabGetLiaison()[0]->pclGetSource());
  ASSERT_NE(pclMembre, nullptr);
  EXPECT_EQ(pclMembre->nGetOffset(), 8u);
  EXPECT_EQ(pclMembre->sGetNomMapping(), L"Nom");
  EXPECT_EQ(clVers.tabGetLiaison()[0]->pclGetDestination(), pclMembre);
}

TEST_F(MappingClasseElement, ANameMappedTwiceByOneClassOrByUnrelatedClassesRefusesTheFilling) {
  auto clFichier = Fichier();
  // One class, two members under one name: 2456.
  CKLClass* pclDouble = pclClasse(L"Double");
  ASSERT_NE(pclDouble, nullptr);
  Mappe(pclDouble, 0, L"Nom");
  Mappe(pclDouble, 1, L"NOM");
  // Two unrelated bases, each with a member of that name: 2457.
  ASSERT_NE(pclClasse(L"Gauche"), nullptr);
  ASSERT_NE(pclClasse(L"Droite"), nullptr);
  CKLClass* pclDeux = pclClasse(L"Deux");
  ASSERT_NE(pclDeux, nullptr);
  const std::pair<CKLClass*, unsigned int> tabCas[] = {{pclDouble, ERR_VM_MAPPING_NOM_DOUBLE},
                                                       {pclDeux, ERR_VM_MAPPING_NOM_CLASSES}};
  for (const auto& [pcl, nErreur] : tabCas) {
    m_clErreur.RAZ();
    CElementConstructionMappingObjetClasse clClasse(pcl);
    COperationMappingObjet clOperation(m_pclQB, m_vm.pcl(), &m_clErreur);
    clOperation.m_pbySource = nullptr;
    EXPECT_EQ(Manager().eConstruitOperation(clOperation, clClasse, clFichier),
              CElementConstructionMappingObjet::kDESCRIPTION_ECHEC);
    EXPECT_EQ(m_clErreur.nGetUserErrorCode(), nErreur) << pcl->clGetNom().pszGet();
  }
  EXPECT_EQ(Manager().nGetNb(), 0u);
}

TEST_F(MappingClasseElement, ClassToClassTheMappingClassDrivesAndTwoOfThemAre2454) {
  CKLClass* pclA = pclClasse(L"A");
  CKLClass* pclB = pclClasse(L"B");
  CKLClass* pclC = pclClasse(L"C");
  ASSERT_TRUE(pclA != nullptr && pclB != nullptr && pclC != nullptr);
  unsigned char abyA[16] = {};
  unsigned char abyB[8] = {};
  Ecrit(abyA, 0, 1);
  Ecrit(abyA, 4, 2);
  Ecrit(abyA, 8, 3);
  // A into B by member names.
  CElementConstructionMappingObjetClasse clA(pclA);
  CElementConstructionMappingObjetClasse clB(pclB);
  COperationMappingObjet clOperation(nullptr, m_vm.pcl(), &m_clErreur);
  clOperation.m_pbySource = abyA;
  clOperation.m_pbyDestination = abyB;
  ASSERT_EQ(Manager().eConstruitOperation(clOperation, clA, clB), CElementConstructionMappingObjet::kDESCRIPTION_FAITE)
      << m_clErreur.pszGetUserMessage();
  ASSERT_TRUE(clOperation.bExecute()) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nLit(abyB, 0), 2);
  EXPECT_EQ(nLit(abyB, 4), 1);
  // A structure's value assigned member by member to another class's
  // memory (the assignment between objects of different classes).
  unsigned char abyB2[8] = {};
  CSLevel clStructure;
  clStructure.EmpileObjetStructure(abyA, pclA);
  ASSERT_TRUE(COperationMappingObjet::s_bAffecteMembreAMembre(abyB2, pclB, &clStructure, m_vm.pcl(), &m_clErreur))
      << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nLit(abyB2, 0), 2);
  EXPECT_EQ(nLit(abyB2, 4), 1);
  clStructure.SetTypeSimple(0, false);  // the memory is the test's; the type lets go of the class
  // A simple value maps nothing: 1047.
  CSLevel clEntier;
  clEntier.SetTypeSimple(8, false);
  EXPECT_FALSE(COperationMappingObjet::s_bAffecteMembreAMembre(abyB2, pclB, &clEntier, m_vm.pcl(), &m_clErreur));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_AFFECTATION_IMPOSSIBLE));
  m_clErreur.RAZ();
  // C maps its members onto A's names: C drives whichever side it is.
  Mappe(pclC, 0, L"Nom");
  unsigned char abyC[8] = {};
  Ecrit(abyC, 4, 77);
  CElementConstructionMappingObjetClasse clC(pclC);
  COperationMappingObjet clVersC(nullptr, m_vm.pcl(), &m_clErreur);
  clVersC.m_pbySource = abyA;
  clVersC.m_pbyDestination = abyC;
  ASSERT_EQ(Manager().eConstruitOperation(clVersC, clA, clC), CElementConstructionMappingObjet::kDESCRIPTION_FAITE)
      << m_clErreur.pszGetUserMessage();
  ASSERT_TRUE(clVersC.bExecute()) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nLit(abyC, 0), 1);
  EXPECT_EQ(nLit(abyC, 4), 77);  // no counterpart of its own name in A
  // Both declaring mapping names: 2454.
  CKLClass* pclD = pclClasse(L"D");
  ASSERT_NE(pclD, nullptr);
  Mappe(pclD, 0, L"Nom");
  CElementConstructionMappingObjetClasse clD(pclD);
  const std::size_t n = Manager().nGetNb();
  COperationMappingObjet clRefus(nullptr, m_vm.pcl(), &m_clErreur);
  EXPECT_EQ(Manager().eConstruitOperation(clRefus, clD, clC), CElementConstructionMappingObjet::kDESCRIPTION_ECHEC);
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_MAPPING_DEUX_CLASSES));
  EXPECT_EQ(Manager().nGetNb(), n);
}

// A class member that is a fixed array of 3 and an array item of 5: into
// the item, elements 0 to 2 are copied and the item's elements 3 and 4
// stay; into the class array, its 3 elements take the item's first 3. A
// dynamic array member is remade with the item's 5 elements and gives them
// back.
TEST_F(MappingClasseElement, AClassArrayOfThreeAndAnArrayItemOfFiveCopyAsFarAsBothGo) {
  for (int i = 1; i <= 5; ++i) ASSERT_NO_FATAL_FAILURE(Valeur(L"Notes", i, 10 * i));
  auto clFichier = Fichier();
  CMembreMappingObjet* pclRubrique = nullptr;
  ASSERT_EQ(clFichier.veGetMembreMapping(L"Notes", pclRubrique, nullptr), CElementConstructionMappingObjet::kMEMBRE_TROUVE);
  // The fixed array of three integers at offset 4 of the members.
  auto* pclDescription = new CObjetTableau(CObjetTableau::ARRAY_FIXE);
  pclDescription->AddRef();
  pclDescription->vSetType(8);
  const int anDim[1] = {3};
  pclDescription->SetDim(1, anDim);
  CTypeCommun clType(CMembreMappingObjetClasse::kTYPE_TABLEAU_FIXE);
  clType.SetTypeStructure(pclDescription);
  pclDescription->LibereReference(nullptr);  // the type's own reference stays
  CMembreMappingObjetClasse* pclFixe = CMembreMappingObjetClasse::s_pclCree(4, -1, clType, L"");
  ASSERT_NE(dynamic_cast<CMembreMappingObjetClasse_TableauFixe*>(pclFixe), nullptr);
  unsigned char aby[16] = {};
  Ecrit(aby, 0, 99);
  Ecrit(aby, 4, 1);
  Ecrit(aby, 8, 2);
  Ecrit(aby, 12, 3);
  COperationMappingObjet clOperation(m_pclQB, m_vm.pcl(), &m_clErreur);
  clOperation.m_pbySource = aby;
  clOperation.m_pbyDestination = aby;
  ASSERT_TRUE(pclRubrique->vbReinitialise(clOperation));
  ASSERT_TRUE(pclFixe->vbReinitialise(clOperation));
  // The class array into the item.
  EXPECT_EQ(pclRubrique->veAffecteDestination(clOperation, *pclFixe), CMembreMappingObjet::kFAIT)
      << m_clErreur.pszGetUserMessage();
  const i32 tabItem[] = {1, 2, 3, 40, 50};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(nValeur(L"Notes", i), tabItem[i - 1]) << i;
  // The item into the class array: three elements, the member before it
  // untouched.
  for (int i = 1; i <= 5; ++i) ASSERT_NO_FATAL_FAILURE(Valeur(L"Notes", i, 100 + i));
  EXPECT_EQ(pclFixe->veAffecteDestination(clOperation, *pclRubrique), CMembreMappingObjet::kFAIT)
      << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nLit(aby, 0), 99);
  EXPECT_EQ(nLit(aby, 4), 101);
  EXPECT_EQ(nLit(aby, 8), 102);
  EXPECT_EQ(nLit(aby, 12), 103);

  // A dynamic array member (its reference at offset 0): emptied and given
  // the item's five elements, then handing them back.
  test::CTableauTest t({1});
  ASSERT_TRUE(t.ok);
  CTypeCommun clTypeDynamique(CMembreMappingObjetClasse::kTYPE_TABLEAU);
  CMembreMappingObjetClasse* pclDynamique = CMembreMappingObjetClasse::s_pclCree(0, -1, clTypeDynamique, L"");
  unsigned char abyDynamique[8];
  CObjetTableau* pclTableau = t.p;
  std::memcpy(abyDynamique, &pclTableau, sizeof pclTableau);
  COperationMappingObjet clDynamique(m_pclQB, m_vm.pcl(), &m_clErreur);
  clDynamique.m_pbySource = abyDynamique;
  clDynamique.m_pbyDestination = abyDynamique;
  ASSERT_TRUE(pclRubrique->vbReinitialise(clDynamique));
  EXPECT_EQ(pclDynamique->veAffecteDestination(clDynamique, *pclRubrique), CMembreMappingObjet::kFAIT)
      << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(t.Entiers(), (std::vector<i32>{101, 102, 103, 104, 105}));
  t.Remplit({5, 4, 3, 2, 1});
  EXPECT_EQ(pclRubrique->veAffecteDestination(clDynamique, *pclDynamique), CMembreMappingObjet::kFAIT)
      << m_clErreur.pszGetUserMessage();
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(nValeur(L"Notes", i), 6 - i) << i;
  // No array held: nothing to do either way.
  std::memset(abyDynamique, 0, sizeof abyDynamique);
  EXPECT_EQ(pclRubrique->veAffecteDestination(clDynamique, *pclDynamique), CMembreMappingObjet::kABSENT);
  EXPECT_EQ(pclDynamique->veAffecteDestination(clDynamique, *pclRubrique), CMembreMappingObjet::kABSENT);
  pclDynamique->Release();
  pclFixe->Release();
  pclRubrique->Release();
}


// An instance variable given a value of another class takes that value's
// members of the same names (the instance built from the value through the
// mapping of objects); a value that maps nothing is no instance (2407), and
// the instance keeps its members.
TEST_F(MappingClasseElement, AnInstanceVariableTakesAnotherClasssValueMemberByMember) {
  CKLClass* pclA = pclClasse(L"A");
  CKLClass* pclB = pclClasse(L"B");
  ASSERT_TRUE(pclA != nullptr && pclB != nullptr);
  CInstanceClasse* pclInstance = pclB->pclInitInstance(1, L"b", m_vm.pcl(), &m_clErreur);
  ASSERT_NE(pclInstance, nullptr) << m_clErreur.pszGetUserMessage();
  void* tabMots[3] = {pclInstance, pclB->pclGetManipulateur(), nullptr};
  CTypeCommun clType(37);
  clType.SetTypeStructure(pclB);
  CVariable* pclVariable = CVariable::s_pclCreeVarTemp(clType, tabMots, nullptr, nullptr, 0);
  unsigned char abyA[16] = {};
  Ecrit(abyA, 0, 1);
  Ecrit(abyA, 4, 2);
  Ecrit(abyA, 8, 3);
  CSLevel clStructure;
  clStructure.EmpileObjetStructure(abyA, pclA);
  ASSERT_TRUE(pclVariable->vbAffecte(&clStructure, m_vm.pcl(), &m_clErreur, 0)) << m_clErreur.pszGetUserMessage();
  EXPECT_EQ(nLit(pclInstance->pbyGetMembres(), 0), 2);
  EXPECT_EQ(nLit(pclInstance->pbyGetMembres(), 4), 1);
  clStructure.SetTypeSimple(0, false);
  CSLevel clEntier;
  clEntier.SetTypeSimple(8, false);
  clEntier.Ecrit<i32>(5);
  EXPECT_FALSE(pclVariable->vbAffecte(&clEntier, m_vm.pcl(), &m_clErreur, 0));
  EXPECT_EQ(m_clErreur.nGetUserErrorCode(), static_cast<unsigned>(ERR_VM_PAS_UNE_INSTANCE));
  EXPECT_EQ(nLit(pclInstance->pbyGetMembres(), 0), 2);
  m_clErreur.RAZ();
  pclVariable->vRelease();
  CKLClass::s_bLibereInstance(pclInstance, 0, m_vm.pcl());
}

}  // namespace
}  // namespace vj

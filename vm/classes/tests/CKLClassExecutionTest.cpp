// The run-time class: the block of an instance, member memory, static
// members, class initialisation, dispatch through the manipulator tree, the
// lookups of a holder, copies and text conversion of members.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "include/CNomStandard.h"
#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/types/CMemoireKL.h"
#include "vm/classes/CElementClasse.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {
namespace {

const CTypeCommun kENTIER(static_cast<u16>(8));
const CTypeCommun kOCTET(static_cast<u16>(1));
const CTypeCommun kCHAINE(static_cast<u16>(16));

i32 nLitEntier(const unsigned char* pby) {
  i32 n;
  std::memcpy(&n, pby, sizeof n);
  return n;
}
void EcritEntier(unsigned char* pby, i32 n) { std::memcpy(pby, &n, sizeof n); }

// Holds a class for a test and releases it.
struct CClasseTenue {
  explicit CClasseTenue(CClasseTest* p) : pcl(p) {}
  ~CClasseTenue() {
    pcl->CKLCommunClass::Termine();
    pcl->Release();
  }
  CClasseTest* operator->() const { return pcl; }
  CClasseTest* pcl;
};

// ---- The block of an instance ----------------------------------------------------------------

struct STBloc {
  const char* pszCas;
  u32 nTailleMembres;  // one member of that many bytes
  bool bSection;       // it carries a critical section
  std::size_t nTaille;         // the block after the header object
  std::size_t nOffsetSection;  // from the user memory
};

TEST(CKLClassExecution, LeBlocDUneInstanceEstLEnteteVingtQuatreOctetsEtLaTaille) {
  const std::size_t nMutex = sizeof(CInfoEx);
  const STBloc tab[] = {
      {"sans section", 4, false, 24 + 4, 0},
      // 24 + 4 = 28: 4 bytes round to 32, then the mutex.
      {"une section", 4, true, 24 + 4 + 4 + nMutex, 32},
      // 24 + 5 = 29: the mutex starts at 32 (its alignment), not at 29.
      {"taille impaire", 5, true, 24 + 5 + 3 + nMutex, 32},
  };
  for (const STBloc& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CClasseTenue cl(CClasseTest::s_pclCree(L"C"));
    cl->AjouteMembre(L"o", CTypeCommun(static_cast<u16>(22), st.nTailleMembres), accespoo::kPUBLIC, st.bSection);
    ASSERT_EQ(cl->nGetTailleInstance(), static_cast<i32>(st.nTailleMembres));
    EXPECT_EQ(cl->nGetTailleAllocation(), st.nTaille);
    CXError clErreur(&gstMyModuleInfo0);
    CInstanceClasse* pcl = cl->pclInitInstance(1, L"i", nullptr, &clErreur);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->pbyGetMembres() - reinterpret_cast<unsigned char*>(pcl),
              static_cast<std::ptrdiff_t>(CInstanceClasse::kTAILLE_ENTETE + 24));
    EXPECT_EQ(cl->nGetNbInstance(), 1);
    if (st.bSection) {
      auto* pclSection = static_cast<unsigned char*>(pcl->pGetSectionsCritiques());
      EXPECT_EQ(pclSection - pcl->pbyGetInstanceUtilisateur(), static_cast<std::ptrdiff_t>(st.nOffsetSection));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pclSection) % alignof(CInfoEx), 0u);
      CInfoEx* pclInfo = CKLClass::s_pclGetSectionInstance(pcl, 0);
      ASSERT_NE(pclInfo, nullptr);
      pclInfo->Entre();
      pclInfo->Sort();
    }
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
    EXPECT_EQ(cl->nGetNbInstance(), 0);
  }
}

TEST(CKLClassExecution, LesMembresDUneRequeteSontNommesParLInstanceOuParLaClasse) {
  CFakeStrMemAlloc clAllocateur;
  CInstalleStrMemAlloc clInstalle(&clAllocateur);
  CClasseTenue cl(CClasseTest::s_pclCree(L"Cl"));
  cl->AjouteMembre(L"N", kENTIER);
  cl->AjouteMembre(L"R", CTypeCommun(static_cast<u16>(20)));
  cl->AjouteMembre(L"S", CTypeCommun(static_cast<u16>(20)), accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(cl->bInitStatique(nullptr));
  CInstanceClasse* pcl = cl->pclInitInstance(1, L"obj", nullptr, &clErreur);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(nLitEntier(pcl->pbyGetMembres()), 0);
  auto* pszInstance = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pcl->pbyGetMembres() + 4));
  ASSERT_NE(pszInstance, nullptr) << cl->pclGetMembreIndice(1)->nOffset << " "
                                  << cl->pclGetMembreIndice(1)->clType.wGetTypeMasque();
  EXPECT_STREQ(pszInstance, L"obj#R");
  auto* pszStatique = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(cl->pbyGetMemoireStatique()));
  ASSERT_NE(pszStatique, nullptr);
  EXPECT_STREQ(pszStatique, L"Cl##S");
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  cl->bTermStatique(nullptr);
}

// ---- Static members ----------------------------------------------------------------------------

TEST(CKLClassExecution, UnMembreStatiqueSeLitParSonNomDansLaClasseEtSesBases) {
  CClasseTenue clBase(CClasseTest::s_pclCree(L"Base"));
  clBase->AjouteMembre(L"Compte", kENTIER, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  CClasseTenue cl(CClasseTest::s_pclCree(L"Derivee"));
  cl->AjouteBase(clBase.pcl);
  // No static block yet: no view.
  EXPECT_EQ(cl->pclGetMembreStatique(CNomStandardPile(L"compte")), nullptr);
  ASSERT_TRUE(clBase->bInitStatique(nullptr));
  EcritEntier(clBase->pbyGetMemoireStatique(), 41);
  CGeneriqueObjet* pcl = cl->pclGetMembreStatique(CNomStandardPile(L"COMPTE"));
  ASSERT_NE(pcl, nullptr);
  CAny clValeur = AnyEntier(8, 42);
  EXPECT_TRUE(pcl->vbAffecteAny(clValeur, nullptr, nullptr));
  pcl->vRelease();
  EXPECT_EQ(nLitEntier(clBase->pbyGetMemoireStatique()), 42);
  clBase->bTermStatique(nullptr);
}

// ---- Class initialisation ----------------------------------------------------------------------

class CClasseInitCompte : public CClasseTest {
 public:
  static CClasseInitCompte* s_pclCree(const wchar_t* pszNom) {
    auto* pcl = new CClasseInitCompte();
    pcl->SetNom(pszNom);
    pcl->AddRef();
    return pcl;
  }
  bool bInitStatique(CVM* pclVM) override {
    ++m_nInit;
    return m_nEchecs-- > 0 ? false : CKLClass::bInitStatique(pclVM);
  }
  int m_nInit = 0;
  int m_nEchecs = 0;
};

TEST(CKLClassExecution, LInitialisationDUneClasseSeFaitUneFois) {
  CClasseInitCompte* pcl = CClasseInitCompte::s_pclCree(L"Une");
  EXPECT_TRUE(pcl->bExecuteInitClass(nullptr));
  EXPECT_TRUE(pcl->bExecuteInitClass(nullptr));
  EXPECT_EQ(pcl->m_nInit, 1);
  EXPECT_TRUE(pcl->bInitialisee());
  EXPECT_TRUE(pcl->bExecuteTermClass(nullptr));
  EXPECT_TRUE(pcl->bExecuteTermClass(nullptr));
  EXPECT_TRUE(pcl->bTerminee());
  pcl->Release();
}

TEST(CKLClassExecution, UneBaseQuiEchoueLaisseLaDeriveeNonInitialiseeEtRecommenceEnsuite) {
  CClasseInitCompte* pclBase = CClasseInitCompte::s_pclCree(L"Base");
  pclBase->m_nEchecs = 1;
  CClasseInitCompte* pcl = CClasseInitCompte::s_pclCree(L"Derivee");
  pcl->AjouteBase(pclBase);
  EXPECT_FALSE(pcl->bExecuteInitClass(nullptr));
  EXPECT_FALSE(pcl->bInitialisee());
  EXPECT_FALSE(pclBase->bInitialisee());
  EXPECT_EQ(pcl->m_nInit, 0);
  EXPECT_TRUE(pcl->bExecuteInitClass(nullptr));
  EXPECT_EQ(pclBase->m_nInit, 2);
  EXPECT_EQ(pcl->m_nInit, 1);
  EXPECT_TRUE(pcl->bInitialisee());
  pcl->CKLCommunClass::Termine();
  pcl->Release();
  pclBase->Release();
}

// ---- Dispatch ----------------------------------------------------------------------------------

constexpr u32 kM = 0x70001;
constexpr u32 kN = 0x70002;

// A with a virtual m and a plain n; B derives from A and redefines both.
struct CHierarchieExecution : ::testing::Test {
  void SetUp() override {
    pclA = CClasseTest::s_pclCree(L"A", &clCode);
    pclA->m_nIdCode = 0xA;
    pclA->AjouteMembre(L"NA", kENTIER);
    pclA->AjouteMethode(L"m", kM, accespoo::kPUBLIC | CClasseTest::kVIRTUEL);
    pclA->AjouteMethode(L"n", kN);
    pclA->AjoutePropriete(L"P", 0xA77, kENTIER);
    pclB = CClasseTest::s_pclCree(L"B", &clCode);
    pclB->m_nIdCode = 0xB;
    pclB->AjouteBase(pclA);
    pclB->AjouteMembre(L"X", kENTIER);
    pclB->AjouteMethode(L"m", kM);
    pclB->AjouteMethode(L"n", kN);
    pclA->InitManipClass();
    pclB->InitManipClass();
    pclInstance = pclB->pclInitInstance(1, L"b", nullptr, nullptr);
    ASSERT_NE(pclInstance, nullptr);
    pclNoeudA = pclB->pclGetManipulateur()->pclGetManipClasseBase(pclA);
    ASSERT_NE(pclNoeudA, nullptr);
    // Held through a reference typed A.
    clHolder._SetInstanceClasse(pclInstance, pclNoeudA, CManipuleInstance::REFERENCE_AUCUNE);
  }
  void TearDown() override {
    clHolder.bLibereReferenceInstance(nullptr);
    if (pclInstance != nullptr) CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
    pclB->CKLCommunClass::Termine();
    pclB->Release();
    pclA->CKLCommunClass::Termine();
    pclA->Release();
  }
  CContexteCodeTest clCode;
  CClasseTest* pclA = nullptr;
  CClasseTest* pclB = nullptr;
  CInstanceClasse* pclInstance = nullptr;
  CKLManipClass* pclNoeudA = nullptr;
  CManipuleInstance clHolder;
};

TEST_F(CHierarchieExecution, UnAppelVirtuelParLaBaseExecuteLeCodeLePlusDerive) {
  CXError clErreur(&gstMyModuleInfo0);
  CCodeInfo* pcl = clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"M"), 0, &clErreur);
  EXPECT_EQ(pcl, clCode.pclInfo(0xB, kM));
  EXPECT_EQ(clHolder.pclGetManipulateur(), pclB->pclGetManipulateur());
}

TEST_F(CHierarchieExecution, UnAppelNonVirtuelParLaBaseExecuteLeCodeDeLaBase) {
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_EQ(clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"n"), 0, &clErreur), clCode.pclInfo(0xA, kN));
  EXPECT_EQ(clHolder.pclGetManipulateur(), pclNoeudA);
  // A virtual method called non-virtually: the base's code too.
  EXPECT_EQ(clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 1, &clErreur), clCode.pclInfo(0xA, kM));
}

TEST_F(CHierarchieExecution, LesCachesGardentLeurReponse) {
  CElementClasse* p1 = pclB->pclChercheMethode(CNomStandardPile(L"m"));
  CElementClasse* p2 = pclB->pclChercheMethode(CNomStandardPile(L"M"));
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(p1->veGetType(), CElementClasse::METHODE_INSTANCE);
  CXError clErreur(&gstMyModuleInfo0);
  clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 0, &clErreur);
  const int nDemandes = clCode.m_nDemandes;
  clHolder.MoveToClass(pclA, 0, 0);
  clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 0, &clErreur);
  EXPECT_EQ(clCode.m_nDemandes, nDemandes);
}

TEST_F(CHierarchieExecution, UnMembreDeLaDeriveeSeTrouveParUneReferenceDeLaBase) {
  CXError clErreur(&gstMyModuleInfo0);
  CGeneriqueObjet* pcl = clHolder.pclGetMembre(CNomStandardPile(L"x"), &clErreur, 0);
  ASSERT_NE(pcl, nullptr) << clErreur.nGetUserErrorCode();
  CAny clValeur = AnyEntier(8, 7);
  EXPECT_TRUE(pcl->vbAffecteAny(clValeur, nullptr, &clErreur));
  pcl->vRelease();
  // B's own part follows A's (4 bytes).
  EXPECT_EQ(nLitEntier(pclInstance->pbyGetMembres() + 4), 7);
  // A's member through B's class: A's part at offset 0.
  CElementClasse* pclNA = pclB->pclChercheMembre(CNomStandardPile(L"NA"));
  ASSERT_NE(pclNA, nullptr);
  EXPECT_EQ(pclNA->veGetType(), CElementClasse::MEMBRE_INSTANCE);
  EXPECT_EQ(static_cast<CMembreClasseInstance*>(pclNA)->nGetOffset(), 0u);
  EXPECT_EQ(static_cast<CMembreClasseInstance*>(pclB->pclChercheMembre(CNomStandardPile(L"X")))->nGetOffset(), 4u);
}

TEST_F(CHierarchieExecution, LesNomsInconnusDonnentLeurErreur) {
  struct STCas {
    const char* pszCas;
    unsigned int nErreur;
  };
  {
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_EQ(clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"inconnue"), 0, &clErreur), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2404u);
  }
  {
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_EQ(clHolder.pclGetMembre(CNomStandardPile(L"inconnu"), &clErreur, 1), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2405u);
  }
  {
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_EQ(clHolder.pclConstruitPropriete(CNomStandardPile(L"inconnue"), ~u64{0}, &clErreur), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2422u);
  }
}

TEST_F(CHierarchieExecution, DansSonAccesseurLeNomDUneProprieteEstLeMembre) {
  CXError clErreur(&gstMyModuleInfo0);
  CGeneriqueObjet* pcl = clHolder.pclConstruitPropriete(CNomStandardPile(L"P"), ~u64{0}, &clErreur);
  ASSERT_NE(pcl, nullptr);
  pcl->vRelease();
  EXPECT_EQ(clHolder.pclConstruitPropriete(CNomStandardPile(L"P"), 0xA77, &clErreur), nullptr);
}

TEST_F(CHierarchieExecution, LeParcoursDesBasesRevientAuNoeudDeDepart) {
  CManipuleInstance cl;
  cl._SetInstanceClasse(pclInstance, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  ASSERT_TRUE(cl.bMoveToFirstBaseClass());
  EXPECT_EQ(cl.pclGetManipulateur(), pclNoeudA);
  EXPECT_FALSE(cl.bMoveToNextBaseClass());
  EXPECT_EQ(cl.pclGetManipulateur(), pclB->pclGetManipulateur());
  // A class without bases: false, nothing moved.
  cl.MoveToClass(pclA, 0, 0);
  EXPECT_FALSE(cl.bMoveToFirstBaseClass());
  EXPECT_EQ(cl.pclGetManipulateur(), pclNoeudA);
  cl.MoveToRuntimeClass();
  EXPECT_EQ(cl.pclGetManipulateur(), pclB->pclGetManipulateur());
}

TEST_F(CHierarchieExecution, LOffsetDUnePartieDeBase) {
  u32 n = 99;
  EXPECT_TRUE(pclB->__bGetOffsetBaseClass(pclB, n));
  EXPECT_EQ(n, 4u);
  EXPECT_TRUE(pclB->__bGetOffsetBaseClass(pclA, n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(pclA->__bGetOffsetBaseClass(pclB, n));
}

// ---- Copies ------------------------------------------------------------------------------------

TEST(CKLClassExecution, CopieDInstances) {
  CClasseTenue cl(CClasseTest::s_pclCree(L"C"));
  cl->AjouteMembre(L"N", kENTIER);
  cl->AjouteMembre(L"S", kCHAINE);
  CClasseTenue clAutre(CClasseTest::s_pclCree(L"Autre"));
  clAutre->AjouteMembre(L"N", kENTIER);
  cl->InitManipClass();
  clAutre->InitManipClass();
  CInstanceClasse* a = cl->pclInitInstance(1, L"a", nullptr, nullptr);
  CInstanceClasse* b = cl->pclInitInstance(1, L"b", nullptr, nullptr);
  CInstanceClasse* c = clAutre->pclInitInstance(1, L"c", nullptr, nullptr);
  EcritEntier(a->pbyGetMembres(), 5);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(a, cl->pclGetManipulateur(), a, cl->pclGetManipulateur(), nullptr,
                                                    &clErreur, nullptr),
            CKLClass::COPIE_FAITE);
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(b, cl->pclGetManipulateur(), a, cl->pclGetManipulateur(), nullptr,
                                                    &clErreur, nullptr),
            CKLClass::COPIE_FAITE);
  EXPECT_EQ(nLitEntier(b->pbyGetMembres()), 5);
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(c, clAutre->pclGetManipulateur(), a, cl->pclGetManipulateur(),
                                                    nullptr, &clErreur, nullptr),
            CKLClass::COPIE_INCOMPATIBLE);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2406u);
  for (CInstanceClasse* p : {a, b, c}) CKLClass::s_bLibereInstance(p, 0, nullptr);
}

TEST(CKLClassExecution, LesValeursVontAuxMembresParPositionSansLeStatique) {
  CClasseTenue cl(CClasseTest::s_pclCree(L"C"));
  cl->AjouteMembre(L"A", kENTIER);
  cl->AjouteMembre(L"S", kENTIER, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  cl->AjouteMembre(L"B", kENTIER);
  unsigned char aby[8] = {};
  CAny tab[3] = {AnyEntier(8, 1), AnyEntier(8, 2), AnyEntier(8, 3)};
  STTabAny st;
  st.nNb = 3;
  st.pclTab = tab;
  EXPECT_TRUE(cl->__bCopieValeur(aby, st, nullptr, nullptr, nullptr));
  EXPECT_EQ(nLitEntier(aby), 1);
  EXPECT_EQ(nLitEntier(aby + 4), 3);
}

TEST(CKLClassExecution, UneStructureEstSimpleSansChaineDynamiqueNiDecimal) {
  struct STCas {
    const char* pszCas;
    CTypeCommun clType;
    bool bSimple;
  };
  const STCas tab[] = {
      {"chaine fixe", CTypeCommun(static_cast<u16>(16), 20), true},
      {"chaine dynamique", CTypeCommun(static_cast<u16>(16)), false},
      {"decimal", CTypeCommun(static_cast<u16>(13)), false},
      {"reel", CTypeCommun(static_cast<u16>(12)), true},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CClasseTenue cl(CClasseTest::s_pclCree(L"S"));
    cl->AjouteMembre(L"N", kENTIER);
    cl->AjouteMembre(L"V", st.clType);
    EXPECT_EQ(cl->bVariableComposeeTypeSimple(), st.bSimple);
  }
}

// ---- Text conversion of members ----------------------------------------------------------------

TEST(CKLClassExecution, LesMembresDevientUneLigneEtReviennent) {
  CFakeStrMemAlloc clAllocateur;
  CInstalleStrMemAlloc clInstalle(&clAllocateur);
  CClasseTenue cl(CClasseTest::s_pclCree(L"C"));
  cl->AjouteMembre(L"Statique", kENTIER, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  cl->AjouteMembre(L"A", kENTIER);
  cl->AjouteMembre(L"B", kENTIER);
  unsigned char aby[8] = {};
  EcritEntier(aby, 12);
  EcritEntier(aby + 4, -3);
  CXYString<wchar_t> s;
  CFakeMachineContexte clVM;
  CXError clErreur(&gstMyModuleInfo0);
  ASSERT_TRUE(cl->bConvertitMembresClasseEnChaine(aby, s, L";", &clVM, &clErreur)) << clErreur.nGetUserErrorCode();
  // The first member is static: the line begins with the separator.
  EXPECT_STREQ(s.pszGet(), L";12;-3");
  unsigned char abyLu[8] = {};
  EcritEntier(abyLu + 4, 99);
  // Fewer fields than members: the others stay.
  EXPECT_TRUE(cl->bConvertitChaineEnMembresClasse(abyLu, L"7", L";", -1, &clVM, &clErreur));
  EXPECT_EQ(nLitEntier(abyLu), 7);
  EXPECT_EQ(nLitEntier(abyLu + 4), 99);
}

TEST(CKLClassExecution, UnMembreSansFormeTexteEchoueAvec2336) {
  CClasseTenue cl(CClasseTest::s_pclCree(L"C"));
  cl->AjouteMembre(L"P", CTypeCommun(static_cast<u16>(61)));
  unsigned char aby[8] = {};
  CXYString<wchar_t> s;
  CFakeMachineContexte clVM;
  for (int nSens = 0; nSens < 2; ++nSens) {
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_FALSE(nSens == 0 ? cl->bConvertitMembresClasseEnChaine(aby, s, L";", &clVM, &clErreur)
                            : cl->bConvertitChaineEnMembresClasse(aby, L"x", L";", -1, &clVM, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2336u);
  }
}

}  // namespace
}  // namespace vj::test

namespace vj::test {
namespace {

// ---- Associated objects of an instance ----------------------------------------------------------

TEST_F(CHierarchieExecution, LesObjetsAssociesDUneInstance) {
  CInstanceClasse* pclPremier = pclA->pclInitInstance(1, L"p", nullptr, nullptr);
  CInstanceClasse* pclSecond = pclA->pclInitInstance(1, L"s", nullptr, nullptr);
  CSLevel cl;
  // None yet.
  clHolder.EmpileObjetAssocieOccurrence(&cl);
  EXPECT_EQ(cl.Lit<i32>(), 0);
  {
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_FALSE(clHolder.bEmpileObjetAssocie(0, ObjetAssocie::UNICITE_SEUL, &cl, &clErreur));
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2430u);
  }
  ASSERT_TRUE(pclInstance->bAjouteObjetAssocie(pclPremier, nullptr));
  ASSERT_TRUE(pclInstance->bAjouteObjetAssocie(pclSecond, nullptr));
  clHolder.EmpileObjetAssocieOccurrence(&cl);
  EXPECT_EQ(cl.wGetTypeMasque(), 8);
  EXPECT_EQ(cl.Lit<i32>(), 2);
  struct STCas {
    const char* pszCas;
    int nIndice;
    ObjetAssocie::EUnicite eUnicite;
    unsigned int nErreur;
    CInstanceClasse* pclAttendu;
  };
  const STCas tab[] = {
      {"pas unique", 0, ObjetAssocie::UNICITE_SEUL, 2431, nullptr},
      {"hors limites", 2, ObjetAssocie::UNICITE_AUCUNE, 2304, nullptr},
      {"le second", 1, ObjetAssocie::UNICITE_AUCUNE, 0, pclSecond},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CSLevel clObjet;
    CXError clErreur(&gstMyModuleInfo0);
    EXPECT_EQ(clHolder.bEmpileObjetAssocie(st.nIndice, st.eUnicite, &clObjet, &clErreur), st.nErreur == 0);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur);
    if (st.pclAttendu != nullptr) {
      EXPECT_EQ(clObjet.pGetPointeur(), st.pclAttendu);
      clObjet.Purge(nullptr);
    }
  }
  CSLevel clTableau;
  clHolder.EmpileObjetAssocieTableau(&clTableau, nullptr);
  EXPECT_EQ(clTableau.wGetTypeMasque(), CTypeCommun::kTYPE_TABLEAU_DYN);
  auto* pclTableau = static_cast<CObjetTableau*>(clTableau.pGetPointeur());
  ASSERT_NE(pclTableau, nullptr);
  ASSERT_EQ(pclTableau->nGetNbLigne(), 2);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(pclTableau->pbyGetAdresseStructure(0)), pclPremier);
  EXPECT_EQ(CMemoireKL::s_pLitPointeur(pclTableau->pbyGetAdresseStructure(1)), pclSecond);
  clTableau.__Vide();
  pclTableau->vRelease(nullptr);
  pclInstance->SupprimeObjetAssocie(pclPremier);
  pclInstance->SupprimeObjetAssocie(pclSecond);
  CKLClass::s_bLibereInstance(pclPremier, 0, nullptr);
  CKLClass::s_bLibereInstance(pclSecond, 0, nullptr);
}

}  // namespace
}  // namespace vj::test

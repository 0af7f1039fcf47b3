// The run-time class: the block of an instance, member memory, static
// members, class initialisation, dispatch through the manipulator tree, the
// lookups of a holder, copies and text conversion of members.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "include/CNomStandard.h"
#include "tests/support/ClassesExecution.h"
#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/MachineLocale.h"
#include "vm/objects/CServicesValeurVM.h"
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
#include "vm/code/CTableauSyntaxeMultiple.h"
#include "vm/library/CVJLIndex.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/CFichierVJLPhysique.h"
#include "vm/module/ErrorDef0.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {
// Declared here so that each CXError in these tests can be built on this module's information; the
// error codes the tests compare are then read back with nGetUserErrorCode.
extern const _stMyModuleInfo gstMyModuleInfo0;
}

namespace vj::test {
namespace {

const CTypeCommun kENTIER(static_cast<u16>(8));
const CTypeCommun kOCTET(static_cast<u16>(1));
// Without a length this is a dynamic string. With one, as in CTypeCommun(16, 20) further down, it
// is a fixed string, and the structure tests depend on that difference.
const CTypeCommun kCHAINE(static_cast<u16>(16));

// Member memory is a plain byte area, so the value is copied out instead of read through a cast
// pointer, which would break the aliasing rules and demand an alignment that a byte address does
// not promise.
i32 nLitEntier(const unsigned char* pby) {
  i32 n;
  std::memcpy(&n, pby, sizeof n);
  return n;
}
// Counterpart of nLitEntier. It writes four bytes whatever the member there is, so the address has
// to be the start of an integer member: pbyGetMembres() + 4 for the second of two integers.
void EcritEntier(unsigned char* pby, i32 n) { std::memcpy(pby, &n, sizeof n); }

// Holds a class for a test and releases it.
struct CClasseTenue {
  // Adopts the reference the caller already owns and adds none. A copy of the holder would release
  // that same reference a second time, so holders stay plain locals and are not passed by value.
  explicit CClasseTenue(CClasseTest* p) : pcl(p) {}
  // Termine is called with its class name, which bypasses virtual dispatch, and it comes before
  // Release because Release may destroy the object. Holders die in reverse order of declaration,
  // so tests declare a base class before the class derived from it.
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
  // Holds the expected nGetTailleAllocation: 24 bytes, the members, the padding and one section if
  // there is one. The header object is not counted in it.
  std::size_t nTaille;         // the block after the header object
  // Read only when bSection is set, hence the 0 in the row without a section.
  std::size_t nOffsetSection;  // from the user memory
};

// Each row builds a class with a single member, compares the computed size with the table, then
// creates an instance and measures the real distances between its pointers, so the size formula
// and the layout are checked against each other.
TEST(CKLClassExecution, LeBlocDUneInstanceEstLEnteteVingtQuatreOctetsEtLaTaille) {
  // The section's size is taken from the type and not written as a number, because it depends on
  // the platform. The offsets of 32 below hold for an alignment that 32 satisfies; the modulo test
  // further down checks the actual address.
  const std::size_t nMutex = sizeof(CInfoEx);
  // Padding exists only to place a section. The first row ends at 24 + 4 = 28 and stays there,
  // while the same member with a section is padded to 32.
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
    // The members start 24 bytes after the header object. These are the same 24 bytes that begin
    // the sum in nTaille, which is why the offset of a section from the user memory includes them.
    EXPECT_EQ(pcl->pbyGetMembres() - reinterpret_cast<unsigned char*>(pcl),
              static_cast<std::ptrdiff_t>(CInstanceClasse::kTAILLE_ENTETE + 24));
    EXPECT_EQ(cl->nGetNbInstance(), 1);
    if (st.bSection) {
      auto* pclSection = static_cast<unsigned char*>(pcl->pGetSectionsCritiques());
      EXPECT_EQ(pclSection - pcl->pbyGetInstanceUtilisateur(), static_cast<std::ptrdiff_t>(st.nOffsetSection));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pclSection) % alignof(CInfoEx), 0u);
      CInfoEx* pclInfo = CKLClass::s_pclGetSectionInstance(pcl, 0);
      ASSERT_NE(pclInfo, nullptr);
      // Entering and leaving shows that the section was really constructed in the block, and that
      // it is not just reserved space at the right address.
      pclInfo->Entre();
      pclInfo->Sort();
    }
    // The instance goes before the class holder leaves its scope at the end of the row, and the
    // count falling back to 0 shows that the class no longer knows it.
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
    EXPECT_EQ(cl->nGetNbInstance(), 0);
  }
}

TEST(CKLClassExecution, LesMembresDUneRequeteSontNommesParLInstanceOuParLaClasse) {
  CFakeStrMemAlloc clAllocateur;
  // Installed before the class holder is declared, so it is removed after the class has ended.
  // Texts still held by the class can then be given back to the allocator they came from.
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
  // N takes the first four bytes, so R starts at offset 4. Its memory holds a pointer to a text,
  // which is read through CMemoireKL and not by a cast of the byte address.
  auto* pszInstance = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(pcl->pbyGetMembres() + 4));
  ASSERT_NE(pszInstance, nullptr) << cl->pclGetMembreIndice(1)->nOffset << " "
                                  << cl->pclGetMembreIndice(1)->clType.wGetTypeMasque();
  // The text is the instance's name, one '#' and the member's name. For the static member below,
  // which has no instance, it is the class's name with two: "Cl##S".
  EXPECT_STREQ(pszInstance, L"obj#R");
  auto* pszStatique = static_cast<const wchar_t*>(CMemoireKL::s_pLitPointeur(cl->pbyGetMemoireStatique()));
  ASSERT_NE(pszStatique, nullptr);
  EXPECT_STREQ(pszStatique, L"Cl##S");
  CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  // Pairs with bInitStatique above and runs while the class is still held.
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
  // The block is made on the base, not on the derived class: a static member lives in the class
  // that declares it. The derived class finds it by walking to its base, so both names lead to one
  // value.
  ASSERT_TRUE(clBase->bInitStatique(nullptr));
  EcritEntier(clBase->pbyGetMemoireStatique(), 41);
  // The member was declared as "Compte" and is asked for as "compte" and "COMPTE": the lookup
  // ignores case.
  CGeneriqueObjet* pcl = cl->pclGetMembreStatique(CNomStandardPile(L"COMPTE"));
  ASSERT_NE(pcl, nullptr);
  CAny clValeur = AnyEntier(8, 42);
  // The object returned is a view on the static block, not a copy. Assigning 42 through it
  // replaces the 41 written straight into the block, as the read after vRelease confirms.
  EXPECT_TRUE(pcl->vbAffecteAny(clValeur, nullptr, nullptr));
  pcl->vRelease();
  EXPECT_EQ(nLitEntier(clBase->pbyGetMemoireStatique()), 42);
  clBase->bTermStatique(nullptr);
}

// A dynamic array of one open dimension of integers (the type holds the
// description's reference).
CTypeCommun TypeTableauEntiers() {
  auto* pcl = new CObjetTableau();
  pcl->SetTypeElement(kENTIER);
  pcl->SetNbDim(1);
  // A size of 0 is what leaves the dimension open. The array made from this description therefore
  // has one dimension and no element, which the next test checks.
  pcl->SetDim(0, 0);
  CTypeCommun cl(CTypeCommun::kTYPE_TABLEAU_DYN);
  cl.SetTypeStructure(pcl);
  return cl;
}

TEST(CKLClassExecution, UnTableauStatiqueEstAlloueUnMembreStatiqueQuiNeSInitialisePasDonne7913) {
  CInstalleServicesValeur clServices(&gclServicesValeurVM);
  // Declared outside the inner block so that the machine outlives both classes and its error
  // object can still be read after the failed initialisation at the end.
  CMachineLocale clVM;
  {
    CClasseTenue cl(CClasseTest::s_pclCree(L"Cl"));
    // The type holds only a description; bInitStatique makes the array itself and stores its
    // pointer at the start of the static block, where the test reads it back.
    cl->AjouteMembre(L"T", TypeTableauEntiers(), accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
    ASSERT_TRUE(cl->bInitStatique(&clVM)) << clVM.pclGetErreur()->nGetUserErrorCode();
    auto* pclTableau = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(cl->pbyGetMemoireStatique()));
    ASSERT_NE(pclTableau, nullptr);
    EXPECT_EQ(pclTableau->nGetNbDim(), 1);
    EXPECT_EQ(pclTableau->nGetNbElement(), 0);
    // An instance member of that type is allocated the same way.
    cl->AjouteMembre(L"U", TypeTableauEntiers());
    // U was added after the static block was made. An instance member does not change that block,
    // and the array it needs is allocated here, when the instance is created.
    CInstanceClasse* pcl = cl->pclInitInstance(1, L"i", &clVM, clVM.pclGetErreur());
    ASSERT_NE(pcl, nullptr);
    EXPECT_NE(CMemoireKL::s_pLitPointeur(pcl->pbyGetMembres()), nullptr);
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
    EXPECT_TRUE(cl->bTermStatique(&clVM));
    EXPECT_EQ(cl->pbyGetMemoireStatique(), nullptr);
  }
  // A dynamic array without description cannot be made: 7913 in front of
  // the reason, no static block.
  CClasseTenue cl(CClasseTest::s_pclCree(L"Deux"));
  // N alone would initialise without trouble. It is there to show that a failure on the second
  // member withdraws the whole block: pbyGetMemoireStatique is null afterwards, not a block with N
  // in it.
  cl->AjouteMembre(L"N", kENTIER, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  cl->AjouteMembre(L"Sans", CTypeCommun(CTypeCommun::kTYPE_TABLEAU_DYN), accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  EXPECT_FALSE(cl->bInitStatique(&clVM));
  // The message pointer is tested first because building a std::wstring from a null pointer is
  // undefined behaviour; an empty text makes the comparison fail with a readable report instead.
  const std::wstring sMessage =
      clVM.pclGetErreur()->pszGetUserMessage() != nullptr ? clVM.pclGetErreur()->pszGetUserMessage() : L"";
  // rfind with position 0 looks for the text at the very start and nowhere else, so this tests a
  // prefix. What follows it, the reason, is left free.
  EXPECT_EQ(sMessage.rfind(L"The static member <Sans> of the class <Deux>", 0), 0u) << sMessage;
  EXPECT_EQ(cl->pbyGetMemoireStatique(), nullptr);
  // Class initialisation goes through the static block, so the same member makes it fail too, and
  // the class must not be marked as initialised.
  EXPECT_FALSE(cl->bExecuteInitClass(&clVM));
  EXPECT_FALSE(cl->bInitialisee());
}

// ---- Class initialisation ----------------------------------------------------------------------

class CClasseInitCompte : public CClasseTest {
 public:
  // Gives the caller one reference, which Release takes back. The class needs its own factory
  // because the inherited one returns a plain CClasseTest pointer, which has neither the counters
  // nor this override.
  static CClasseInitCompte* s_pclCree(const wchar_t* pszNom) {
    auto* pcl = new CClasseInitCompte();
    pcl->SetNom(pszNom);
    pcl->AddRef();
    return pcl;
  }
  // Counts attempts, failed ones included, and refuses the first m_nEchecs of them. With m_nEchecs
  // = 1 the first call tests 1 > 0 and fails, leaving 0; the second tests 0 > 0 and runs the real
  // initialisation.
  bool bInitStatique(CVM* pclVM) override {
    ++m_nInit;
    return m_nEchecs-- > 0 ? false : CKLClass::bInitStatique(pclVM);
  }
  int m_nInit = 0;
  // Number of attempts still to be refused. It keeps falling below 0 after that, which changes
  // nothing since only values above 0 refuse.
  int m_nEchecs = 0;
};

// The second call answers true from the state kept in the class, without another attempt: m_nInit
// stays at 1. Ending the class can be repeated in the same way.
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

// Bases are initialised before the class itself. On the first call the base refuses, so the
// derived class's own step is not reached and its counter stays at 0. On the second the base is
// tried again (2 attempts) and the derived class runs once.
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
  // The derived class ends and is released while its base still exists, hence the base's Release
  // comes last.
  pcl->CKLCommunClass::Termine();
  pcl->Release();
  pclBase->Release();
}

// ---- Dispatch ----------------------------------------------------------------------------------

constexpr u32 kM = 0x70001;
// A and B register their methods under these same two numbers. The code found is told apart by the
// class's m_nIdCode: pclInfo(0xA, kN) is A's n and pclInfo(0xB, kN) is B's.
constexpr u32 kN = 0x70002;

// A with a virtual m and a plain n; B derives from A and redefines both.
struct CHierarchieExecution : ::testing::Test {
  void SetUp() override {
    pclA = CClasseTest::s_pclCree(L"A", &clCode);
    pclA->m_nIdCode = 0xA;
    pclA->AjouteMembre(L"NA", kENTIER);
    pclA->AjouteMethode(L"m", kM, accespoo::kPUBLIC | CClasseTest::kVIRTUEL);
    pclA->AjouteMethode(L"n", kN);
    // 0xA77 is the number of the property's accessor code. The accessor test passes the same value
    // to say that the call comes from inside that accessor.
    pclA->AjoutePropriete(L"P", 0xA77, kENTIER);
    pclB = CClasseTest::s_pclCree(L"B", &clCode);
    pclB->m_nIdCode = 0xB;
    pclB->AjouteBase(pclA);
    pclB->AjouteMembre(L"X", kENTIER);
    pclB->AjouteMethode(L"m", kM);
    pclB->AjouteMethode(L"n", kN);
    // The manipulator trees are built after the bases and members have been added, the base's
    // first. Nodes such as pclNoeudA and the holder's moves all come from these trees.
    pclA->InitManipClass();
    pclB->InitManipClass();
    pclInstance = pclB->pclInitInstance(1, L"b", nullptr, nullptr);
    ASSERT_NE(pclInstance, nullptr);
    // This is A's node inside B's tree, not the root of A's own tree. It stands for the A part of
    // a B object, which is what a reference typed A to a B instance points at.
    pclNoeudA = pclB->pclGetManipulateur()->pclGetManipClasseBase(pclA);
    ASSERT_NE(pclNoeudA, nullptr);
    // Held through a reference typed A.
    clHolder._SetInstanceClasse(pclInstance, pclNoeudA, CManipuleInstance::REFERENCE_AUCUNE);
  }
  void TearDown() override {
    // The holder lets go of what it holds before the instance is freed. It took no reference in
    // SetUp, but a call made by a test may have moved it.
    clHolder.bLibereReferenceInstance(nullptr);
    // TearDown also runs when an ASSERT stops SetUp early, so the instance may not exist. The
    // classes follow, derived before base.
    if (pclInstance != nullptr) CKLClass::s_bLibereInstance(pclInstance, 0, nullptr);
    pclB->CKLCommunClass::Termine();
    pclB->Release();
    pclA->CKLCommunClass::Termine();
    pclA->Release();
  }
  // The machine's value services end what typed memory holds (the class
  // references of an array of associated objects).
  CInstalleServicesValeur clServices{&gclServicesValeurVM};
  CContexteCodeTest clCode;
  CClasseTest* pclA = nullptr;
  CClasseTest* pclB = nullptr;
  CInstanceClasse* pclInstance = nullptr;
  CKLManipClass* pclNoeudA = nullptr;
  CManipuleInstance clHolder;
};

TEST_F(CHierarchieExecution, UnAppelVirtuelParLaBaseExecuteLeCodeLePlusDerive) {
  CXError clErreur(&gstMyModuleInfo0);
  // The 0 asks for a virtual call. The lookup starts at A's node, sees that m is virtual there and
  // takes B's redefinition, although the name is given in another case.
  CCodeInfo* pcl = clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"M"), 0, &clErreur);
  EXPECT_EQ(pcl, clCode.pclInfo(0xB, kM));
  // The call also moves the holder to B's root node, so that the code of B runs on the whole
  // object and not on its A part. Callers must not expect the holder to stay where it was.
  EXPECT_EQ(clHolder.pclGetManipulateur(), pclB->pclGetManipulateur());
}

TEST_F(CHierarchieExecution, UnAppelNonVirtuelParLaBaseExecuteLeCodeDeLaBase) {
  CXError clErreur(&gstMyModuleInfo0);
  // n is not virtual in A, so the node the holder stands on decides: B's method of the same name
  // is ignored and the holder does not move. The next call relies on that, since it starts from
  // A's node again.
  EXPECT_EQ(clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"n"), 0, &clErreur), clCode.pclInfo(0xA, kN));
  EXPECT_EQ(clHolder.pclGetManipulateur(), pclNoeudA);
  // A virtual method called non-virtually: the base's code too.
  EXPECT_EQ(clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 1, &clErreur), clCode.pclInfo(0xA, kM));
}

TEST_F(CHierarchieExecution, LesCachesGardentLeurReponse) {
  CElementClasse* p1 = pclB->pclChercheMethode(CNomStandardPile(L"m"));
  CElementClasse* p2 = pclB->pclChercheMethode(CNomStandardPile(L"M"));
  ASSERT_NE(p1, nullptr);
  // Both spellings give the same element object, not just an equal one, so the kept answer is
  // found whatever the case of the name.
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(p1->veGetType(), CElementClasse::METHODE_INSTANCE);
  CXError clErreur(&gstMyModuleInfo0);
  clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 0, &clErreur);
  const int nDemandes = clCode.m_nDemandes;
  // The call before has moved the holder to B. It is put back on A so that the second call repeats
  // the same search; the unchanged count of requests then shows that the code was not asked for
  // again.
  clHolder.MoveToClass(pclA, 0, 0);
  clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 0, &clErreur);
  EXPECT_EQ(clCode.m_nDemandes, nDemandes);
}

TEST_F(CHierarchieExecution, UnMembreDeLaDeriveeSeTrouveParUneReferenceDeLaBase) {
  CXError clErreur(&gstMyModuleInfo0);
  // A has no member x. The search finds it because it also looks in the instance's real class, not
  // just in the class of the reference.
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
  // The kind is checked before the cast to CMembreClasseInstance on the next line, because a
  // static_cast verifies nothing at run time.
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
    // Each lookup has its own error object, so a code left by one of them cannot make the next one
    // pass.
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
    // With all bits set, the calling code matches no accessor number registered here, so the
    // request counts as coming from outside a property accessor.
    EXPECT_EQ(clHolder.pclConstruitPropriete(CNomStandardPile(L"inconnue"), ~u64{0}, &clErreur), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2422u);
  }
}

TEST_F(CHierarchieExecution, UnMembreStatiqueHorsDesMembresStatiquesDonne2417EtUnDetenteurVide2418) {
  // Added after the instance was created. This is possible because a static member lives in the
  // class's block and leaves the layout of existing instances as it is.
  pclA->AjouteMembre(L"Compte", kENTIER, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  ASSERT_TRUE(pclA->bInitStatique(nullptr));
  {
    CXError clErreur(&gstMyModuleInfo0);
    // The name is found, but the last argument, 0, does not admit static members. The error is
    // therefore 2417 and not the 2405 of an unknown name.
    EXPECT_EQ(clHolder.pclGetMembre(CNomStandardPile(L"compte"), &clErreur, 0), nullptr);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 2417u);
  }
  {
    // Static access allowed: the static block, through the derived class.
    CXError clErreur(&gstMyModuleInfo0);
    CGeneriqueObjet* pcl = clHolder.pclGetMembre(CNomStandardPile(L"compte"), &clErreur, 1);
    ASSERT_NE(pcl, nullptr) << clErreur.nGetUserErrorCode();
    CAny clValeur = AnyEntier(8, 9);
    EXPECT_TRUE(pcl->vbAffecteAny(clValeur, nullptr, &clErreur));
    pcl->vRelease();
    EXPECT_EQ(nLitEntier(pclA->pbyGetMemoireStatique()), 9);
  }
  // TearDown ends the class but does not undo this test's own bInitStatique, so the static block
  // is given back here.
  pclA->bTermStatique(nullptr);
  // A holder of nothing has no memory to use; a class instance has.
  CManipuleInstance clVide;
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(clVide.bInstanceUtilisateurAlloue(&clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2418u);
  EXPECT_TRUE(clHolder.bInstanceUtilisateurAlloue(&clErreur));
}

TEST_F(CHierarchieExecution, DansSonAccesseurLeNomDUneProprieteEstLeMembre) {
  CXError clErreur(&gstMyModuleInfo0);
  // From outside the accessor the name P means the property and an access object comes back, which
  // the caller must release.
  CGeneriqueObjet* pcl = clHolder.pclConstruitPropriete(CNomStandardPile(L"P"), ~u64{0}, &clErreur);
  ASSERT_NE(pcl, nullptr);
  pcl->vRelease();
  // From inside accessor 0xA77 the same name no longer means the property, otherwise the accessor
  // would call itself. A has no member named P, so the answer is null.
  EXPECT_EQ(clHolder.pclConstruitPropriete(CNomStandardPile(L"P"), 0xA77, &clErreur), nullptr);
}

TEST_F(CHierarchieExecution, LeParcoursDesBasesRevientAuNoeudDeDepart) {
  CManipuleInstance cl;
  // A null node places the holder on the instance's own class, here B's root node.
  cl._SetInstanceClasse(pclInstance, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  ASSERT_TRUE(cl.bMoveToFirstBaseClass());
  EXPECT_EQ(cl.pclGetManipulateur(), pclNoeudA);
  // B has a single base, so there is no next one: the call answers false and puts the holder back
  // on the node where the walk began. A loop over the bases thus ends without a separate step to
  // return.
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
  // 99 is neither of the expected offsets, so a call that reported success without writing n would
  // be noticed.
  u32 n = 99;
  // For the class itself the offset is that of its own members, after the parts of its bases: 4,
  // the size of A's single integer. A's part comes first, at 0. The reverse question fails because
  // A does not derive from B.
  EXPECT_TRUE(pclB->__bGetOffsetBaseClass(pclB, n));
  EXPECT_EQ(n, 4u);
  EXPECT_TRUE(pclB->__bGetOffsetBaseClass(pclA, n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(pclA->__bGetOffsetBaseClass(pclB, n));
}

// A class loaded by two contexts from one library index entry is one class
// for the tree: an instance casts to either.
TEST(CKLClassExecution, UneClasseChargeeParDeuxContextesSeReconnaitParSonEntreeDIndex) {
  CVJLIndex clIndex(nullptr, false);
  CClasseTenue clA1(CClasseTest::s_pclCree(L"A"));
  CClasseTenue clA2(CClasseTest::s_pclCree(L"A"));
  CClasseTenue clAutre(CClasseTest::s_pclCree(L"A"));  // the same name, no entry
  // A1 and A2 are separate objects given the same index and the same entry value, 24. That pair is
  // what makes them one class; their common name is not enough, as clAutre shows further down.
  clA1->InitChargement(nullptr, nullptr, &clIndex, 24);
  clA2->InitChargement(nullptr, nullptr, &clIndex, 24);
  CClasseTenue clB(CClasseTest::s_pclCree(L"B"));
  clB->AjouteBase(clA1.pcl);
  for (CClasseTest* pcl : {clA1.pcl, clA2.pcl, clAutre.pcl, clB.pcl}) pcl->InitManipClass();
  CInstanceClasse* pcl = clB->pclInitInstance(1, L"b", nullptr, nullptr);
  CInstanceClasse* pclResultat = nullptr;
  CKLManipClass* pclNoeud = nullptr;
  // B derives from A1 but the cast asks for A2. It succeeds, and the node returned is the one B's
  // tree holds for A1.
  ASSERT_TRUE(CKLClass::s_bCaste(pcl, clB->pclGetManipulateur(), clA2.pcl, pclResultat, pclNoeud));
  EXPECT_EQ(pclResultat, pcl);
  EXPECT_EQ(pclNoeud, clB->pclGetManipulateur()->pclGetManipClasseBase(clA1.pcl));
  EXPECT_FALSE(CKLClass::s_bCaste(pcl, clB->pclGetManipulateur(), clAutre.pcl, pclResultat, pclNoeud));
  // A destroyed instance casts to null with success.
  pcl->AjouteReferenceFaible();  // keeps the block
  // The forced release destroys the instance while the weak reference keeps its block readable.
  // The cast can then see that the instance is gone and give null; without that reference it would
  // read freed memory.
  CKLClass::s_bLibereInstance(pcl, CKLClass::kLIBERE_FORCE, nullptr);
  ASSERT_TRUE(CKLClass::s_bCaste(pcl, clB->pclGetManipulateur(), clA2.pcl, pclResultat, pclNoeud));
  EXPECT_EQ(pclResultat, nullptr);
  CKLClass::s_bLibereInstance(pcl, CKLClass::kLIBERE_TOTAL_SEUL, nullptr);
}

// The constructor's code is kept for the syntax asked last; another syntax
// replaces it, and asking the first again finds the first again.
TEST(CKLClassExecution, UnConstructeurDemandePourUneAutreSyntaxeRemplaceLaReponseGardee) {
  CContexteCodeTest clCode;
  CClasseTenue cl(CClasseTest::s_pclCree(L"C", &clCode));
  // The constructor is recognised by its kind, and that kind also serves as its code number in the
  // syntax table and in pclInfo.
  CInfoMethode* pclConstructeur = cl->AjouteMethode(L"Constructeur", CInfoMethode::kGENRE_CONSTRUCTEUR);
  ASSERT_EQ(cl->pclGetConstructeur(), pclConstructeur);
  // Two syntaxes share one method: index 0 leads to the code of 0x501 and index 1 to that of
  // 0x502.
  CTableauSyntaxeMultiple clTable;
  clTable.tabEntree.emplace_back(0x501, CInfoMethode::kGENRE_CONSTRUCTEUR);
  clTable.tabEntree.emplace_back(0x502, CInfoMethode::kGENRE_CONSTRUCTEUR);
  pclConstructeur->SetTableauSyntaxe(clTable);
  CCodeInfo* pcl0 = cl->pclGetInfoConstructorExecMulti(0, nullptr);
  EXPECT_EQ(pcl0, clCode.pclInfo(0x501, CInfoMethode::kGENRE_CONSTRUCTEUR));
  // Taken after the first request, so that the same request made again can be shown to cost no new
  // one. No count is checked after syntax 1 has replaced the kept answer, since syntax 0 then has
  // to be found afresh.
  const int nDemandes = clCode.m_nDemandes;
  EXPECT_EQ(cl->pclGetInfoConstructorExecMulti(0, nullptr), pcl0);
  EXPECT_EQ(clCode.m_nDemandes, nDemandes);  // kept
  EXPECT_EQ(cl->pclGetInfoConstructorExecMulti(1, nullptr), clCode.pclInfo(0x502, CInfoMethode::kGENRE_CONSTRUCTEUR));
  EXPECT_EQ(cl->pclGetInfoConstructorExecMulti(0, nullptr), pcl0);
  // A class without a constructor: none.
  CClasseTenue clSans(CClasseTest::s_pclCree(L"Sans", &clCode));
  EXPECT_EQ(clSans->pclGetInfoConstructorExecMulti(0, nullptr), nullptr);
}

// ---- Association members -------------------------------------------------------------------------

// Q answers m; P holds an association member (class type, attribute kind
// 32) of class Q; R derives from P. S defines m itself; Q2 is another
// class answering m.
struct CAssociationExecution : ::testing::Test {
  // Builds the type of a member that refers to an instance of the given class. The class goes in
  // as the type's structure, which is how a lookup can go on into it.
  static CTypeCommun TypeClasse(CKLClass* pcl) {
    CTypeCommun cl(static_cast<u16>(37));
    cl.SetTypeStructure(pcl);
    return cl;
  }
  // The attribute is what turns a member of class type into an association. Without it the lookups
  // would not go through the member to the other class.
  static void Associe(CInfoMembre* p) {
    p->clAttributs.AjouteAttributBooleen(static_cast<IAttributExtension::ETypeAttribut>(32));
  }
  // Classes made here belong to tabClasses and are released by TearDown; a test must not release
  // them itself. Creation order matters too, because TearDown goes through the list backwards.
  CClasseTest* pclCree(const wchar_t* psz, u64 nIdCode) {
    CClasseTest* pcl = CClasseTest::s_pclCree(psz, &clCode);
    pcl->m_nIdCode = nIdCode;
    tabClasses.push_back(pcl);
    return pcl;
  }
  // No manipulator tree is built here, since the tests still add the class R. A test that creates
  // instances builds the trees itself once R has its base.
  void SetUp() override {
    pclQ = pclCree(L"Q", 0x51);
    pclQ->AjouteMembre(L"V", kENTIER);
    pclQ->AjouteMethode(L"m", kM);
    pclQ2 = pclCree(L"Q2", 0x52);
    pclQ2->AjouteMethode(L"m", kM);
    pclP = pclCree(L"P", 0x50);
    Associe(pclP->AjouteMembre(L"Lien", TypeClasse(pclQ)));
    pclS = pclCree(L"S", 0x53);
    pclS->AjouteMethode(L"m", kM);
  }
  void TearDown() override {
    // Reverse order of creation ends R before P, Q and S, which it derives from or refers to.
    for (auto it = tabClasses.rbegin(); it != tabClasses.rend(); ++it) {
      (*it)->CKLCommunClass::Termine();
      (*it)->Release();
    }
  }
  CInstalleServicesValeur clServices{&gclServicesValeurVM};
  CContexteCodeTest clCode;
  std::vector<CClasseTest*> tabClasses;
  CClasseTest* pclQ = nullptr;
  CClasseTest* pclQ2 = nullptr;
  CClasseTest* pclP = nullptr;
  CClasseTest* pclS = nullptr;
};

TEST_F(CAssociationExecution, UneMethodeParLAssociationDUneBaseNeSertQuEnDernier) {
  struct STCas {
    const char* pszCas;
    bool bBaseS;        // R derives from S too (after P)
    bool bAssociationR; // R has its own association member of class Q2
    CElementClasse::EGenre eGenre;
    // A pointer to a data member, so that a row can name one of the fixture's classes; this->*
    // reads it when the answer is compared.
    CClasseTest* CAssociationExecution::*pclClasseCode;  // whose class answers
  };
  // The rows fix the order of preference. S's real method wins over P's association although P is
  // the first base, and an association declared by R itself wins over the one inherited from P.
  // P's association answers when nothing better exists.
  const STCas tab[] = {
      {"seule l'association de la base", false, false, CElementClasse::ASSOCIATION, &CAssociationExecution::pclQ},
      {"une base la definit", true, false, CElementClasse::METHODE_INSTANCE, &CAssociationExecution::pclS},
      {"une association propre", false, true, CElementClasse::ASSOCIATION, &CAssociationExecution::pclQ2},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    // Each row makes a fresh R, because a class keeps the answers to its lookups and the one from
    // a previous row would hide the change of bases. The earlier ones stay in tabClasses until
    // TearDown.
    CClasseTest* pclR = pclCree(L"R", 0x54);
    pclR->AjouteBase(pclP);
    if (st.bBaseS) pclR->AjouteBase(pclS);
    if (st.bAssociationR) Associe(pclR->AjouteMembre(L"Autre", TypeClasse(pclQ2)));
    CElementClasse* p = pclR->pclChercheMethode(CNomStandardPile(L"m"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->veGetType(), st.eGenre);
    // An association element wraps the real one. It has to be unwrapped before the cast to a
    // method element, while a method found directly is used as it is.
    CElementClasse* pclFinal = p->veGetType() == CElementClasse::ASSOCIATION ? p->vpclGetElementAssocie() : p;
    ASSERT_NE(pclFinal, nullptr);
    auto* pclMethode = static_cast<CMethodeClasseInstance*>(pclFinal);
    EXPECT_EQ(pclMethode->pclGetInfoMethode()->pclProprietaire, this->*st.pclClasseCode);
    // The second lookup answers the same element.
    EXPECT_EQ(pclR->pclChercheMethode(CNomStandardPile(L"M")), p);
  }
}

// A method found through an association member: the holder moves to the
// associated instance (with an owning reference) and the method runs there.
TEST_F(CAssociationExecution, UneMethodeParUneAssociationReCibleLeDetenteur) {
  CClasseTest* pclR = pclCree(L"R", 0x54);
  pclR->AjouteBase(pclP);
  // R must already be in tabClasses with its base. Creation order then builds the trees of Q and P
  // before that of R.
  for (CClasseTest* pcl : tabClasses) pcl->InitManipClass();
  CInstanceClasse* pclInstanceQ = pclQ->pclInitInstance(1, L"q", nullptr, nullptr);
  CInstanceClasse* pclInstanceR = pclR->pclInitInstance(1, L"r", nullptr, nullptr);
  ASSERT_NE(pclInstanceR, nullptr);
  // P's association member is the first thing of R's member memory.
  ASSERT_TRUE(CKLClass::s_bReferenceInstanceAvecType(pclInstanceR->pbyGetMembres(), pclQ, pclInstanceR, pclInstanceQ,
                                                     nullptr, nullptr, nullptr));
  EcritEntier(pclInstanceQ->pbyGetMembres(), 77);
  CManipuleInstance clHolder;
  clHolder._SetInstanceClasse(pclInstanceR, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  // A member of the associated class is reached through the association.
  {
    CXError clErreur(&gstMyModuleInfo0);
    CGeneriqueObjet* pcl = clHolder.pclGetMembre(CNomStandardPile(L"v"), &clErreur, 0);
    ASSERT_NE(pcl, nullptr) << clErreur.nGetUserErrorCode();
    pcl->vRelease();
  }
  // Measured before the call, because the number of references at this point also includes the one
  // held by R's association member.
  const i32 nCompte = pclInstanceQ->nGetCompteLangage();
  CXError clErreur(&gstMyModuleInfo0);
  CCodeInfo* pclCode = clHolder.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 0, &clErreur);
  EXPECT_EQ(pclCode, clCode.pclInfo(0x51, kM)) << clErreur.nGetUserErrorCode();
  EXPECT_EQ(clHolder.pclGetInstance(), pclInstanceQ);
  EXPECT_EQ(clHolder.pclGetManipulateur(), pclQ->pclGetManipulateur());
  // The one extra reference is the holder's. It now points to Q's instance instead of R's and must
  // keep it alive for the call; bLibereReferenceInstance gives it back.
  EXPECT_EQ(pclInstanceQ->nGetCompteLangage(), nCompte + 1);
  EXPECT_TRUE(clHolder.bLibereReferenceInstance(nullptr));
  EXPECT_EQ(pclInstanceQ->nGetCompteLangage(), nCompte);
  // Without an associated instance the method cannot be reached.
  CKLClass::s_bReferenceInstanceAvecType(pclInstanceR->pbyGetMembres(), pclQ, pclInstanceR, nullptr, nullptr, nullptr,
                                         nullptr);
  // A new holder is needed because the first one was moved to Q's instance and has since given up
  // its reference.
  CManipuleInstance clVide;
  clVide._SetInstanceClasse(pclInstanceR, nullptr, CManipuleInstance::REFERENCE_AUCUNE);
  CXError clSans(&gstMyModuleInfo0);
  // The class still knows the method through the association, but no instance is there to run it
  // on, so the result is 2401 and not the 2404 of an unknown name.
  EXPECT_EQ(clVide.pclPrepareAppelMethodeGenerique(CNomStandardPile(L"m"), 0, &clSans), nullptr);
  EXPECT_EQ(clSans.nGetUserErrorCode(), 2401u);
  CKLClass::s_bLibereInstance(pclInstanceR, 0, nullptr);
  EXPECT_EQ(pclR->nGetNbInstance(), 0);
  // One reference remains, the one from creation. R's member was emptied beforehand, so freeing R
  // takes nothing more from Q's instance.
  EXPECT_EQ(pclInstanceQ->nGetCompteLangage(), 1);
  CKLClass::s_bLibereInstance(pclInstanceQ, 0, nullptr);
  EXPECT_EQ(pclQ->nGetNbInstance(), 0);
}

// ---- Copies ------------------------------------------------------------------------------------

TEST(CKLClassExecution, CopieDInstances) {
  CClasseTenue cl(CClasseTest::s_pclCree(L"C"));
  cl->AjouteMembre(L"N", kENTIER);
  cl->AjouteMembre(L"S", kCHAINE);
  CClasseTenue clAutre(CClasseTest::s_pclCree(L"Autre"));
  // The same first member as in C, so that the refusal further down comes from the classes being
  // different and not from the type of that member.
  clAutre->AjouteMembre(L"N", kENTIER);
  cl->InitManipClass();
  clAutre->InitManipClass();
  CInstanceClasse* a = cl->pclInitInstance(1, L"a", nullptr, nullptr);
  CInstanceClasse* b = cl->pclInitInstance(1, L"b", nullptr, nullptr);
  CInstanceClasse* c = clAutre->pclInitInstance(1, L"c", nullptr, nullptr);
  EcritEntier(a->pbyGetMembres(), 5);
  CXError clErreur(&gstMyModuleInfo0);
  // Copying an instance onto itself is reported as done. The next copy shows that its value 5 is
  // still there.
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
  // Freed while the three holders are still in scope: an instance must not outlive its class.
  for (CInstanceClasse* p : {a, b, c}) CKLClass::s_bLibereInstance(p, 0, nullptr);
}

// One class loaded by two contexts copies into itself; the same name from
// another library file is another class.
TEST(CKLClassExecution, UneCopieEntreContextesDemandeLeMemeFichierBibliotheque) {
  CFichierVJLPhysique clFichier1(0, nullptr);
  CFichierVJLPhysique clFichier2(0, nullptr);
  CFichierVJLContexte clVJL1(&clFichier1, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  // Two contexts on one physical file. The copy compares the physical files, so this one counts as
  // the same library while clVJL2, on the other file, does not.
  CFichierVJLContexte clVJL1Bis(&clFichier1, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CFichierVJLContexte clVJL2(&clFichier2, CFichierVJLContexte::VJL_NOMMEE, nullptr);
  CElementExecution clElement1, clElement1Bis, clElement2;
  clElement1.m_pclFichierVJL = &clVJL1;
  clElement1Bis.m_pclFichierVJL = &clVJL1Bis;
  clElement2.m_pclFichierVJL = &clVJL2;
  struct STCas {
    const char* pszCas;
    CElementExecution* pclElement;
    const wchar_t* pszNom;
    int eAttendu;
  };
  // The first row also writes the name in capitals, so case does not separate two classes. In the
  // other two the name is identical and the file alone, different or absent, causes the refusal.
  const STCas tab[] = {
      {"meme fichier, autre contexte", &clElement1Bis, L"COMPTE", CKLClass::COPIE_FAITE},
      {"autre fichier", &clElement2, L"Compte", CKLClass::COPIE_INCOMPATIBLE},
      {"sans fichier", nullptr, L"Compte", CKLClass::COPIE_INCOMPATIBLE},
  };
  CClasseTenue cl(CClasseTest::s_pclCree(L"Compte"));
  cl->AjouteMembre(L"N", kENTIER);
  cl->InitChargement(nullptr, &clElement1, nullptr, 24);
  cl->InitManipClass();
  CInstanceClasse* pclSource = cl->pclInitInstance(1, L"s", nullptr, nullptr);
  EcritEntier(pclSource->pbyGetMembres(), 31);
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CClasseTenue clAutre(CClasseTest::s_pclCree(st.pszNom));
    clAutre->AjouteMembre(L"N", kENTIER);
    clAutre->InitChargement(nullptr, st.pclElement, nullptr, 24);
    clAutre->InitManipClass();
    CInstanceClasse* pcl = clAutre->pclInitInstance(1, L"d", nullptr, nullptr);
    const wchar_t* pszIncompatible = nullptr;
    // The error object is null here, so the out pointer is the way the refusal gives its details.
    EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(pcl, clAutre->pclGetManipulateur(), pclSource,
                                                      cl->pclGetManipulateur(), nullptr, nullptr, &pszIncompatible),
              st.eAttendu);
    if (st.eAttendu == CKLClass::COPIE_FAITE) {
      EXPECT_EQ(nLitEntier(pcl->pbyGetMembres()), 31);
    } else {
      // Refused with the out text: the source's name, nothing copied.
      ASSERT_NE(pszIncompatible, nullptr);
      EXPECT_STREQ(pszIncompatible, L"Compte");
      EXPECT_EQ(nLitEntier(pcl->pbyGetMembres()), 0);
    }
    CKLClass::s_bLibereInstance(pcl, 0, nullptr);
  }
  CKLClass::s_bLibereInstance(pclSource, 0, nullptr);
}

// Through a reference declared with the base both sides copy the base's
// part only; two instances of the derived class seen whole copy whole.
TEST_F(CHierarchieExecution, UneReferenceDeLaBaseNeCopieQueLaPartieDeLaBase) {
  // Both objects are of class B. What changes between the two copies is the pair of nodes: A's
  // nodes limit the copy to bytes 0 to 3, B's root nodes extend it to X at offset 4.
  CInstanceClasse* pclAutre = pclB->pclInitInstance(1, L"autre", nullptr, nullptr);
  EcritEntier(pclInstance->pbyGetMembres(), 1);       // NA
  EcritEntier(pclInstance->pbyGetMembres() + 4, 2);   // X
  CKLManipClass* pclNoeudAutre = pclB->pclGetManipulateur()->pclGetManipClasseBase(pclA);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(pclAutre, pclNoeudAutre, pclInstance, pclNoeudA, nullptr,
                                                    &clErreur, nullptr),
            CKLClass::COPIE_FAITE);
  EXPECT_EQ(nLitEntier(pclAutre->pbyGetMembres()), 1);
  // X in the target is still 0 although the source holds 2: the part outside A was left alone.
  EXPECT_EQ(nLitEntier(pclAutre->pbyGetMembres() + 4), 0);
  EXPECT_EQ(CKLClass::s_eVerifieCopieInstanceClasse(pclAutre, pclB->pclGetManipulateur(), pclInstance,
                                                    pclB->pclGetManipulateur(), nullptr, &clErreur, nullptr),
            CKLClass::COPIE_FAITE);
  EXPECT_EQ(nLitEntier(pclAutre->pbyGetMembres() + 4), 2);
  CKLClass::s_bLibereInstance(pclAutre, 0, nullptr);
}

TEST(CKLClassExecution, LesValeursVontAuxMembresParPositionSansLeStatique) {
  CClasseTenue cl(CClasseTest::s_pclCree(L"C"));
  cl->AjouteMembre(L"A", kENTIER);
  cl->AjouteMembre(L"S", kENTIER, accespoo::kPUBLIC | CClasseTest::kSTATIQUE);
  cl->AjouteMembre(L"B", kENTIER);
  // Eight bytes are enough, since the static S has no place in an instance: A is at 0 and B at 4.
  unsigned char aby[8] = {};
  CAny tab[3] = {AnyEntier(8, 1), AnyEntier(8, 2), AnyEntier(8, 3)};
  STTabAny st;
  st.nNb = 3;
  st.pclTab = tab;
  // Values are matched by position in the full list of members. The second value, 2, falls on the
  // static S and is dropped, not shifted to the next member, so B receives 3.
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
    // An integer is simple by itself, so the answer for the structure depends on the second
    // member, V.
    cl->AjouteMembre(L"N", kENTIER);
    cl->AjouteMembre(L"V", st.clType);
    EXPECT_EQ(cl->bVariableComposeeTypeSimple(), st.bSimple);
  }
  // A structure member is judged by its own members; a dynamic string
  // after it still counts.
  CClasseTenue clInterne(CClasseTest::s_pclCree(L"Interne"));
  clInterne->AjouteMembre(L"C", CTypeCommun(static_cast<u16>(16), 8));
  for (bool bChaine : {false, true}) {
    SCOPED_TRACE(bChaine ? "structure puis chaine dynamique" : "structure simple");
    CClasseTenue cl(CClasseTest::s_pclCree(L"Externe"));
    cl->AjouteMembre(L"N", kENTIER);
    CTypeCommun clStructure(static_cast<u16>(36));
    clStructure.SetTypeStructure(clInterne.pcl);
    cl->AjouteMembre(L"S", clStructure);
    // Placed after the structure member on purpose: finding that the structure is simple must not
    // end the check before T is seen.
    if (bChaine) cl->AjouteMembre(L"T", kCHAINE);
    EXPECT_EQ(cl->bVariableComposeeTypeSimple(), !bChaine);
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
  CMachineLocale clVM;
  CXError clErreur(&gstMyModuleInfo0);
  // The static member still counts for a field but writes nothing in it, hence ";12;-3" with an
  // empty start.
  ASSERT_TRUE(cl->bConvertitMembresClasseEnChaine(aby, s, L";", &clVM, &clErreur)) << clErreur.nGetUserErrorCode();
  // The first member is static: the line begins with the separator.
  EXPECT_STREQ(s.pszGet(), L";12;-3");
  unsigned char abyLu[8] = {};
  // 99 is there to be kept: a conversion that reset the members for which the line has no field
  // would turn it into 0.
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
  CMachineLocale clVM;
  // Pass 0 converts to text and pass 1 from text. Both directions must refuse the member with the
  // same code, and each pass has its own error object.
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
    // UNICITE_SEUL asks for the one associated object. With none the error is 2430, and with two,
    // further down, it is 2431.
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
  // Indexes start at 0 and follow the order in which the objects were added, so with two objects 1
  // is the second and 2 is already out of range.
  const STCas tab[] = {
      {"pas unique", 0, ObjetAssocie::UNICITE_SEUL, 2431, nullptr},
      {"hors limites", 2, ObjetAssocie::UNICITE_AUCUNE, 2304, nullptr},
      {"le second", 1, ObjetAssocie::UNICITE_AUCUNE, 0, pclSecond},
  };
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    CSLevel clObjet;
    CXError clErreur(&gstMyModuleInfo0);
    // A row with error 0 must succeed and the others must fail, so one column drives both checks.
    EXPECT_EQ(clHolder.bEmpileObjetAssocie(st.nIndice, st.eUnicite, &clObjet, &clErreur), st.nErreur == 0);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nErreur);
    if (st.pclAttendu != nullptr) {
      EXPECT_EQ(clObjet.pGetPointeur(), st.pclAttendu);
      // The stack level gives up the object here, before the instance is freed at the end of the
      // test.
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
  // The level is emptied without a release, and the array is then released by hand on the next
  // line. Its elements refer to the two instances, so this has to happen before those are freed.
  clTableau.__Vide();
  pclTableau->vRelease(nullptr);
  // The associations are removed before the two instances are freed, so that pclInstance is not
  // left with references to them. The final count of 0 confirms that none remains.
  pclInstance->SupprimeObjetAssocie(pclPremier);
  pclInstance->SupprimeObjetAssocie(pclSecond);
  CKLClass::s_bLibereInstance(pclPremier, 0, nullptr);
  CKLClass::s_bLibereInstance(pclSecond, 0, nullptr);
  EXPECT_EQ(pclA->nGetNbInstance(), 0);
}

}  // namespace
}  // namespace vj::test

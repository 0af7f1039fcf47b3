// The module base: the reference-counted start and end, the notification
// entry and the execution object, against a fake machine library.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "include/IGlobalFactory.h"
#include "tests/support/BibliothequesTest.h"
#include "tests/support/FakeGlobalFactory.h"
#include "tests/support/FakeInfoLocale.h"
#include "util/buffers/IMessageDigest.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/tests/RessourcesTest.h"
#include "util/module/CBaseExecutionDLL.h"
#include "util/module/CKLLibrary.h"
#include "util/module/CRecycleurMemoire.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif
#include "util/module/ModuleBase.h"

namespace vj {
namespace {

using test::CBibliothequeTest;
using test::CJournalBibliotheque;
using test::STEvenement;

std::vector<std::string>& gtabAppels() {
  static std::vector<std::string> s;
  return s;
}
bool gbInitialiseDLL = true;
bool gbTypesDINO = true;
bool gbDumpMemoire = true;
bool gbInitLibrary = true;
int gnExecutionsCreees = 0;

class CExecutionTest : public CBaseExecutionDLL {
 public:
  bool vbInitialiseDLL() override {
    gtabAppels().push_back("vbInitialiseDLL");
    return gbInitialiseDLL;
  }
  void vSetUtilisation(unsigned int n1, unsigned int n2) override {
    gtabAppels().push_back("vSetUtilisation " + std::to_string(n1) + " " + std::to_string(n2));
  }
  void vTermineDLL() override { gtabAppels().push_back(bGetTermine() ? "vTermineDLL" : "vTermineDLL sans drapeau"); }
  void vChangeLangue() override { gtabAppels().push_back("vChangeLangue"); }
  void vDesactiveApplication() override { gtabAppels().push_back("vDesactiveApplication"); }
  void vReactiveApplication() override { gtabAppels().push_back("vReactiveApplication"); }
  bool vbInitialiseTypeDINO(CXError*) override {
    gtabAppels().push_back("vbInitialiseTypeDINO");
    return gbTypesDINO;
  }
  bool vbDumpMemoire(IDumpMemoire*) override {
    gtabAppels().push_back("vbDumpMemoire");
    return gbDumpMemoire;
  }
  ~CExecutionTest() override { gtabAppels().push_back("detruit"); }
};

CBaseExecutionDLL* pclCreeTest() {
  ++gnExecutionsCreees;
  return new CExecutionTest();
}
bool bInitLibraryTest(HINSTANCE__*) {
  gtabAppels().push_back("init");
  return gbInitLibrary;
}
void TermLibraryTest() { gtabAppels().push_back("term"); }

const STDeclareProxy gstExports[] = {{1, nVersionProxy(22, 0), nVersionProxy(19, 0)}, {2, 3, 4}};
const STDeclareProxy gstImports[] = {{7, 72, nVersionProxy(94, 118)}};
const STModuleBase gstModuleTest = {
    &pclCreeTest, &bInitLibraryTest, &TermLibraryTest, gstExports, 2, gstImports, 1,
};

using CFactoryTest = test::CFakeGlobalFactoryVersion;

STInitDLL stInit(HINSTANCE__* hVM, std::size_t nTaille = sizeof(STInitDLL), ILibShop* piShop = nullptr) {
  return STInitDLL{nTaille, hVM, 4, 9, piShop};
}

class ModuleBase : public testing::Test {
 protected:
  void SetUp() override {
    CModuleCourant::Declare(&gstMyModuleInfoTest, L"VJTE");
    CModuleBase::Declare(&gstModuleTest);
    gtabAppels().clear();
    CJournalBibliotheque::Vide();
    gbInitialiseDLL = gbTypesDINO = gbDumpMemoire = gbInitLibrary = true;
    gnExecutionsCreees = 0;
  }
  void TearDown() override {
    CBaseExecutionDLL::s_TermineMoiMeme();
    CBaseExecutionDLL::ms_nNbInitialisation = 0;
    gnNbRef = 0;
    CInformationDLL::ResetAll();
    CModuleBase::Declare(nullptr);
    CModuleCourant::Declare(nullptr, nullptr);
  }
  // The sub-codes of 3053 the machine was asked, in order.
  static std::vector<std::intptr_t> tabSousCodes() {
    std::vector<std::intptr_t> v;
    for (const STEvenement& e : CJournalBibliotheque::tab()) {
      if (e.sQuoi == "3053") v.push_back(e.n1);
    }
    return v;
  }
  static bool bMachineAppelee(std::intptr_t nCode) {
    for (const STEvenement& e : CJournalBibliotheque::tab()) {
      if (e.sQuoi == "Execution" && e.n1 == nCode) return true;
    }
    return false;
  }
};

TEST_F(ModuleBase, NotificationsWithoutExecutionObject) {
  struct {
    int nCode;
    std::intptr_t nAttendu;
  } const tab[] = {{4879, 1}, {5684, 1}, {5864, 1}, {5238, 0}, {4963, 1}, {3984, 0}, {0, 0}, {12345, 0}, {4875, 1}};
  for (const auto& c : tab) EXPECT_EQ(Execution(c.nCode, nullptr), c.nAttendu) << c.nCode;
  EXPECT_EQ(gnExecutionsCreees, 0);
  EXPECT_TRUE(gtabAppels().empty());
}

TEST_F(ModuleBase, TwoStartUpsNeedTwoEnds) {
  STInitDLL st = stInit(nullptr);
  EXPECT_EQ(Execution(3985, &st), 1);
  EXPECT_EQ(Execution(3985, &st), 1);
  EXPECT_EQ(gnExecutionsCreees, 1);
  EXPECT_EQ(CBaseExecutionDLL::ms_nNbInitialisation, 2);
  EXPECT_EQ(Execution(4875, nullptr), 1);
  EXPECT_NE(gpclExecutionDLL, nullptr);
  EXPECT_EQ(Execution(4875, nullptr), 1);
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  EXPECT_EQ(Execution(4875, nullptr), 1);
  EXPECT_EQ(CBaseExecutionDLL::ms_nNbInitialisation, 0);
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"vbInitialiseDLL", "vSetUtilisation 4 9", "vbInitialiseDLL",
                                                    "vSetUtilisation 4 9", "vTermineDLL", "detruit"}));
}

TEST_F(ModuleBase, StartUpReadsTheMachinesInformation) {
  CBibliothequeTest clVM("vm");
  ASSERT_NE(clVM.h(), nullptr);
  test::CFakeInfoLocale clLocale;
  CFactoryTest clFactory(2);
  signed char bMultithread = 0;
  clVM.FixeReponse3053(INFOVM_GLOBAL_FACTORY, &clFactory);
  clVM.FixeReponse3053(INFOVM_INFO_LOCALE, static_cast<IInfoLocale*>(&clLocale));
  clVM.FixeReponse3053(INFOVM_CODE_PRODUIT, 11);
  clVM.FixeReponse3053(INFOVM_CODE_PRODUIT_REEL, 12);
  clVM.FixeReponse3053(INFOVM_LANGUE_INTERNE, 3);
  clVM.FixeReponse3053(INFOVM_NOM_PRODUIT, L"Produit");
  clVM.FixeReponse3053(INFOVM_OPTIONS, 0x55);
  clVM.FixeReponse3053(INFOVM_VERSION_ACTIVE, 30);
  clVM.FixeReponse3053(INFOVM_MULTITHREAD, &bMultithread);
  auto* piShop = reinterpret_cast<ILibShop*>(0x5000);
  STInitDLL st = stInit(clVM.hInstance(), sizeof(STInitDLL), piShop);
  EXPECT_EQ(Execution(3985, &st), 1);
  // The binding first, then the rest; the shop came with the record.
  EXPECT_EQ(tabSousCodes(), (std::vector<std::intptr_t>{9, 10, 12, 13, 15, 1, 5, 2, 3, 4, 8, 14}));
  EXPECT_EQ(CInformationDLL::ms_piGlobalFactory, &clFactory);
  EXPECT_EQ(CInformationDLL::ms_piInfoLocale, &clLocale);
  EXPECT_EQ(CInformationDLL::ms_piLibShop, piShop);
  EXPECT_EQ(CInformationDLL::ms_nCodeProduitExecution, 11);
  EXPECT_EQ(CInformationDLL::ms_nCodeProduitReel, 12);
  EXPECT_EQ(CInformationDLL::ms_nLangueInterne, 3);
  EXPECT_STREQ(CInformationDLL::ms_pszNomProduit, L"Produit");
  EXPECT_EQ(CInformationDLL::ms_dwOptions, 0x55u);
  EXPECT_EQ(CInformationDLL::ms_dwVersionActive, 30u);
  EXPECT_EQ(CInformationDLL::ms_pbMultithread, &bMultithread);
  EXPECT_EQ(CBaseExecutionDLL::s_hGetHinstanceVM(), clVM.hInstance());
  // A smaller active version is not taken.
  clVM.FixeReponse3053(INFOVM_VERSION_ACTIVE, 25);
  EXPECT_EQ(Execution(3985, &st), 1);
  EXPECT_EQ(CInformationDLL::ms_dwVersionActive, 30u);
  // The machine changes the locale information.
  test::CFakeInfoLocale clAutre;
  EXPECT_EQ(Execution(4878, static_cast<IInfoLocale*>(&clAutre)), 1);
  EXPECT_EQ(CInformationDLL::ms_piInfoLocale, &clAutre);
}

TEST_F(ModuleBase, ShopIsAskedWhenTheRecordHasNone) {
  CBibliothequeTest clVM("vm");
  auto* piShop = reinterpret_cast<ILibShop*>(0x6000);
  clVM.FixeReponse3053(INFOVM_LIBSHOP, piShop);
  for (std::size_t nTaille : {std::size_t{15}, sizeof(STInitDLL)}) {
    CJournalBibliotheque::Vide();
    CInformationDLL::ms_piLibShop = nullptr;
    STInitDLL st = stInit(clVM.hInstance(), nTaille, nTaille > 15 ? nullptr : reinterpret_cast<ILibShop*>(0x7000));
    EXPECT_EQ(Execution(3985, &st), 1);
    const std::vector<std::intptr_t> v = tabSousCodes();
    ASSERT_GE(v.size(), 6u);
    EXPECT_EQ(v[5], 7) << nTaille;
    EXPECT_EQ(CInformationDLL::ms_piLibShop, piShop) << nTaille;
  }
}

TEST_F(ModuleBase, MachineWithoutExecutionFailsTheStartUp) {
  CBibliothequeTest clNu("nu");
  ASSERT_NE(clNu.h(), nullptr);
  STInitDLL st = stInit(clNu.hInstance());
  EXPECT_EQ(Execution(3985, &st), 0);
  EXPECT_EQ(CBaseExecutionDLL::ms_nNbInitialisation, 0);
  EXPECT_NE(gpclExecutionDLL, nullptr);  // the failed object stays
  EXPECT_TRUE(gtabAppels().empty());
  STInitDLL stSansVM = stInit(nullptr);
  EXPECT_EQ(Execution(3985, &stSansVM), 1);  // and is initialised by the next start-up
  EXPECT_EQ(gnExecutionsCreees, 1);
  EXPECT_EQ(Execution(3985, nullptr), 0);
}

TEST_F(ModuleBase, FailedInitialisationCountsNoStartUp) {
  gbInitialiseDLL = false;
  STInitDLL st = stInit(nullptr);
  EXPECT_EQ(Execution(3985, &st), 0);
  EXPECT_EQ(CBaseExecutionDLL::ms_nNbInitialisation, 0);
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"vbInitialiseDLL"}));
}

TEST_F(ModuleBase, NotificationsReachTheHooks) {
  STInitDLL st = stInit(nullptr);
  ASSERT_EQ(Execution(3985, &st), 1);
  gtabAppels().clear();
  EXPECT_EQ(Execution(4879, nullptr), 1);
  EXPECT_EQ(Execution(5684, nullptr), 1);
  EXPECT_EQ(Execution(5864, nullptr), 1);
  EXPECT_EQ(Execution(5238, nullptr), 1);
  gbDumpMemoire = false;
  EXPECT_EQ(Execution(5238, nullptr), 0);
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"vChangeLangue", "vDesactiveApplication", "vReactiveApplication",
                                                    "vbDumpMemoire", "vbDumpMemoire"}));
}

TEST_F(ModuleBase, DynamicTypesNeedAFactoryOfVersion2) {
  CXError clErreur(&gstMyModuleInfoTest);
  CFactoryTest clAncienne(1);
  CFactoryTest clNouvelle(2);
  CInformationDLL::ms_piGlobalFactory = &clAncienne;
  EXPECT_EQ(Execution(4963, &clErreur), 1);
  CInformationDLL::ms_piGlobalFactory = &clNouvelle;
  EXPECT_EQ(Execution(4963, &clErreur), 2);  // no execution object
  STInitDLL st = stInit(nullptr);
  ASSERT_EQ(Execution(3985, &st), 1);
  EXPECT_EQ(Execution(4963, &clErreur), 1);
  gbTypesDINO = false;
  EXPECT_EQ(Execution(4963, &clErreur), 2);
  CInformationDLL::ms_piGlobalFactory = &clAncienne;
  EXPECT_EQ(Execution(4963, &clErreur), 1);
}

TEST_F(ModuleBase, SelfInitialisation) {
  EXPECT_TRUE(CBaseExecutionDLL::s_bInitialiseMoiMeme(nullptr));
  EXPECT_TRUE(CBaseExecutionDLL::s_bInitialiseMoiMeme(nullptr));
  EXPECT_EQ(gnExecutionsCreees, 1);
  ASSERT_NE(gpclExecutionDLL, nullptr);
  EXPECT_TRUE(gpclExecutionDLL->bGetTermine());
  // The end of the library leaves an object that started itself to its owner.
  CBaseExecutionDLL::s_TermineDLL();
  EXPECT_NE(gpclExecutionDLL, nullptr);
  CBaseExecutionDLL::s_TermineMoiMeme();
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"vbInitialiseDLL", "detruit"}));
}

TEST_F(ModuleBase, FailedSelfInitialisationLeavesNoObject) {
  CBibliothequeTest clNu("nu");
  EXPECT_FALSE(CBaseExecutionDLL::s_bInitialiseMoiMeme(clNu.hInstance()));
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  gbInitialiseDLL = false;
  EXPECT_FALSE(CBaseExecutionDLL::s_bInitialiseMoiMeme(nullptr));
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  gbInitialiseDLL = true;
  CBibliothequeTest clVM("vm");
  EXPECT_TRUE(CBaseExecutionDLL::s_bInitialiseMoiMeme(clVM.hInstance()));
  EXPECT_EQ(CBaseExecutionDLL::s_hGetHinstanceVM(), clVM.hInstance());
  EXPECT_EQ(tabSousCodes(), (std::vector<std::intptr_t>{9, 10, 12, 13, 15}));
}

TEST_F(ModuleBase, EndWithout4875TellsTheMachine) {
  CBibliothequeTest clVM("vm");
  STInitDLL st = stInit(clVM.hInstance());
  ASSERT_EQ(Execution(3985, &st), 1);
  CBaseExecutionDLL::s_TermineDLL();
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  EXPECT_TRUE(bMachineAppelee(3052));
  // An object that no machine started goes too, without telling anyone.
  CJournalBibliotheque::Vide();
  STInitDLL stSansVM = stInit(nullptr);
  ASSERT_EQ(Execution(3985, &stSansVM), 1);
  CBaseExecutionDLL::s_TermineDLL();
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  EXPECT_TRUE(CJournalBibliotheque::tab().empty());
}

TEST_F(ModuleBase, ThreadsStackAndMachineQuestions) {
  EXPECT_EQ(CBaseExecutionDLL::s_DebutThread(), 0);
  EXPECT_FALSE(CBaseExecutionDLL::s_bRemplitPileC(1, nullptr, 0, 0));
  CBibliothequeTest clVM("vm");
  clVM.FixeReponse3053(INFOVM_SMARTPHONE, 2);
  clVM.FixeReponse3053(INFOVM_DOTNET, 1);
  clVM.FixeReponse3053(INFOVM_LIBSHOP, 0x8000);
  STInitDLL st = stInit(clVM.hInstance(), sizeof(STInitDLL), reinterpret_cast<ILibShop*>(0x9000));
  ASSERT_EQ(Execution(3985, &st), 1);
  CJournalBibliotheque::Vide();
  EXPECT_EQ(CBaseExecutionDLL::s_DebutThread(), 36);
  EXPECT_EQ(CBaseExecutionDLL::s_FinThread(), 37);
  wchar_t sz[16] = {};
  EXPECT_TRUE(CBaseExecutionDLL::s_bRemplitPileC(3, sz, 16, 1));
  EXPECT_STREQ(sz, L"pile");
  EXPECT_EQ(CJournalBibliotheque::tab(),
            (std::vector<STEvenement>{{"3645", 0, 0}, {"3795", 0, 0}, {"3184", 3, 16}}));
  EXPECT_EQ(CBaseExecutionDLL::s_eGetModeSmartphone(), 2);
  EXPECT_TRUE(gpclExecutionDLL->_bUtiliseNET());
  // The shop is asked only when none is known.
  CBaseExecutionDLL::s_InitLibShopMoiMeme();
  EXPECT_EQ(CInformationDLL::ms_piLibShop, reinterpret_cast<ILibShop*>(0x9000));
  CInformationDLL::ms_piLibShop = nullptr;
  CBaseExecutionDLL::s_InitLibShopMoiMeme();
  EXPECT_EQ(CInformationDLL::ms_piLibShop, reinterpret_cast<ILibShop*>(0x8000));
}

TEST_F(ModuleBase, ReferenceCountedStartAndEnd) {
  IMessageDigest::ms_nDllNum = -1;
  auto* h = reinterpret_cast<HINSTANCE__*>(0x4242);
  EXPECT_TRUE(bInitLibrary(h));
  EXPECT_TRUE(bInitLibrary(h));
  EXPECT_EQ(gnNbRef, 2);
  EXPECT_EQ(ghInstanceDll, h);
  EXPECT_EQ(CKLLibrary::m_ghInstance, h);
  EXPECT_EQ(IMessageDigest::ms_nDllNum, 99);
  STInitDLL st = stInit(nullptr);
  ASSERT_EQ(Execution(3985, &st), 1);
  TermLibrary();
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"init", "vbInitialiseDLL", "vSetUtilisation 4 9"}));
  TermLibrary();  // ends the execution object that got no 4875, then the library's own part
  EXPECT_EQ(gpclExecutionDLL, nullptr);
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"init", "vbInitialiseDLL", "vSetUtilisation 4 9", "detruit",
                                                    "term"}));
  TermLibrary();  // without its bInitLibrary: nothing
  EXPECT_EQ(gnNbRef, 0);
  EXPECT_EQ(gtabAppels().size(), 5u);
}

TEST_F(ModuleBase, TheBoundsComeBeforeTheResourcesAndAfterEverything) {
  // What a library needs before its resources start (its string
  // allocator) and may end only at the very end.
  CModuleBase::DeclareBornes([] { gtabAppels().push_back(ghInstanceDll == nullptr ? "avant" : "avant tard"); },
                             [] { gtabAppels().push_back("apres"); });
  ghInstanceDll = nullptr;
  auto* h = reinterpret_cast<HINSTANCE__*>(0x4343);
  EXPECT_TRUE(bInitLibrary(h));
  EXPECT_TRUE(bInitLibrary(h));  // counted only
  TermLibrary();
  TermLibrary();
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"avant", "init", "term", "apres"}));
  CModuleBase::DeclareBornes(nullptr, nullptr);
}

TEST_F(ModuleBase, FailingOwnStartKeepsTheCount) {
  gbInitLibrary = false;
  EXPECT_FALSE(bInitLibrary(nullptr));
  EXPECT_EQ(gnNbRef, 1);
  EXPECT_TRUE(bInitLibrary(nullptr));  // already counted: nothing runs again
  TermLibrary();
  TermLibrary();
  EXPECT_EQ(gtabAppels(), (std::vector<std::string>{"init", "term"}));
}

TEST_F(ModuleBase, DeclaresTheProxyTables) {
  const STDeclareProxy* pExports = nullptr;
  const STDeclareProxy* pImports = nullptr;
  u16 nExports = 0, nImports = 0;
  DeclareProxy(&pExports, &nExports, &pImports, &nImports);
  EXPECT_EQ(pExports, gstExports);
  EXPECT_EQ(nExports, 2);
  EXPECT_EQ(pImports, gstImports);
  EXPECT_EQ(nImports, 1);
  EXPECT_EQ(gstExports[0].n2, 22u);
  EXPECT_EQ(gstImports[0].n3, 0x0076005Eu);
  DeclareProxy(nullptr, nullptr, nullptr, nullptr);
  CModuleBase::Declare(nullptr);
  DeclareProxy(&pExports, &nExports, &pImports, &nImports);
  EXPECT_EQ(pExports, nullptr);
  EXPECT_EQ(nExports, 0);
  EXPECT_EQ(pImports, nullptr);
  EXPECT_EQ(nImports, 0);
}

TEST_F(ModuleBase, WithoutDeclaredModuleTheBaseObjectServes) {
  CModuleBase::Declare(nullptr);
  STInitDLL st = stInit(nullptr);
  EXPECT_EQ(Execution(3985, &st), 1);
  EXPECT_NE(gpclExecutionDLL, nullptr);
  EXPECT_EQ(gnExecutionsCreees, 0);
  EXPECT_EQ(Execution(5238, nullptr), 0);  // the base dumps nothing
  EXPECT_EQ(Execution(4875, nullptr), 1);
}

TEST_F(ModuleBase, EndOfTheExecutionObjectEmptiesTheRecyclers) {
  CRecycleurMemoire cl1(24);
  CRecycleurMemoire cl2(100);
  void* p1 = cl1.pAlloue();
  void* p2 = cl2.pAlloue();
  void* p3 = cl2.pAlloue();
  cl1.Libere(p1);
  cl2.Libere(p2);
  EXPECT_EQ(cl2.pAlloue(), p2);  // a cached block comes back first
  cl2.Libere(p2);
  cl2.Libere(p3);
  EXPECT_EQ(cl1.nGetNbLibres(), 1u);
  EXPECT_EQ(cl2.nGetNbLibres(), 2u);
  STInitDLL st = stInit(nullptr);
  ASSERT_EQ(Execution(3985, &st), 1);
  ASSERT_EQ(Execution(4875, nullptr), 1);
  EXPECT_EQ(cl1.nGetNbLibres(), 0u);
  EXPECT_EQ(cl2.nGetNbLibres(), 0u);
}

TEST(RecycleurMemoire, ABoundedRecyclerKeepsNoMoreBlocksThanItsBound) {
  CRecycleurMemoire cl(64, 2);
  void* tab[3] = {cl.pAlloue(), cl.pAlloue(), cl.pAlloue()};
  for (void* p : tab) cl.Libere(p);
  EXPECT_EQ(cl.nGetNbLibres(), 2u);
  EXPECT_EQ(cl.pAlloue(), tab[1]);  // the last one cached comes back first
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  cl.Libere(tab[1]);
}

// A recycler's list of kept blocks starts without room and doubles it as
// blocks come back (16, 32, 64 ...): across each of its growths, and up to
// a bound that falls on, before or after one, it keeps every block given
// back within the bound, frees the others, and hands them out last kept
// first.
TEST(RecycleurMemoire, ItsListGrowsAcrossItsRoomsUpToItsBoundAndHandsTheBlocksBackLastFirst) {
  struct STCas {
    std::size_t nMax;
    std::size_t nRendus;
    std::size_t nGardes;
  };
  const STCas tabCas[] = {
      {SIZE_MAX, 1, 1},   {SIZE_MAX, 15, 15}, {SIZE_MAX, 16, 16}, {SIZE_MAX, 17, 17},
      {SIZE_MAX, 33, 33}, {SIZE_MAX, 100, 100}, {16, 17, 16},     {20, 40, 20},
      {32, 32, 32},       {33, 70, 33},       {1, 3, 1},
  };
  for (const STCas& st : tabCas) {
    SCOPED_TRACE(testing::Message() << "bound " << st.nMax << ", " << st.nRendus << " given back");
    CRecycleurMemoire cl(40, st.nMax);
    std::vector<void*> tab;
    for (std::size_t i = 0; i < st.nRendus; ++i) {
      tab.push_back(cl.pAlloue());
      std::memset(tab.back(), static_cast<int>(i), 40);
    }
    for (void* p : tab) cl.Libere(p);
    ASSERT_EQ(cl.nGetNbLibres(), st.nGardes);
    for (std::size_t i = st.nGardes; i-- > 0;) EXPECT_EQ(cl.pAlloue(), tab[i]) << i;
    EXPECT_EQ(cl.nGetNbLibres(), 0u);
    // Kept again into the grown room, then freed with the recycler.
    for (std::size_t i = 0; i < st.nGardes; ++i) cl.Libere(tab[i]);
    EXPECT_EQ(cl.nGetNbLibres(), st.nGardes);
  }
}

// Threads taking and giving back blocks of one bounded recycler at once:
// a block is never handed to two holders (each writes its mark over the
// whole block and finds it intact before giving it back), and the count
// stays within the bound.
TEST(RecycleurMemoire, ThreadsAtOnceNeverHoldTheSameBlock) {
  constexpr std::size_t kTAILLE = 64;
  CRecycleurMemoire cl(kTAILLE, 16);
  std::atomic<int> nFautes{0};
  auto Travail = [&](unsigned char byMarque) {
    void* tab[8] = {};
    for (int nTour = 0; nTour < 4000; ++nTour) {
      for (void*& p : tab) {
        p = cl.pAlloue();
        std::memset(p, byMarque, kTAILLE);
      }
      for (void* p : tab) {
        const auto* pby = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < kTAILLE; ++i)
          if (pby[i] != byMarque) {
            ++nFautes;
            break;
          }
        cl.Libere(p);
      }
    }
  };
  std::vector<std::thread> tabFils;
  for (unsigned char by = 1; by <= 4; ++by) tabFils.emplace_back(Travail, by);
  for (std::thread& t : tabFils) t.join();
  EXPECT_EQ(nFautes.load(), 0);
  EXPECT_LE(cl.nGetNbLibres(), 16u);
}

// The same without a bound, the threads holding more blocks at once than
// the list's first rooms: its growths, each taken with the lock left and
// taken again, happen while the others take and give back; every block is
// kept in the end, none twice.
TEST(RecycleurMemoire, ThreadsAtOnceGrowTheListWithoutLosingOrDoublingABlock) {
  constexpr std::size_t kTAILLE = 32;
  constexpr int kPAR_FIL = 40;
  constexpr int kFILS = 6;
  CRecycleurMemoire cl(kTAILLE);
  std::atomic<int> nFautes{0};
  auto Travail = [&](unsigned char byMarque) {
    void* tab[kPAR_FIL] = {};
    for (int nTour = 0; nTour < 500; ++nTour) {
      for (void*& p : tab) {
        p = cl.pAlloue();
        std::memset(p, byMarque, kTAILLE);
      }
      for (void* p : tab) {
        if (static_cast<const unsigned char*>(p)[kTAILLE - 1] != byMarque) ++nFautes;
        cl.Libere(p);
      }
    }
  };
  std::vector<std::thread> tabFils;
  for (unsigned char by = 1; by <= kFILS; ++by) tabFils.emplace_back(Travail, by);
  for (std::thread& t : tabFils) t.join();
  EXPECT_EQ(nFautes.load(), 0);
  const std::size_t nGardes = cl.nGetNbLibres();
  EXPECT_GE(nGardes, static_cast<std::size_t>(kPAR_FIL));
  EXPECT_LE(nGardes, static_cast<std::size_t>(kPAR_FIL * kFILS));
  std::vector<void*> tabTous;
  for (std::size_t i = 0; i < nGardes; ++i) tabTous.push_back(cl.pAlloue());
  std::sort(tabTous.begin(), tabTous.end());
  EXPECT_EQ(std::adjacent_find(tabTous.begin(), tabTous.end()), tabTous.end());
  for (void* p : tabTous) cl.Libere(p);
}

// Under the address checker a cached block is unreadable, every word of it,
// and readable whole once handed out again; a block past the bound goes to
// the heap as it is.
TEST(RecycleurMemoire, ACachedBlockIsUnreadableUntilHandedOutAgain) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  CRecycleurMemoire cl(48, 1);
  void* p = cl.pAlloue();
  void* q = cl.pAlloue();
  std::memset(p, 0x5A, 48);
  cl.Libere(p);
  cl.Libere(q);  // past the bound: freed
  for (std::size_t i = 0; i < 48; i += 8) EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(p) + i)) << i;
  EXPECT_EQ(cl.pAlloue(), p);
  EXPECT_EQ(__asan_region_is_poisoned(p, 48), nullptr);
  std::memset(p, 0, 48);
  cl.Libere(p);
  CRecycleurMemoire::s_VideTout();  // the block unmarked before its free
  EXPECT_EQ(cl.nGetNbLibres(), 0u);
#else
  GTEST_SKIP() << "the address checker's marks";
#endif
#else
  GTEST_SKIP() << "the address checker's marks";
#endif
}

// A full recycler emptied keeps blocks again up to its bound, and an empty
// one hands out new blocks (neither waits on the other's last count).
TEST(RecycleurMemoire, AnEmptiedRecyclerKeepsBlocksAgain) {
  CRecycleurMemoire cl(64, 2);
  void* tab[2] = {cl.pAlloue(), cl.pAlloue()};
  for (void* p : tab) cl.Libere(p);
  ASSERT_EQ(cl.nGetNbLibres(), 2u);
  CRecycleurMemoire::s_VideTout();
  EXPECT_EQ(cl.nGetNbLibres(), 0u);
  void* tabNouveau[2] = {cl.pAlloue(), cl.pAlloue()};
  ASSERT_NE(tabNouveau[0], nullptr);
  ASSERT_NE(tabNouveau[1], nullptr);
  for (void* p : tabNouveau) cl.Libere(p);
  ASSERT_EQ(cl.nGetNbLibres(), 2u);
  EXPECT_EQ(cl.pAlloue(), tabNouveau[1]);
  cl.Libere(tabNouveau[1]);
}

// A class that others may derive from: its own objects' blocks go to its
// recycler and come back from it, a larger derived object's go to the
// heap, and a derived object of the class's very size takes and gives
// back a recycled block. The size given to the delete decides, as the
// virtual destructor gives it.
namespace {
struct STBaseRecyclee {
  virtual ~STBaseRecyclee() = default;
  static void* operator new(std::size_t n) { return pAlloueRecycleOuTas<STBaseRecyclee, 2>(n); }
  static void operator delete(void* p, std::size_t n) noexcept { LibereRecycleOuTas<STBaseRecyclee, 2>(p, n); }
  long nValeur[6] = {};
};
struct STDeriveeLarge final : STBaseRecyclee {
  long nEnPlus[4] = {};
};
struct STDeriveeMemeTaille final : STBaseRecyclee {
  void Rien() {}
};
}  // namespace

TEST(RecycleurMemoire, AClassRecyclesItsOwnSizeAndLeavesLargerDerivedObjectsToTheHeap) {
  static_assert(sizeof(STDeriveeMemeTaille) == sizeof(STBaseRecyclee));
  static_assert(sizeof(STDeriveeLarge) > sizeof(STBaseRecyclee));
  CRecycleurMemoire& cl = clRecycleurExactDe<STBaseRecyclee, 2>();
  CRecycleurMemoire::s_VideTout();
  ASSERT_EQ(cl.nGetNbLibres(), 0u);
  STBaseRecyclee* p = new STBaseRecyclee;
  void* pBloc = p;
  delete p;
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  // A larger derived object, deleted through the base: the heap's, both ways.
  STBaseRecyclee* pLarge = new STDeriveeLarge;
  EXPECT_NE(static_cast<void*>(pLarge), pBloc);
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  delete pLarge;
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  // One of the same size takes the kept block and gives it back.
  STBaseRecyclee* pMeme = new STDeriveeMemeTaille;
  EXPECT_EQ(static_cast<void*>(pMeme), pBloc);
  EXPECT_EQ(cl.nGetNbLibres(), 0u);
  delete pMeme;
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  // The bound holds: three given back, two kept.
  STBaseRecyclee* tab[3] = {new STBaseRecyclee, new STBaseRecyclee, new STBaseRecyclee};
  for (STBaseRecyclee* pcl : tab) delete pcl;
  EXPECT_EQ(cl.nGetNbLibres(), 2u);
  CRecycleurMemoire::s_VideTout();
}

TEST(ModuleBaseAllocation, KeepsNoAccounting) {
  EXPECT_FALSE(Alloc_bMarque());
  EXPECT_FALSE(Alloc_bDump(L"x", 0));
  EXPECT_EQ(Alloc_nTailleTotale(), 0);
}

}  // namespace
}  // namespace vj

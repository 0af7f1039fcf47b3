// The component library base: identity, errors, the current call and the
// variable hooks, the running treatment and the names of table entries.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <thread>
#include <vector>
#include <pthread.h>

#include "include/IInformationComposante.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"
#include "util/errors/tests/RessourcesTest.h"
#include "util/module/CKLLibrary.h"
#include "util/strings/CXYString.h"

namespace vj {

// Table rows as a component declares them; their layout is the component's.
struct STKLFonction {
  // CInfoComposanteTest names the row whose nNumero is 2 and answers null for the others.
  int nNumero;
};

namespace {

// Both start at -1, a value the test never passes, so an entry that was not called cannot look
// like a match.
int gnDernierCodeInfo = -1;
int gnDernierIndiceInfo = -1;
int gnInfo = 0;
// Notes its arguments and answers the address of gnInfo, by which a test knows that the pointer
// came from here.
void* InfoComposanteTest(unsigned int nCode, int nIndice) {
  gnDernierCodeInfo = static_cast<int>(nCode);
  gnDernierIndiceInfo = nIndice;
  return &gnInfo;
}

// The one error the tests raise: read back as user error 9001 at ERRORLEVEL_3.
const STErrorDef gstErreurs[] = {{9001, 100, 9001, 3}};
// The initialisers go by position, so they must follow the order of _stMyModuleInfo. The 7 is what
// the identity test reads back as version, library number and the error's module number.
const _stMyModuleInfo gstModule7 = {
    gstErreurs, std::size(gstErreurs), 7, L"vjtest.dylib", L"1.2.3", &bGetResAnsi99, nullptr, nullptr, 1,
    nullptr, nullptr, &InfoComposanteTest, nullptr, {nullptr, nullptr, nullptr},
};

// A component that declares one variable.
class CComposanteTest : public CKLLibrary {
 public:
  CComposanteTest() : CKLLibrary(&gstModule7) {}
  // Notes the call that is current while the hook runs: the caller's former call is expected back
  // afterwards, so a test could not see it later. Only variable 3 has an address.
  void* pGetVariableAdresse(int n) override {
    m_nVariableDemandee = n;
    m_pstAppelPendant = pstGetAppelCourant();
    return n == 3 ? &m_nVariable : nullptr;
  }
  // Variable 4 raises an error from inside the hook, the case in which bSignaleEcritureVariable
  // must answer false.
  void EcritVariable(int n, int nSecond) override {
    m_nEcrite = n;
    m_nSecondEcrit = nSecond;
    m_pstAppelPendant = pstGetAppelCourant();
    if (n == 4) RaiseError(&gstModule7, 9001);
  }
  int m_nVariable = 42;
  int m_nVariableDemandee = -1;
  int m_nEcrite = -1;
  int m_nSecondEcrit = -1;
  // Points to a call owned by the test and is only compared, not read through.
  STKLAppel* m_pstAppelPendant = nullptr;
};

// The machine's component information: names by row.
class CInfoComposanteTest final : public IInformationComposante {
 public:
  // Keeps the language received, so that the test can check which one is asked for when the caller
  // names none.
  const wchar_t* vpszGetNomFonction(const STKLFonction* pst, ELangueKL e) override {
    m_eLangue = e;
    return pst->nNumero == 2 ? L"Deuxieme" : nullptr;
  }
  const wchar_t* vpszGetNomFonctionNumero(int, int, ELangueKL) override { return L""; }
  const wchar_t* vpszGetNomConstante(const STKLConstante*, ELangueKL) override { return L"Constante"; }
  const wchar_t* vpszGetNomVariable(const STKLVariable*, ELangueKL) override { return L""; }
  const wchar_t* vpszGetNomPropriete(const STKLPropriete*, ELangueKL) override { return L"Propriete"; }
  const wchar_t* vpszGetNomProprieteObjet(int, int, int, ELangueKL) override { return L""; }
  const wchar_t* vpszGetNomAccesseurObjet(int, int, int, ELangueKL) override { return L""; }
  ELangueKL m_eLangue = static_cast<ELangueKL>(0);
};

TEST(KLLibrary, AnswersItsIdentity) {
  CComposanteTest cl;
  EXPECT_EQ(cl.nGetVersion(), 7);
  EXPECT_EQ(cl.nGetCompatSince(), 2);
  EXPECT_EQ(cl.nGetDllNum(), 7);
  EXPECT_EQ(cl.nGetLibraryId_OBSOLETE(), 7);
  EXPECT_EQ(cl.nGetVersionKL_OBSOLETE(), 1190);
  EXPECT_EQ(cl.nGetVersionKLCompat_OBSOLETE(), 1);
  EXPECT_STREQ(cl.pzGetHelpFile_DEPRECATED(), L"");
  EXPECT_EQ(cl.pQueryProxy(60), nullptr);
  EXPECT_TRUE(cl.bFinInitKLL());
  // The error object exists before anything is raised, at level NONE and with a single reference.
  ASSERT_NE(cl.pclGetError(), nullptr);
  EXPECT_EQ(cl.pclGetError()->dwGetRefCount(), 1u);
  EXPECT_EQ(cl.pclGetError()->nGetModuleNumber(), 7u);
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST(KLLibrary, ReleaseDestroysTheObjectAndItsError) {
  // Made with new because Release destroys the object; no delete may follow. The components on the
  // stack in the other tests are not released for the same reason.
  IKLLibrary* pi = new CComposanteTest();
  EXPECT_EQ(pi->Release(), 0);  // the leak checker sees the rest
}

TEST(KLLibrary, OwnerThreadChangesOnlyByAction1) {
  CComposanteTest cl;
  EXPECT_EQ(cl.nGetThreadProprietaire(), static_cast<unsigned long>(pthread_self()));
  // Action 2 answers 0 and must leave the owner alone; action 1 answers 1 and stores the value as
  // given. 77 is no real thread, merely a value to compare.
  EXPECT_EQ(cl.dwActionGenerique(2, 77), 0u);
  EXPECT_EQ(cl.nGetThreadProprietaire(), static_cast<unsigned long>(pthread_self()));
  EXPECT_EQ(cl.dwActionGenerique(1, 77), 1u);
  EXPECT_EQ(cl.nGetThreadProprietaire(), 77u);
}

TEST(KLLibrary, KeepsTheShop) {
  CComposanteTest cl;
  EXPECT_EQ(cl.piGetLibShop(), nullptr);
  // A made-up address: the test holds only as long as the component stores the pointer and calls
  // nothing through it, its destruction included.
  auto* pi = reinterpret_cast<ILibShop*>(0x1234);
  cl.SetLibShop_OBSOLETE(pi);
  EXPECT_EQ(cl.piGetLibShop(), pi);
}

TEST(KLLibrary, ComponentInformationGoesToTheExportedEntry) {
  CComposanteTest cl;
  EXPECT_EQ(cl.InfoComposante_OBSOLETE(35, 2), &gnInfo);
  EXPECT_EQ(gnDernierCodeInfo, 35);
  EXPECT_EQ(gnDernierIndiceInfo, 2);
  // A library without the entry answers nothing.
  CKLLibrary clSans(&gstMyModuleInfoTest);
  EXPECT_EQ(clSans.InfoComposante_OBSOLETE(35, 2), nullptr);
}

TEST(KLLibrary, ErrorsOfTheCalls) {
  CComposanteTest cl;
  cl.RaiseError(&gstModule7, 9001);
  EXPECT_EQ(cl.pclGetError()->nGetUserErrorCode(), 9001u);
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_3);
  // A null error clears the current one; the 9001 raised above must not remain.
  cl.RaiseError(nullptr);
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);

  CXError clAutre(&gstModule7);
  clAutre.SetUserError(&gstModule7, 9001);
  cl.RaiseErrorCopy(&clAutre);
  EXPECT_EQ(cl.pclGetError()->nGetUserErrorCode(), 9001u);
  EXPECT_EQ(clAutre.eGetErrorLevel(), CXError::ERRORLEVEL_3);  // copied, kept
  // Cleared between the copy and the move, so that the 9001 read after the move cannot be the one
  // left by the copy.
  cl.RAZError();
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  cl.RaiseError(&clAutre);
  EXPECT_EQ(cl.pclGetError()->nGetUserErrorCode(), 9001u);
  EXPECT_EQ(clAutre.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);  // moved
}

TEST(KLLibrary, ChangingTheCallGivesThePreviousOne) {
  CComposanteTest cl;
  STKLAppel st1{.piVM = nullptr, .nVariable = 1, .nSecond = 0};
  STKLAppel st2{.piVM = nullptr, .nVariable = 2, .nSecond = 0};
  // Each change hands back the call it replaces (null, then st1, then st2), which lets a caller
  // put the former one back. The last change leaves no call set.
  EXPECT_EQ(cl.ChangeContexteAppel(&st1), nullptr);
  EXPECT_EQ(cl.nGetThreadAppel(), static_cast<unsigned long>(pthread_self()));
  EXPECT_EQ(cl.ChangeContexteAppel(&st2), &st1);
  EXPECT_EQ(cl.ChangeContexteAppel(nullptr), &st2);
}

// Calls on other threads (the thread-safe functions) neither see nor
// disturb the creating thread's call and error, nor each other's.
TEST(KLLibrary, CallAndErrorArePerCallingThread) {
  CComposanteTest cl;
  STKLAppel stPrincipal{.piVM = nullptr, .nVariable = 1, .nSecond = 0};
  cl.ChangeContexteAppel(&stPrincipal);
  cl.RaiseError(&gstModule7, 9001);
  CXError* pclPrincipale = cl.pclGetError();

  // 4 threads of 2000 turns make 8000 passes on one component. Faults are added up in an atomic
  // and checked once, after the joins.
  constexpr int kNB_THREADS = 4;
  std::vector<std::thread> tabThread;
  std::atomic<int> nFautes{0};
  for (int t = 0; t < kNB_THREADS; ++t) {
    tabThread.emplace_back([&, t] {
      STKLAppel st{.piVM = nullptr, .nVariable = 10 + t, .nSecond = 0};
      for (int i = 0; i < 2000; ++i) {
        // No call may be set here: the thread is new on its first turn, and each later turn
        // follows a ChangeContexteAppel(nullptr).
        if (cl.pstGetAppelCourant() != nullptr) ++nFautes;
        if (cl.ChangeContexteAppel(&st) != nullptr) ++nFautes;
        if (cl.pclGetError() == pclPrincipale) ++nFautes;
        if (cl.pclGetError()->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) ++nFautes;
        // Thread 0 raises on even turns and thread 1 on odd ones, so turns with and without an
        // error are mixed across the threads.
        if ((i + t) % 2 == 0) cl.RaiseError(&gstModule7, 9001);
        if (cl.pstGetAppelCourant() != &st) ++nFautes;
        // Must come before the next turn, whose level check would otherwise count this thread's
        // own error as a fault.
        cl.RAZError();
        cl.ChangeContexteAppel(nullptr);
      }
    });
  }
  for (std::thread& th : tabThread) th.join();
  EXPECT_EQ(nFautes.load(), 0);
  // The creating thread's call, error object and 9001 must have outlived every raise and clearing
  // done by the workers.
  EXPECT_EQ(cl.pstGetAppelCourant(), &stPrincipal);
  EXPECT_EQ(cl.pclGetError(), pclPrincipale);
  EXPECT_EQ(cl.pclGetError()->nGetUserErrorCode(), 9001u);
}

// A thread's slots of objects that are gone do not stay with it: a new
// object made at the same place starts clean.
TEST(KLLibrary, ThreadSlotsOfDeadObjectsAreDropped) {
  std::thread th([] {
    for (int i = 0; i < 100; ++i) {
      auto* pcl = new CComposanteTest;
      EXPECT_EQ(pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
      // Released with its error still raised. If the next object gets the same address, a slot
      // left behind would show it this 9001 instead of NONE.
      pcl->RaiseError(&gstModule7, 9001);
      pcl->Release();
    }
  });
  CComposanteTest* pcl = nullptr;
  // Made on a thread that has ended before the object is used here, and possibly while th is still
  // making and releasing its own. The join comes before pcl is read.
  std::thread([&] { pcl = new CComposanteTest; }).join();
  th.join();
  EXPECT_EQ(pcl->pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  pcl->Release();
}

TEST(KLLibrary, VariableHooksFrameTheCall) {
  CComposanteTest cl;
  STKLAppel stCourant{.piVM = nullptr, .nVariable = 0, .nSecond = 0};
  // A call is set beforehand, so that the checks can tell a call put back from one merely cleared.
  cl.ChangeContexteAppel(&stCourant);
  STKLAppel st{.piVM = nullptr, .nVariable = 3, .nSecond = 9};
  EXPECT_EQ(cl.pRecupereAdresseVariable(&st), &cl.m_nVariable);
  EXPECT_EQ(cl.m_nVariableDemandee, 3);
  // During the hook the current call was st; after it, stCourant is current again.
  EXPECT_EQ(cl.m_pstAppelPendant, &st);
  EXPECT_EQ(cl.pstGetAppelCourant(), &stCourant);

  EXPECT_TRUE(cl.bSignaleEcritureVariable(&st));
  EXPECT_EQ(cl.m_nEcrite, 3);
  EXPECT_EQ(cl.m_nSecondEcrit, 9);
  EXPECT_EQ(cl.m_pstAppelPendant, &st);
  EXPECT_EQ(cl.pstGetAppelCourant(), &stCourant);

  STKLAppel stRefus{.piVM = nullptr, .nVariable = 4, .nSecond = 0};  // the library raises an error on this one
  EXPECT_FALSE(cl.bSignaleEcritureVariable(&stRefus));

  // The base declares no variable.
  CKLLibrary clBase(&gstModule7);
  // For a library without variables, an address asked for is null, yet a write notified is no
  // failure.
  EXPECT_EQ(clBase.pRecupereAdresseVariable(&st), nullptr);
  EXPECT_TRUE(clBase.bSignaleEcritureVariable(&st));
}

TEST(KLLibrary, RunningTreatmentIsAskedOfTheCallsMachineFirst) {
  CComposanteTest cl;
  EXPECT_EQ(cl.pszGetNomTraitementCourant(nullptr), nullptr);
  EXPECT_EQ(cl.nGetLigneTraitementCourant(nullptr), 0);

  CFakeVM clDonne;
  clDonne.m_pszNomTraitement = L"donne";
  clDonne.m_pszLibelleTraitement = L"libelle donne";
  clDonne.m_nLigneTraitement = 12;
  // No call is set yet, so the machine given as argument answers.
  EXPECT_STREQ(cl.pszGetNomTraitementCourant(&clDonne), L"donne");
  EXPECT_STREQ(cl.pszGetLibelleTraitementCourant(&clDonne), L"libelle donne");
  EXPECT_EQ(cl.nGetLigneTraitementCourant(&clDonne), 12);

  CFakeVM clAppel;
  clAppel.m_pszNomTraitement = L"appel";
  STKLAppel st{.piVM = &clAppel, .nVariable = 0, .nSecond = 0};
  cl.ChangeContexteAppel(&st);
  EXPECT_STREQ(cl.pszGetNomTraitementCourant(&clDonne), L"appel");
  // The three actions are the name, the label and the line asked above. The fourth question went
  // to the call's machine, though clDonne was passed, so the count stays at 3.
  EXPECT_EQ(clDonne.m_nNbActions, 3);
}

TEST(KLLibrary, NamesOfTableEntries) {
  // Declared before the string, so the allocator and its installation are destroyed after it.
  test::CFakeStrMemAlloc clAlloc;
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  const STKLFonction tab[] = {{0}, {1}, {2}};
  // Starts non-empty, so that an emptied string can be told from one left untouched.
  CXYString<wchar_t> s(L"avant");
  // No component information: no name.
  CKLLibrary::_s_GetNomFonction(s, 2, tab, 3);
  EXPECT_TRUE(s.bEstVide());

  CInfoComposanteTest clInfo;
  CInformationDLL::ms_piInformationComposante = &clInfo;
  CKLLibrary::_s_GetNomFonction(s, 2, tab, 3);
  EXPECT_STREQ(s.pszGet(), L"Deuxieme");
  EXPECT_EQ(clInfo.m_eLangue, ELANGUEKL_DEFAUT);
  CKLLibrary::_s_GetNomFonction(s, 1, tab, 3);  // a row without name
  EXPECT_TRUE(s.bEstVide());
  // Filled again because the call before emptied it; otherwise the next check would pass even if
  // nothing were done.
  s.nAffecteConversion(L"avant", -1);
  CKLLibrary::_s_GetNomFonction(s, 5, tab, 5);  // n not below the count: the row is not read
  EXPECT_TRUE(s.bEstVide());
  s.nAffecteConversion(L"avant", -1);
  // The first index out of range: a count of 3 allows rows 0 to 2.
  CKLLibrary::_s_GetNomFonction(s, 3, tab, 3);
  EXPECT_TRUE(s.bEstVide());
  // The pointer is class-wide and clInfo is local, so it is reset before clInfo goes, or later
  // tests would find a dangling pointer.
  CInformationDLL::ms_piInformationComposante = nullptr;
}

}  // namespace
}  // namespace vj

// The engine manager's retry counts, its registry of objects by id and the
// pause between two attempts of a lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <cwchar>

#include <cstdint>
#include <cstring>

#include "db/clientserver/CCacheClient.h"
#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CThreadPool.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableMemory.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinSystemInfo.h"

namespace vj {

namespace {

// A manager starts with 50 tries for both counts, and the two are kept apart: setting one leaves
// the other as it was. A count of -1 is not stored as given but becomes 2100000000, so a reader of
// the count never meets a negative number.
TEST(QBManager, RetryCounts) {
  CQBManager cl;
  EXPECT_EQ(cl.nGetHNbEssais(), 50);
  EXPECT_EQ(cl.nGetHNbEssaisLecture(), 50);
  cl.SetHNbEssais(-1);
  cl.SetHNbEssaisLecture(7);
  EXPECT_EQ(cl.nGetHNbEssais(), 2100000000);
  EXPECT_EQ(cl.nGetHNbEssaisLecture(), 7);
}

// An id is only good together with the kind it was registered under. Id 0 is reserved for the null
// object, which is why looking it up answers null instead of throwing.
TEST(QBManager, ObjectIdsAreCheckedByKind) {
  CQBManager cl;
  int a = 0;
  int b = 0;
  EXPECT_EQ(cl.dwGetIdFromObject(nullptr, 0), 0u);
  const unsigned int nA = cl.dwGetIdFromObject(&a, 1);
  const unsigned int nB = cl.dwGetIdFromObject(&b, 8);
  EXPECT_NE(nA, 0u);
  EXPECT_NE(nA, nB);
  EXPECT_EQ(cl.xpGetObjectFromId(nA, 1), &a);
  EXPECT_EQ(cl.xpGetObjectFromId(0, 1), nullptr);
  // FAIL() leaves the test at once, so it is reached only when the lookup did not throw. The user
  // code is the same for both refusals here; the mark in the debug message tells them apart: 10.8
  // for an id known under another kind, 10.7 for an id no longer registered.
  try {
    cl.xpGetObjectFromId(nB, 1);
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72357u);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=10.8"), nullptr);
  }
  cl.RemoveId(nB);
  // Removing an id that this test was never given must pass silently, so callers need not check
  // before they remove.
  cl.RemoveId(12345);
  try {
    cl.xpGetObjectFromId(nB, 8);
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72357u);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=10.7"), nullptr);
    EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"##InternalError##"), nullptr);
  }
}

TEST(QBManager, TheMachineReachesItThroughItsInterface) {
  class CVMDataTest final : public IVMData {
   public:
    int nOperationThread(unsigned int) override { return 0; }
  } clVMData;
  CQBManager cl;
  IQBManager* pi = &cl;
  pi->SetVMData(&clVMData);
  EXPECT_EQ(cl.piGetVMData(), &clVMData);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  CXError e(&gstMyModuleInfo7);
  // A failed copy is reported through the error object passed in, with a null result, and not by
  // an exception.
  EXPECT_EQ(pi->piGetCopyOfContext(nullptr, 0, &e), nullptr);
  EXPECT_EQ(e.nGetUserErrorCode(), 70199u);
  pi->SetVMData(nullptr);
  EXPECT_EQ(cl.piGetVMData(), nullptr);
}

// The ceiling is 80 % of the memory, rounded down. The cache figures fit 2 MiB plus a tenth of
// what exceeds 70 MiB (73400320), up to 200 MiB. For 1 GiB: 1073741824 - 73400320 = 1000341504, a
// tenth is 100034150, plus 2097152 gives 102131302. The rows at 73400319 and 73400320 stand on
// either side of the threshold, and the last row would overflow 64 bits if the total were
// multiplied by 80 before the division.
TEST(QBManager, MemoryLimitsFollowThePhysicalMemory) {
  struct {
    u64 nTotal, nPlafond, nCache;
  } const tab[] = {
      {1073741824ull, 858993459ull, 102131302ull},
      {67108864ull, 53687091ull, 2097152ull},
      {73400319ull, 58720255ull, 2097152ull},
      {73400320ull, 58720256ull, 2097152ull},
      {3221225472ull, 2576980377ull, 209715200ull},
      // Hosts of 4 GiB and more keep every bit of their memory.
      {17179869184ull, 13743895347ull, 209715200ull},
      {0xFFFFFFFFFFFFFFFFull, 14757395258967641292ull, 209715200ull},
  };
  // Both limits are static and shared by the whole process, so they are put back at the end for
  // the tests that follow.
  const u64 nPlafondAvant = CTableMemory::mg_nMaxUsedMemory;
  const u64 nCacheAvant = CCacheClient::mg_nMaxCacheSize;
  for (const auto& c : tab) {
    CQBManager::SetLimitesMemoire(c.nTotal);
    EXPECT_EQ(CTableMemory::mg_nMaxUsedMemory, c.nPlafond) << c.nTotal;
    EXPECT_EQ(CCacheClient::mg_nMaxCacheSize, c.nCache) << c.nTotal;
  }
  CTableMemory::mg_nMaxUsedMemory = nPlafondAvant;
  CCacheClient::mg_nMaxCacheSize = nCacheAvant;
}

TEST(QBManager, StartSetsTheLimitsFromTheHostsWholeMemory) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  // Starting with no cache shows that the one found after bInit came from this manager, and that
  // Term clears the pointer again. The inner block ends the manager before the saved pointer is
  // put back, so its end cannot touch the restored value.
  CVJCacheAccess::mg_pclCache = nullptr;
  tagMEMORYSTATUSEX st;
  GlobalMemoryStatusEx(&st);
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    // A second bInit on a started manager is accepted and answers true as well.
    EXPECT_TRUE(cl.bInit());
    EXPECT_NE(CVJCacheAccess::mg_pclCache, nullptr);
    // Dividing before multiplying keeps the product within 64 bits, and the second term brings
    // back what the division dropped. For 1073741824: 10737418 * 80 = 858993440, then 24 * 80 /
    // 100 = 19, together 858993459.
    EXPECT_EQ(CTableMemory::mg_nMaxUsedMemory, st.ullTotalPhys / 100 * 80 + st.ullTotalPhys % 100 * 80 / 100);
    EXPECT_GT(CTableMemory::mg_nMaxUsedMemory, 0u);
    cl.Term();
    EXPECT_EQ(CVJCacheAccess::mg_pclCache, nullptr);
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

// The pool is made on demand: there is none after bInit, the first context brings it and the
// second shares it.
TEST(QBManager, ContextsHoldTheThreadPoolAndTermEndsIt) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    EXPECT_EQ(cl.pclGetThreadPool(), nullptr);
    cl.xpclGetContext();
    CThreadPool* pclPool = cl.pclGetThreadPool();
    ASSERT_NE(pclPool, nullptr);
    cl.xpclGetContext();
    EXPECT_EQ(cl.pclGetThreadPool(), pclPool);
    // The worker is given back but still counted, so the Term below has to end a pool that is not
    // empty.
    CThreadInfo* pclWorker = pclPool->pclReserveThread(0);
    pclPool->EndOfThread(pclWorker);
    EXPECT_EQ(pclPool->nGetNbWorkers(), 1);
    cl.Term();
    EXPECT_EQ(cl.nGetNbContextes(), 0u);
    EXPECT_EQ(cl.pclGetThreadPool(), nullptr);
    // Once ended, the manager refuses new contexts with the same user code it gives when the
    // context numbers run out.
    try {
      cl.xpclGetContext();
      FAIL();
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 72330u);
    }
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

// Threads registering, looking up and removing ids at once: each thread
// finds its own objects under their kinds and never another's, and every
// id it gave back is gone.
TEST(QBManager, IdsRegisteredLookedUpAndRemovedAtOnceOnThreads) {
  CQBManager cl;
  constexpr int kTHREADS = 8;
  constexpr int kTOURS = 2000;
  std::vector<std::thread> tab;
  std::atomic<int> nErreurs{0};
  for (int t = 0; t < kTHREADS; ++t) {
    // The thread's number is captured by copy, since the loop changes it while the threads already
    // run; the rest is shared by reference and outlives them, as they are joined below.
    tab.emplace_back([&, t] {
      int aObjets[4] = {};
      for (int i = 0; i < kTOURS; ++i) {
        // Kinds run from 0 to 10, so the wrong kind tried below, byKind + 1, is at most 11 and
        // never wraps round to a valid match.
        const unsigned char byKind = static_cast<unsigned char>((t + i) % 11);
        int* p = &aObjets[i % 4];
        const unsigned int nId = cl.dwGetIdFromObject(p, byKind);
        if (nId == 0 || cl.xpGetObjectFromId(nId, byKind) != p) ++nErreurs;
        try {
          cl.xpGetObjectFromId(nId, static_cast<unsigned char>(byKind + 1));
          // Reached only if the lookup under the wrong kind did not throw, which counts as an
          // error. Threads add to an atomic count, and the test judges it after the joins.
          ++nErreurs;
        } catch (const CXError&) {
        }
        cl.RemoveId(nId);
        try {
          // Another thread may have been given that id since: it is not ours.
          if (cl.xpGetObjectFromId(nId, byKind) == p) ++nErreurs;
        } catch (const CXError&) {
        }
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nErreurs.load(), 0);
}

// Threads making, finding and releasing contexts at once: a context is
// found by its number while it lives and never after.
TEST(QBManager, ContextsMadeFoundAndReleasedAtOnceOnThreads) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    std::atomic<int> nErreurs{0};
    std::vector<std::thread> tab;
    for (int t = 0; t < 4; ++t) {
      tab.emplace_back([&] {
        for (int i = 0; i < 25; ++i) {
          CContext* pcl = cl.xpclGetContext();
          // The number is copied while the context lives, because the last lookup comes after the
          // release that ends it.
          const unsigned int n = pcl->nGetNumero();
          if (cl.pclGetContextFromID(n) != pcl) ++nErreurs;
          cl.AddRefContext(pcl);
          // A new context already carries its creator's reference. With the one added above there
          // are two, so the releases must answer 1 and then 0 whatever the other threads do.
          if (cl.nReleaseContext(pcl, nullptr) != 1) ++nErreurs;
          if (cl.nReleaseContext(pcl, nullptr) != 0) ++nErreurs;
          // This check can be strict, unlike the one for object ids: a context number is not given
          // again, so no other thread's context can answer to it.
          if (cl.pclGetContextFromID(n) != nullptr) ++nErreurs;
        }
      });
    }
    for (std::thread& th : tab) th.join();
    EXPECT_EQ(nErreurs.load(), 0);
    EXPECT_EQ(cl.nGetNbContextes(), 0u);
    EXPECT_EQ(cl.pclGetThreadPool(), nullptr);
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

TEST(QBManager, ContextsLiveWhileTheirUsersHoldThem) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    CContext* pclA = cl.xpclGetContext();
    CContext* pclB = cl.xpclGetContext();
    EXPECT_EQ(cl.pclGetContextFromID(pclA->nGetNumero()), pclA);
    EXPECT_EQ(cl.pclGetContextFromID(pclB->nGetNumero()), pclB);
    EXPECT_EQ(cl.pclGetContextFromID(999), nullptr);
    cl.AddRefContext(pclA);
    EXPECT_EQ(cl.nReleaseContext(pclA, nullptr), 1);
    EXPECT_EQ(cl.nGetNbContextes(), 2u);
    const unsigned int nA = pclA->nGetNumero();
    EXPECT_EQ(cl.nReleaseContext(pclA, nullptr), 0);
    EXPECT_EQ(cl.pclGetContextFromID(nA), nullptr);
    EXPECT_NE(cl.pclGetThreadPool(), nullptr);  // B still holds it
    cl.AddRefContext(pclB);
    // The context has two references here, its creator's and the one just added, yet
    // DestroyContext ends it without waiting for their releases. As it was the last context, the
    // pool goes with it.
    cl.DestroyContext(pclB);
    EXPECT_EQ(cl.nGetNbContextes(), 0u);
    EXPECT_EQ(cl.pclGetThreadPool(), nullptr);
    // Numbers are never given twice: the wrap to 0 is refused.
    cl.__SetProchainContexte(0xFFFFFFFFu);
    // The highest number is still given out; only the one after it, which would wrap to 0, is
    // refused.
    CContext* pclDernier = cl.xpclGetContext();
    EXPECT_EQ(pclDernier->nGetNumero(), 0xFFFFFFFFu);
    try {
      cl.xpclGetContext();
      FAIL();
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 72330u);
      EXPECT_NE(std::wcsstr(e.pszGetDebugMessage(), L"IEVJQB=10.1"), nullptr);
    }
    // The refused creation left nothing in the registry: only the context with the last number is
    // counted.
    EXPECT_EQ(cl.nGetNbContextes(), 1u);
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

TEST(QBManager, WebRunsTakeTheWebAccessMode) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  const int nCodeAvant = CInformationDLL::ms_nCodeProduitExecution;
  {
    CQBManager cl;
    ASSERT_TRUE(cl.bInit());
    EXPECT_EQ(cl.eGetModeDefaut(), 1030);
    // The product code is changed after bInit, so the new mode can only come from Init2. Init2
    // reads the code at each call, which is why the second one goes back to the first mode.
    CInformationDLL::ms_nCodeProduitExecution = 30;
    cl.Init2();
    EXPECT_EQ(cl.eGetModeDefaut(), 1031);
    EXPECT_EQ(CVJCacheAccess::mg_pclCache->pclGetZone()->nGetLimit(), 0u);
    CInformationDLL::ms_nCodeProduitExecution = 1;
    cl.Init2();
    EXPECT_EQ(cl.eGetModeDefaut(), 1030);
  }
  CInformationDLL::ms_nCodeProduitExecution = nCodeAvant;
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

TEST(QBManager, SharedCounters) {
  // The request counter is static and other tests may have advanced it, so only the step from one
  // value to the next is checked.
  const unsigned int n1 = CQBManager::nGetNewSQLIdRequete();
  EXPECT_EQ(CQBManager::nGetNewSQLIdRequete(), n1 + 1);
  CQBManager cl;
  // Passing -1 asks for a new connection number, counted from 1; passing a number already held
  // adds a reference and answers that same number.
  const int nA = cl.xnAddSQLConnexionRef(-1);
  const int nB = cl.xnAddSQLConnexionRef(-1);
  EXPECT_EQ(nA, 1);
  EXPECT_EQ(nB, 2);
  EXPECT_EQ(cl.xnAddSQLConnexionRef(nA), nA);
  EXPECT_EQ(cl.nGetSQLConnexionRef(nA), 2);
  cl.ReleaseSQLConnexionRef(nA);
  EXPECT_EQ(cl.nGetSQLConnexionRef(nA), 1);
  cl.ReleaseSQLConnexionRef(nA);
  EXPECT_EQ(cl.nGetSQLConnexionRef(nA), 0);
  cl.ReleaseSQLConnexionRef(nA);  // ignored
  cl.ReleaseSQLConnexionRef(57);
  EXPECT_EQ(cl.xnAddSQLConnexionRef(-1), nA);  // the freed slot again
  // Neither the ignored releases nor the reuse of the freed number touched the other connection's
  // count.
  EXPECT_EQ(cl.nGetSQLConnexionRef(nB), 1);
}

TEST(QBManager, WindowMessagesAreDispatchedAtMostOnceASecond) {
  CQBManager cl;
  IQBManager* pi = &cl;
  EXPECT_FALSE(pi->bDispatchUIMessage());
  // A positive answer also raises the flag that bDispatchUIMessage reads, and WMDispatched lowers
  // it. A refusal within the second leaves it down.
  EXPECT_TRUE(cl.bTimeToDispachWM());
  EXPECT_TRUE(pi->bDispatchUIMessage());
  cl.WMDispatched();
  EXPECT_FALSE(pi->bDispatchUIMessage());
  EXPECT_FALSE(cl.bTimeToDispachWM());  // within the second
  EXPECT_FALSE(pi->bDispatchUIMessage());
}

TEST(QBManager, TheStringCacheIsTheManagersOwn) {
  CQBManager cl;
  IQBManager* pi = &cl;
  const wchar_t* p1 = pi->__vpszGetStringFromCaseSensitiveCache__(L"Client");
  const wchar_t* p2 = cl.clGetStringCache().pszGetString(L"Client");
  EXPECT_EQ(p1, p2);
  EXPECT_NE(pi->__vpszGetStringFromCaseSensitiveCache__(L"CLIENT"), p1);
  pi->__vAddRefFromCaseSensitiveCache__(p1);
  // Each request for the text counts as a reference: two requests and one explicit addition make
  // 3, and the two releases leave 1.
  EXPECT_EQ(cl.clGetStringCache().nGetRefCount(p1), 3);
  pi->__vReleaseStringFromCaseSensitiveCache__(p1);
  pi->__vReleaseStringFromCaseSensitiveCache__(p1);
  EXPECT_EQ(cl.clGetStringCache().nGetRefCount(p1), 1);
  // The rest is freed with the manager.
}

TEST(QBManager, ServerAddressesThroughTheInterface) {
  CQBManager cl;
  IQBManager* pi = &cl;
  // The -1 is neither answer of a flag, so the 0 expected below proves that the call wrote it. The
  // null arguments are parts of the address that the caller does not ask for.
  int bFichier = -1;
  wchar_t* pszUser = nullptr;
  wchar_t* pszHost = nullptr;
  unsigned short nPort = 0;
  ASSERT_TRUE(pi->ParseURL(L"qbcs://bob@srv:4999", &bFichier, &pszUser, nullptr, &pszHost, &nPort, nullptr,
                           nullptr));
  EXPECT_EQ(bFichier, 0);
  EXPECT_STREQ(pszUser, L"bob");
  EXPECT_STREQ(pszHost, L"srv");
  EXPECT_EQ(nPort, 4999);
  // The strings handed out belong to the caller, who gives them back through the interface;
  // FreeMemory takes the pointer's address so that it can also set it to null.
  pi->FreeMemory(reinterpret_cast<void**>(&pszUser));
  pi->FreeMemory(reinterpret_cast<void**>(&pszHost));
  EXPECT_EQ(pszUser, nullptr);
  // Enciphered addresses need the parameter cipher, which no parameters keyed.
  EXPECT_FALSE(pi->ParseURL(L"cqbcs://AAAA", &bFichier, &pszUser, nullptr, &pszHost, &nPort, nullptr, nullptr));
}

// The slot a virtual operation occupies, read from its member pointer: the
// Itanium form of a pointer to a virtual member holds 1 + the slot's offset
// in the table.
template <typename F>
std::ptrdiff_t nSlotQBManager(F pfn) {
  // The word read must be the first of exactly two; a member pointer of another size would make
  // the copy below meaningless, so it stops the build.
  static_assert(sizeof(F) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t tab[2];
  std::memcpy(tab, &pfn, sizeof tab);
  EXPECT_EQ(tab[0] % sizeof(void*), 1u) << "not a virtual operation";
  // With 8-byte pointers, slot 6 is stored as 1 + 48 = 49: 49 % 8 is 1, and 48 / 8 gives back 6.
  return static_cast<std::ptrdiff_t>((tab[0] - 1) / sizeof(void*));
}

TEST(QBManager, InterfaceSlotsAndVersions) {
  // Callers compiled against the interface reach an operation by its place in the table, so
  // adding, removing or moving a virtual operation ahead of one listed here breaks them. The
  // printed index names the row that moved.
  const std::ptrdiff_t tab[][2] = {
      {nSlotQBManager(&IQBManager::nGetVersion), 0},
      {nSlotQBManager(&IQBManager::nGetDllNum), 2},
      {nSlotQBManager(&IQBManager::Release), 6},
      {nSlotQBManager(&IQBManager::SetVMData), 7},
      {nSlotQBManager(&IQBManager::piGetCopyOfContext), 9},
      {nSlotQBManager(&IQBManager::eInitQB), 13},
      {nSlotQBManager(&IQBManager::bGetAction), 19},
      {nSlotQBManager(&IQBManager::bTransfertVMCommand), 21},
      {nSlotQBManager(&IQBManager::ChangeNation), 22},
      {nSlotQBManager(&IQBManager::Term), 23},
      {nSlotQBManager(&IQBManager::ParseURL), 24},
      {nSlotQBManager(&IQBManager::FreeMemory), 25},
      {nSlotQBManager(&IQBManager::bDispatchUIMessage), 27},
      {nSlotQBManager(&IQBManager::__vpszGetStringFromCaseSensitiveCache__), 28},
      {nSlotQBManager(&IQBManager::__vAddRefFromCaseSensitiveCache__), 30},
      {nSlotQBManager(&IQBManager::vpGetSQLInterface), 31},
      {nSlotQBManager(&IQBManager::SetOnHErrorDelegate), 33},
      {nSlotQBManager(&IQBManager::vpiGetUnicodeManager), 36},
      {nSlotQBManager(&IQBManager::vbParseDefaultExpression), 37},
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) EXPECT_EQ(tab[i][0], tab[i][1]) << i;
  // The drivers' face of the same object.
  EXPECT_EQ(nSlotQBManager(&IQBForNA::nGetDllNum), 2);
  // The same operation sits in different slots of the two interfaces, 36 in one and 7 in the
  // other, so a pointer to one must be converted and never reinterpreted as the other.
  EXPECT_EQ(nSlotQBManager(&IQBForNA::Release), 6);
  EXPECT_EQ(nSlotQBManager(&IQBForNA::vpiGetUnicodeManager), 7);
  EXPECT_EQ(nSlotQBManager(&IQBForNA::vbParseDefaultExpression), 8);
  CQBManager cl;
  IQBForNA* piNA = &cl;
  EXPECT_EQ(piNA->nGetVersion(), 15);
  EXPECT_EQ(piNA->nGetCompatSince(), 2);
  EXPECT_EQ(piNA->nGetDllNum(), 7);
  // Release answers 0 without ending the object: the manager is a local variable here and is still
  // used through its other interface.
  EXPECT_EQ(piNA->Release(), 0);
  IQBManager* pi = &cl;
  EXPECT_EQ(pi->nGetVersion(), 15);
  EXPECT_EQ(pi->nGetCompatSince(), 2);
  EXPECT_EQ(pi->nGetDllNum(), 7);
  EXPECT_EQ(pi->Release(), 0);
}

TEST(QBManager, WaitBeforeRetryLockSleepsOneToAHundredAndOneMilliseconds) {
  for (int i = 0; i < 5; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    WaitBeforeRetryLock();
    const auto n = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    // Only the lower bound is checked, since the system may wake a sleeping thread later than
    // asked.
    EXPECT_GE(n, 1000);
  }
}

}  // namespace

}  // namespace vj

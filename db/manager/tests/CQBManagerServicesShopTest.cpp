// The services the manager asks of the library shop (the Unicode manager,
// the machine's server pool) are asked without the manager's services lock:
// the shop holds its call lock while it calls into this library, and a
// context created meanwhile takes that services lock under it. Two real
// threads, one creating a context through the shop while the other asks a
// service for the first time, would otherwise wait for each other for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "db/context/CContext.h"
#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "include/ILibShop.h"
#include "include/IManagerVMServeurQB.h"
#include "tests/support/LibShopVide.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

// Far beyond any scheduling delay: reaching it means the threads wait for
// each other, and the shop gives up so that the test reports it instead of
// hanging.
constexpr auto kBORNE = std::chrono::seconds(30);

// A shop whose call lock the test holds (PrendAppel), as the shop holds its
// own while it calls into a library: an object asked meanwhile is answered
// once the lock is given back (RendAppel), or refused after kBORNE (then
// bBloque()).
class CShopVerrouAppel final : public test::CLibShopVide {
 public:
  std::promise<void> m_clDansLeShop;
  int m_nObjet = 0;  // what every request answers (never dereferenced)

  void PrendAppel() {
    std::lock_guard<std::mutex> cl(m_clMutex);
    m_bAppelTenu = true;
  }
  void RendAppel() {
    {
      std::lock_guard<std::mutex> cl(m_clMutex);
      m_bAppelTenu = false;
    }
    m_clRendu.notify_all();
  }
  bool bBloque() const { return m_bBloque; }

  void* pGetInterface1(int, int, const wchar_t*, CXError*) override {
    m_clDansLeShop.set_value();
    std::unique_lock<std::mutex> cl(m_clMutex);
    if (!m_clRendu.wait_for(cl, kBORNE, [this] { return !m_bAppelTenu; })) {
      m_bBloque = true;
      return nullptr;
    }
    return &m_nObjet;
  }
  
 private:
  std::mutex m_clMutex;
  std::condition_variable m_clRendu;
  bool m_bAppelTenu = false;  // guarded by m_clMutex
  bool m_bBloque = false;
};

struct STServiceDemande {
  const char* pszNom;
  void* (*pfnDemande)(CQBManager&);  // asks the service for the first time
};

const STServiceDemande kSERVICES[] = {
    {"UnicodeManager", [](CQBManager& cl) -> void* { return cl.vpiGetUnicodeManager(); }},
    {"VMManager", [](CQBManager& cl) -> void* { return cl.xpiGetVMManager(); }},
};

TEST(QBManagerServicesShop, AContextCreatedUnderTheShopsLockWhileAnotherThreadAsksTheShopForAServiceEnds) {
  for (const STServiceDemande& st : kSERVICES) {
    SCOPED_TRACE(st.pszNom);
    CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = nullptr;
    ILibShop* piShopAvant = CInformationDLL::ms_piLibShop;
    CShopVerrouAppel clShop;
    CInformationDLL::ms_piLibShop = &clShop;
    {
      CQBManager cl;
      ASSERT_TRUE(cl.bInit());
      // This thread stands for one that calls into the engine through the
      // shop: it holds the shop's call lock throughout.
      clShop.PrendAppel();
      std::future<void> clDansLeShop = clShop.m_clDansLeShop.get_future();
      void* pService = nullptr;
      std::thread clAutre([&] {
        try {
          pService = st.pfnDemande(cl);
        } catch (const CXError&) {
          pService = nullptr;
        }
      });
      const bool bEntre = clDansLeShop.wait_for(kBORNE) == std::future_status::ready;
      EXPECT_TRUE(bEntre);
      // The engine's answer to the shop: a new context (it holds the pool).
      CContext* pclContexte = bEntre ? cl.xpclGetContext() : nullptr;
      clShop.RendAppel();
      clAutre.join();
      EXPECT_FALSE(clShop.bBloque()) << "the two threads waited for each other";
      EXPECT_EQ(pService, &clShop.m_nObjet);
      EXPECT_NE(pclContexte, nullptr);
      cl.Term();
    }
    CInformationDLL::ms_piLibShop = piShopAvant;
    CVJCacheAccess::mg_pclCache = pclCacheAvant;
  }
}

}  // namespace

}  // namespace vj

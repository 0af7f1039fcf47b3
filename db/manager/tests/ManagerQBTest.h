// An engine manager started for a test in place of the process's, with a
// cache of its own. Fin ends it and puts the process's manager and cache
// back; the destructor does so if the test has not.
#pragma once

#include <utility>

#include "db/files/CVJCache.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"

namespace vj::test {

class CManagerQBDuTest {
 public:
  CManagerQBDuTest() {
    m_bDemarre = m_cl.bInit();
    m_pclManagerAvant = std::exchange(gpclQBManager, &m_cl);
  }
  ~CManagerQBDuTest() { Fin(); }
  CManagerQBDuTest(const CManagerQBDuTest&) = delete;
  CManagerQBDuTest& operator=(const CManagerQBDuTest&) = delete;

  bool bDemarre() const { return m_bDemarre; }
  CQBManager& cl() { return m_cl; }
  void Fin() {
    if (m_bFini) return;
    m_bFini = true;
    m_cl.Term();
    gpclQBManager = m_pclManagerAvant;
    CVJCacheAccess::mg_pclCache = m_pclCacheAvant;
  }

 private:
  // Taken, and the cache emptied, before the manager is built.
  CVJCache* m_pclCacheAvant = std::exchange(CVJCacheAccess::mg_pclCache, nullptr);
  CQBManager m_cl;
  CQBManager* m_pclManagerAvant = nullptr;
  bool m_bDemarre = false;
  bool m_bFini = false;
};

}  // namespace vj::test

// The SQL library's own query manager (object 30 of the built library,
// VJ_SQL_PATH) put in the engine manager's place for the life of the
// object, as FakeRequeteManager.h puts a scripted one: the library is
// loaded and started on the test's machine (CMachineCalculTest), bound to
// its conversions and operators, and given
// the engine's utility object through its SQL manager, so that
// the engine's expressions (computed columns, default values) compile and
// evaluate through the real thing.
//
//   test::CMachineCalculTest machine;
//   test::CRequeteManagerReel sql;
//   ASSERT_TRUE(sql.bPret());
#pragma once

#include <dlfcn.h>

#include <cstdint>

#include "db/manager/CQBManager.h"
#include "db/manager/CQBUtil.h"
#include "include/IRequeteManager.h"
#include "include/ISQLManager.h"
#include "tests/support/MachineCalculTest.h"
#include "util/module/CBaseExecutionDLL.h"

namespace vj::test {

class CRequeteManagerReel {
 public:
  CRequeteManagerReel() {
    m_h = dlopen(VJ_SQL_PATH, RTLD_NOW | RTLD_LOCAL);
    if (m_h == nullptr) return;
    auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(m_h, "bInitLibrary"));
    m_pfnExecution = reinterpret_cast<std::intptr_t (*)(int, void*)>(dlsym(m_h, "Execution"));
    auto pfnConversion = reinterpret_cast<bool (*)(void*, int, int)>(dlsym(m_h, "bInitKLConvFromVM"));
    auto pfnCalcul = reinterpret_cast<bool (*)(void*, int, int)>(dlsym(m_h, "bInitKLCalcFromVM"));
    auto pfnObjet = reinterpret_cast<void* (*)(int)>(dlsym(m_h, "pQueryProxy"));
    void* hMachine = CMachineCalculTest::s_hMachine();
    if (pfnInit == nullptr || m_pfnExecution == nullptr || pfnConversion == nullptr || pfnCalcul == nullptr ||
        pfnObjet == nullptr || hMachine == nullptr)
      return;
    m_bInit = pfnInit(m_h);
    if (!m_bInit) return;
    STInitDLL st{sizeof(STInitDLL), static_cast<HINSTANCE__*>(hMachine), 0, 0, nullptr};
    if (m_pfnExecution(EXEC_INIT, &st) != 1 || !pfnConversion(hMachine, 2, 1) || !pfnCalcul(hMachine, 2, 1)) return;
    // The engine's utility object, handed over once as the engine hands it
    // (the library keeps the first for as long as it stays mapped: one
    // object for the process).
    static CQBUtil s_clUtil;
    auto* piManager = static_cast<ISQLManager*>(pfnObjet(ISQLManager::kOBJET));
    if (piManager == nullptr) return;
    piManager->SetQBUtil(&s_clUtil);
    piManager->Release();
    m_pi = static_cast<IRequeteManager*>(pfnObjet(IRequeteManager::kOBJET));
    if (m_pi != nullptr) CQBManager::SetRequeteManager(m_pi);
  }
  ~CRequeteManagerReel() {
    if (m_pi != nullptr) {
      CQBManager::SetRequeteManager(nullptr);
      m_pi->Release();
    }
    if (m_bInit) {
      m_pfnExecution(EXEC_TERMINE, nullptr);
      reinterpret_cast<void (*)()>(dlsym(m_h, "TermLibrary"))();
    }
    if (m_h != nullptr) dlclose(m_h);
  }
  CRequeteManagerReel(const CRequeteManagerReel&) = delete;
  CRequeteManagerReel& operator=(const CRequeteManagerReel&) = delete;

  bool bPret() const { return m_pi != nullptr; }

 private:
  void* m_h = nullptr;
  std::intptr_t (*m_pfnExecution)(int, void*) = nullptr;
  bool m_bInit = false;
  IRequeteManager* m_pi = nullptr;
};

}  // namespace vj::test

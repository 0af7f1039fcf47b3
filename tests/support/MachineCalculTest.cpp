#include "tests/support/MachineCalculTest.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/values/CVMFactory.h"

namespace vj::test {

void* CMachineCalculTest::s_hMachine() {
  // Never unloaded: its copy of the utility library keeps process-long
  // caches (iconv descriptors) that would otherwise be lost with it.
  static void* const h = dlopen(VJ_MACHINE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (h == nullptr) ADD_FAILURE() << "cannot open " << VJ_MACHINE_PATH << ": " << dlerror();
  return h;
}

CMachineCalculTest::CMachineCalculTest()
    : m_h(s_hMachine()), m_stConversionAvant(gstLiaisonConversion), m_stCalculAvant(gstLiaisonCalcul) {
  if (m_h == nullptr) return;
  if (const auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(m_h, "bInitLibrary"))) m_bDemarree = pfnInit(m_h);
  if (const auto pfnExecution = reinterpret_cast<PFN_Execution>(dlsym(m_h, "Execution"))) {
    m_piStrMemAlloc = reinterpret_cast<IStrMemAlloc*>(
        pfnExecution(3053, reinterpret_cast<void*>(static_cast<std::intptr_t>(INFOVM_STR_MEM_ALLOC))));
  }
  m_pclAllocateur = std::make_unique<CInstalleStrMemAlloc>(m_piStrMemAlloc);
  m_bConversion = bInitKLConvFromVM(m_h, 2, 1);
  m_bCalcul = bInitKLCalcFromVM(m_h, 2, 1);
}

CMachineCalculTest::~CMachineCalculTest() {
  gstLiaisonConversion = m_stConversionAvant;
  gstLiaisonCalcul = m_stCalculAvant;
  m_pclAllocateur.reset();
  if (m_bDemarree) {
    if (const auto pfnTerm = reinterpret_cast<void (*)()>(dlsym(m_h, "TermLibrary"))) pfnTerm();
  }
}

// The machine's allocator and factory are the machine library's own
// classes, the same code as this process's copy: their counters are read
// directly.
int CMachineCalculTest::nBlocsVivants() const {
  return m_piStrMemAlloc != nullptr ? static_cast<CStrMemAlloc*>(m_piStrMemAlloc)->nNbBlocsUtilises() : -1;
}

int CMachineCalculTest::nDecimauxVivants() const {
  IVMFactory* pi = piFactory();
  return pi != nullptr ? static_cast<CVMFactory*>(pi)->nNbDecimauxUtilises() : -1;
}

}  // namespace vj::test

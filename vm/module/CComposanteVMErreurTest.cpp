// The test error procedure that the language registers for the process.
#include <mutex>

#include "include/IAppelMethode.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

void CComposanteVM::s_SetTraitementErreurTest(IAppelMethode* pi) {
  if (pi != nullptr) pi->vAddRef();
  IAppelMethode* piAncien = nullptr;
  {
    const std::lock_guard<std::mutex> clVerrou(ms_clMutexTraitementErreurTest);
    piAncien = ms_piTraitementErreurTest.exchange(pi, std::memory_order_acq_rel);
  }
  if (piAncien != nullptr) piAncien->vRelease();
}

void CComposanteVM::s_RAZTraitementErreurTest() { s_SetTraitementErreurTest(nullptr); }

IAppelMethode* CComposanteVM::s_piPrendTraitementErreurTest() {
  const std::lock_guard<std::mutex> clVerrou(ms_clMutexTraitementErreurTest);
  IAppelMethode* pi = ms_piTraitementErreurTest.load(std::memory_order_acquire);
  if (pi != nullptr) pi->vAddRef();
  return pi;
}

}  // namespace vj

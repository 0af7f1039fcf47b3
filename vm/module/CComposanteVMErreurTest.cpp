// The test error procedure that the language registers for the process.
#include "include/IAppelMethode.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

void CComposanteVM::s_SetTraitementErreurTest(IAppelMethode* pi) {
  if (pi != nullptr) pi->vAddRef();
  s_RAZTraitementErreurTest();
  ms_piTraitementErreurTest = pi;
}

void CComposanteVM::s_RAZTraitementErreurTest() {
  IAppelMethode* pi = ms_piTraitementErreurTest;
  ms_piTraitementErreurTest = nullptr;
  if (pi != nullptr) pi->vRelease();
}

}  // namespace vj

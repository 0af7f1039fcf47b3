// The random-number object the machine's component keeps for the process.
#include "include/IHasard.h"
#include "include/ILibShop.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/module/CComposanteVM.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CompteMT.h"

namespace vj {

IHasard* CComposanteVM::spiGetHasard(CXError* pclErreur) {
  CSectionGeneraleSiMT section(CMainVM::ms_stSectionCritiqueGenerale);
  if (ms_piHasard != nullptr) return ms_piHasard;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  ms_piHasard = static_cast<IHasard*>(
      piShop->pGetInterface4(IHasard::kOBJET, IHasard::kCOMPOSANTE, 0, false, IHasard::kNOM, 0, pclErreur));
  return ms_piHasard;
}

void CComposanteVM::ReleaseHasard() {
  IHasard* pi = ms_piHasard;
  ms_piHasard = nullptr;
  if (pi != nullptr) pi->vRelease();
}

}  // namespace vj

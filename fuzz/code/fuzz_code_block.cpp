// Reads any bytes as an element's code block into a code block store that
// already holds one block, then asks for the code of every description it
// indexed. Properties:
// - a refused block leaves the store as it was: the same descriptions and
//   the same number of blocks;
// - an accepted block's descriptions all designate code inside its area, and
//   asking for their code answers one of the five result codes (a refusal
//   with its error filled);
// - unloading the block removes its descriptions again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  CCodeBlocExec clStore;
  CElementExecution clPremier, clElement;
  {
    // A first block: one description, no code.
    CVJBufferMark b;
    b << u16{0xDEC0} << u16{6} << u32{0} << u32{0};
    Verifie(clStore.bChargeElement(b, &clPremier, false));
  }
  const int nAvant = clStore.nGetNbTraitement();
  const int nBlocsAvant = clStore.nGetNbBloc();
  CVJBufferMark b;
  b.Set(pData, static_cast<unsigned long>(nTaille));
  const bool bFusion = nTaille > 0 && (pData[nTaille - 1] & 1) != 0;
  if (!clStore.bChargeElement(b, &clElement, bFusion)) {
    Verifie(clStore.nGetNbTraitement() == nAvant);
    Verifie(clStore.nGetNbBloc() == nBlocsAvant);
    Verifie(clElement.m_nBlocCode == -1);
    return 0;
  }
  const int nBloc = clElement.m_nBlocCode;
  Verifie(nBloc >= 0 && nBloc < clStore.nGetNbBloc());
  for (int i = 0; i < clStore.nGetNbTraitement() && i < 16; ++i) {
    CCodeInfo* pclInfo = clStore.pclGetInfo(i);
    if (pclInfo->m_pclElement != &clElement) continue;
    Verifie(u64{pclInfo->m_dwOffsetCode} + pclInfo->m_dwTailleCode <= clStore.nGetTailleBloc(nBloc));
    CXError clErreur(&gstMyModuleInfo0);
    CCodeTraitement* pcl = nullptr;
    const int n = clStore.eGetCodeTraitement(pclInfo, pcl, (i & 1) != 0, &clErreur);
    Verifie(n >= 0 && n <= 4);
    Verifie((n == 0) == (pcl != nullptr));
    if (n == 2) Verifie(clErreur.nGetUserErrorCode() != 0);
  }
  Verifie(clStore.bDechargeCode(nBloc));
  Verifie(clStore.nGetNbTraitement() == nAvant);
  return 0;
}

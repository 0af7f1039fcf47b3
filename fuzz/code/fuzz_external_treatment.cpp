// Reads any bytes as the buffer of a treatment compiled outside the machine
// (the treatment itself, or a compatibility record then the treatment),
// then, when accepted, initialises the treatment it designates as a
// dynamic module would. Properties:
// - an accepted buffer designates code inside it that begins with the
//   treatment's magic, with a compatibility kind of 1 to 3;
// - a refused buffer fills user error 1004;
// - the treatment's initialisation stays inside the designated code or is
//   refused with its error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/Source/TraitementExterne.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/code/FormatCode.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  // A block of exactly the input's size, so that a read past it traps.
  auto* pby = static_cast<u8*>(std::malloc(nTaille == 0 ? 1 : nTaille));
  if (nTaille != 0) std::memcpy(pby, pData, nTaille);
  CXError clErreur(&gstMyModuleInfo0);
  STTraitementExterne st;
  if (bLitTraitementExterne(pby, nTaille, st, &clErreur)) {
    Verifie(st.pbyCode >= pby && st.nTaille >= 2 && st.pbyCode + st.nTaille == pby + nTaille);
    Verifie((st.pbyCode[0] | (st.pbyCode[1] << 8)) == formatcode::kMAGIC_TRAITEMENT);
    Verifie(st.clCompat.nGetType() >= 1 && st.clCompat.nGetType() <= 3);
    CCodeTraitement* pcl = CCodeTraitement::s_pclConstruitEtInit(1, 1, st.pbyCode, st.nTaille, st.clCompat, &clErreur);
    if (pcl != nullptr) {
      // The treatment works on its own copy of the designated code.
      Verifie(pcl->nGetTailleCode() <= st.nTaille);
      pcl->Release();
    } else {
      Verifie(clErreur.nGetUserErrorCode() != 0);
    }
  } else {
    Verifie(clErreur.nGetUserErrorCode() == ERR_VM_MODULE_INVALIDE);
  }
  std::free(pby);
  return 0;
}

// Reads any bytes as the compiled code of one treatment (first initialisation,
// then, when accepted, the lazily read parts: debug information, internal
// procedures, call-table entries). The code lies in a block of exactly the
// input's size. Properties:
// - an accepted treatment's first instruction and code length lie inside the
//   block, and so do its descriptor section and the handler offsets;
// - every lazily read part stays inside the block or is refused (1004);
// - an entry of the table of direct references is read only inside the
//   table, and a name it gives is a text of the code (1004 otherwise);
// - a refused treatment fills user error 1004 (or the description error).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  auto* pby = static_cast<u8*>(std::malloc(nTaille == 0 ? 1 : nTaille));
  if (nTaille != 0) std::memcpy(pby, pData, nTaille);
  CCodeInfo clInfo(nullptr);
  auto* pcl = new CCodeTraitement(1, 1);
  pcl->SetDescription(&clInfo);
  CXError clErreur(&gstMyModuleInfo0);
  if (pcl->bInit(pby, static_cast<u32>(nTaille), CCodeTraitement::INIT_PREMIERE, CCompatAnsiUnicode::Unicode,
                 &clErreur)) {
    const u8* pbyCode = pcl->pbyGetCode();
    Verifie(pbyCode >= pby && pbyCode <= pby + nTaille);
    Verifie(pcl->nGetTailleCode() <= static_cast<u32>(pby + nTaille - pbyCode));
    Verifie(pcl->nGetOffsetErreur() == 0 || pcl->nGetOffsetErreur() < pcl->nGetTailleCode());
    pcl->LoadDebugInfo();
    (void)pcl->nGetLigneCourante(0);
    (void)pcl->pszGetNomAffiche();
    for (u32 n = 0; n < pcl->nGetNbProcedureInterne() && n < 4; ++n) (void)pcl->pclGetProcedureInterne(n, &clErreur);
    for (u32 k = 0; k < 4; ++k) {
      if (u8* pbyEntree = pcl->pbyGetEntreeProcedure(k, 40, &clErreur)) {
        Verifie(pbyEntree >= pby && pbyEntree + 40 <= pby + nTaille);
      }
    }
    for (int i = 0; i < pcl->nGetNbParamMax(); ++i) (void)pcl->pclGetDescParametre(i);
    // The table of direct references, in both entry forms: an entry read
    // lies in the table, and a name it gives is a whole text of the code.
    for (int i = -1; i <= pcl->nGetNbCacheDirect() && i < 16; ++i) {
      for (u32 nMots : {formatcode::kMOTS_REFERENCE_DIRECTE, formatcode::kMOTS_REFERENCE_DIRECTE_C10}) {
        CCodeTraitement::STReferenceDirecte st;
        clErreur.RAZ();
        if (pcl->bGetReferenceDirecte(i, nMots, st, &clErreur)) {
          Verifie(i >= 0 && i < pcl->nGetNbCacheDirect());
          for (const wchar_t* psz : st.tabNom) {
            if (psz != nullptr) (void)std::wcslen(psz);
          }
        } else {
          Verifie(clErreur.nGetUserErrorCode() == ERR_VM_MODULE_INVALIDE);
        }
      }
    }
  } else {
    Verifie(clErreur.nGetUserErrorCode() == ERR_VM_MODULE_INVALIDE);
  }
  delete pcl;
  std::free(pby);
  return 0;
}

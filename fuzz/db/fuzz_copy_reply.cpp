// The part of a server's reply to a context copy that names the copies:
// a u32 count, then per entry the original id, the copy's id and, when the
// first input byte is odd, the kind. Properties: a reply is accepted
// exactly when it holds its count of entries; a refused one adds nothing;
// an accepted one maps each original (last entry wins) to its copy's id,
// with kind 4 when the reply gives none.
#include <cstddef>
#include <cstdint>

#include "db/clientserver/CCopyContextInfo.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

u32 FuzzCopie_LitU32(const uint8_t* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const bool bTypes = (pData[0] & 1) != 0;
  const uint8_t* p = pData + 1;
  const size_t nReste = n - 1;
  auto* pclClient = reinterpret_cast<CQBClient*>(static_cast<uintptr_t>(0x1000));
  CHashInfoCpyCtx cl;
  const size_t nEntree = bTypes ? 12 : 8;
  bool bLu = true;
  try {
    CCopyContextInfo::xLitCorrespondances(pclClient, p, nReste, bTypes, &cl);
  } catch (const CXError&) {
    bLu = false;
  }
  const bool bComplet = nReste >= 4 && FuzzCopie_LitU32(p) <= (nReste - 4) / nEntree;
  Verifie(bLu == bComplet);
  if (!bLu) {
    Verifie(cl.nGetCount() == 0);
    return 0;
  }
  const u32 nNombre = FuzzCopie_LitU32(p);
  Verifie(cl.nGetCount() <= nNombre);
  for (u32 i = 0; i < nNombre; ++i) {
    const uint8_t* q = p + 4 + static_cast<size_t>(i) * nEntree;
    const CCpyCtxInfoOriginal st{pclClient, FuzzCopie_LitU32(q), bTypes ? FuzzCopie_LitU32(q + 8) : 4u};
    u32 nCopie = 0;
    Verifie(cl.bGet(st, &nCopie));
    // The last entry of that original gives its copy.
    u32 nAttendu = FuzzCopie_LitU32(q + 4);
    for (u32 j = i + 1; j < nNombre; ++j) {
      const uint8_t* r = p + 4 + static_cast<size_t>(j) * nEntree;
      if (FuzzCopie_LitU32(r) == st.nIdOriginal && (!bTypes || FuzzCopie_LitU32(r + 8) == st.nKind))
        nAttendu = FuzzCopie_LitU32(r + 4);
    }
    Verifie(nCopie == nAttendu);
    if (nNombre > 64) break;  // the rest is the same check, quadratic
  }
  return 0;
}

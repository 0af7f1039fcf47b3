// A server's reply to a context copy, after a first byte whose low bit says
// whether the kinds travel: a body of parts (u32 count, each part a u32
// length and its bytes) whose part 0 names the copies: a u32 count, then
// per entry the original id, the copy's id and, with the kinds, the kind.
// Properties: a reply is accepted exactly when its part 0 lies within its
// bytes and holds its count of entries; a refused one adds nothing; an
// accepted one maps each original (last entry wins) to its copy's id, with
// kind 4 when the reply gives none.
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
  auto* pclClient = reinterpret_cast<CQBClient*>(static_cast<uintptr_t>(0x1000));
  CHashInfoCpyCtx cl;
  const size_t nEntree = bTypes ? 12 : 8;
  bool bLu = true;
  try {
    CCopyContextInfo::xLitReponse(pclClient, pData + 1, n - 1, bTypes, &cl);
  } catch (const CXError&) {
    bLu = false;
  }
  // Part 0 found by hand: the count of parts, then its length.
  bool bComplet = false;
  const uint8_t* p = nullptr;
  size_t nReste = 0;
  if (n - 1 >= 8 && FuzzCopie_LitU32(pData + 1) >= 1) {
    nReste = FuzzCopie_LitU32(pData + 5);
    p = pData + 9;
    bComplet = nReste <= n - 9 && nReste >= 4 && FuzzCopie_LitU32(p) <= (nReste - 4) / nEntree;
  }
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

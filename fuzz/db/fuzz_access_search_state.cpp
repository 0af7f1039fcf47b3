// The search state form of a data access, read into an access without a
// last item value. Properties: the reader never goes past the bytes; it
// accepts exactly the forms that hold every field their stored flags
// announce and no last item value, consuming those fields and nothing
// more; what it accepted sets the out-of-file, found and search flags from
// bit 0 of each word, and written again with the stored flags gives the
// same fields with the words as 0 or 1.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/access/CDataAccess.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  CDataAccess cl;
  CVJBuffer clEntree;
  clEntree.SetAll(pData, static_cast<unsigned long>(n));
  const bool bLu = cl.bDeserialize(&clEntree, 0);
  const u64 nLus = n - clEntree.dwGetReste();
  u32 nFlags = 0;
  if (n >= 4) std::memcpy(&nFlags, pData, 4);
  size_t nAttendu = 4;
  if ((nFlags & CDataAccess::kSER_ETAT) != 0) nAttendu += 12;
  bool bMarque = false;
  if ((nFlags & CDataAccess::kSER_DERNIERE_ITEM) != 0) {
    if (n > nAttendu) bMarque = pData[nAttendu] != 0;
    nAttendu += 1;
  }
  Verifie(nLus <= n);
  Verifie(bLu == (n >= nAttendu && !bMarque));
  if (!bLu) return 0;
  Verifie(nLus == nAttendu);
  if ((nFlags & CDataAccess::kSER_ETAT) != 0) {
    Verifie(cl.bGetHEnDehors() == ((pData[4] & 1) != 0));
    Verifie(cl.bGetHTrouve() == ((pData[8] & 1) != 0));
    Verifie(cl.bActiveKLSearch() == ((pData[12] & 1) != 0));
  }
  CVJBuffer clForme;
  Verifie(cl.bSerialize(&clForme, nFlags));
  Verifie(clForme.dwGetSize() == nAttendu);
  const auto* pby = static_cast<const u8*>(clForme.pGetBuffer());
  Verifie(std::memcmp(pby, pData, 4) == 0);
  if ((nFlags & CDataAccess::kSER_ETAT) != 0) {
    for (size_t i = 0; i < 3; ++i) {
      u32 nMot = 0;
      std::memcpy(&nMot, pby + 4 + 4 * i, 4);
      Verifie(nMot == (pData[4 + 4 * i] & 1u));
    }
  }
  if ((nFlags & CDataAccess::kSER_DERNIERE_ITEM) != 0) Verifie(pby[nAttendu - 1] == 0);
  return 0;
}

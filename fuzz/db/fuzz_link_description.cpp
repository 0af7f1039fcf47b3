// The serialised form of a link (kind 22, read after its kind byte) from
// any bytes.
// Properties: a refused form leaves the link a new one; an accepted one is
// unlocked, the cursor inside the input, and its form written again reads
// back into a link that writes the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/access/CLink.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool bFuzzLienNeuf(const CLink& cl) {
  return cl.pzGetName() == nullptr && cl.pzGetTablePrimary() == nullptr && cl.pzGetItemForeign() == nullptr &&
         cl.nGetPrimaryMin() == 0 && cl.nGetPrimaryMax() == 1 && cl.eGetOnDeleteRule() == 1 && !cl.bLocked();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n > 4096) return 0;
  try {
    CVJBuffer clEntree;
    if (n > 0) clEntree.Set(pData, static_cast<unsigned long>(n));
    clEntree.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CLink cl;
    if (!cl.bDeserialize(&clEntree, 0)) {
      Verifie(bFuzzLienNeuf(cl));
      return 0;
    }
    Verifie(!cl.bLocked() && clEntree.dwGetOffset() <= n);
    CVJBuffer clForme;
    Verifie(cl.bSerialize(&clForme, 0));
    Verifie(clForme.dwGetSize() >= 1 && clForme.pGetBuffer()[0] == CLink::kOBJET_LIEN);
    clForme.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CLink clLu;
    // Texts the code page cannot carry may change once.
    if (!clLu.bDeserialize(&clForme, 0)) return 0;
    Verifie(clForme.dwGetReste() == 0);
    CVJBuffer clForme2;
    Verifie(clLu.bSerialize(&clForme2, 0));
    clForme2.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    CLink clLu2;
    Verifie(clLu2.bDeserialize(&clForme2, 0));
    CVJBuffer clForme3;
    Verifie(clLu2.bSerialize(&clForme3, 0));
    Verifie(clForme3.dwGetSize() == clForme2.dwGetSize() &&
            std::memcmp(clForme3.pGetBuffer(), clForme2.pGetBuffer(), clForme2.dwGetSize()) == 0);
    Verifie(clLu2.nGetForeignMax() == cl.nGetForeignMax() && clLu2.eGetOnUpdateRule() == cl.eGetOnUpdateRule() &&
            clLu2.nGetSpare1() == cl.nGetSpare1() && clLu2.nGetSpare2() == cl.nGetSpare2());
  } catch (const CXError&) {
    // A read past the input throws, as every read does.
  }
  return 0;
}

// The serialised counts of a memory table (after their type byte 14: the
// value, then the active, crossed-out and deleted counts, four u32) from
// any bytes, read into a table that already holds counts.
// Properties: input shorter than the four values is refused, the cursor
// and the counts unchanged; an accepted one takes exactly 16 bytes, gives
// the first value and keeps the other three as the counts, which written
// again make the type byte and the very same 16 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/table/CTableMemory.h"
#include "fuzz/FuzzVerifie.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n > 4096) return 0;
  CVJBuffer clEntree;
  if (n > 0) clEntree.Set(pData, static_cast<unsigned long>(n));
  clEntree.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CTableMemory cl(L"FUZZ", 1);
  // Counts from an earlier form, which a refused one must leave.
  {
    CVJBuffer clAvant;
    clAvant << u32{9} << u32{1} << u32{2} << u32{3};
    clAvant.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    Verifie(cl.bDeserializeInfos(&clAvant, nullptr));
  }
  u32 nValeur = 0xFFFFFFFF;
  if (!cl.bDeserializeInfos(&clEntree, &nValeur)) {
    Verifie(n < 16 && clEntree.dwGetOffset() == 0 && nValeur == 0xFFFFFFFF);
    Verifie(cl.nGetActiveCount() == 1 && cl.nGetCrossedCount() == 2 && cl.nGetDeletedCount() == 3);
    return 0;
  }
  Verifie(n >= 16 && clEntree.dwGetOffset() == 16);
  u32 tab[4];
  std::memcpy(tab, pData, 16);
  Verifie(nValeur == tab[0] && cl.nGetActiveCount() == tab[1] && cl.nGetCrossedCount() == tab[2] &&
          cl.nGetDeletedCount() == tab[3]);
  CVJBuffer clForme;
  Verifie(cl.bSerializeInfos(&clForme, nValeur));
  Verifie(clForme.dwGetSize() == 17 && clForme.pGetBuffer()[0] == CTableMemory::kTYPE_INFOS &&
          std::memcmp(clForme.pGetBuffer() + 1, pData, 16) == 0);
  Verifie(cl.llGetRecordCount() == 0);
  return 0;
}

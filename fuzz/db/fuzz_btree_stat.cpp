// A B-tree's statistics block read from memory: the input placed at the end
// of an index file without cipher as the block of a tree of a 4-byte key,
// in an area of the input's size. Properties: the estimate either fails
// with the damaged-index error (71502) or comes from a block whose checksum
// holds and whose samples lie in its area; the keys between two bounds are
// never negative and never above (samples) x (keys per sample); the time
// stamp read never fails once the block is there.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/items/CItem.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzNdxMemoire.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 8 || n > 4096) return 0;
  const CItem clItem(L"CLE", 0, 4);
  {
    fuzz::CNdxMemoire clFichier(1);
    CFileNdx& cl = clFichier.clNdx();
    CVJBuffer* pclBuffer = clFichier.pclGetBuffer();
    CBTree clArbre(&clItem);
    clArbre.xoCreate(nullptr, &cl, pclBuffer, 4, false, false);
    const i64 oStat = cl.xoGetSizeFast();
    cl.xWrite(oStat, pData, static_cast<u32>(n), nullptr);
    clArbre.SetStatistics(oStat, static_cast<u32>(n));
    clArbre.__xWriteHeader();
    // Bounds from the input's first bytes.
    const u8* pBas = pData;
    const u8* pHaut = pData + 4;
    try {
      i64 nCles = 0, nRep = 0, nEntre = 0;
      Verifie(clArbre.xbGetStatistic(nullptr, &nCles, &nRep, &nEntre, pBas, 4, pHaut, 4));
      stSTATISTIC st;
      st.nLongueurCle = 4;
      st.tabOctets.assign(pData, pData + n);
      Verifie(st.bValid());
      const u32 nEch = st.nGetSamples();
      const i64 s = nEch == 0 || nCles == 0 ? 0 : (nCles + nEch - 1) / nEch;
      Verifie(nEntre >= 0);
      Verifie(s < 0 || nEntre <= static_cast<i64>(nEch) * s);
      clArbre.xbGetStatistic(nullptr, nullptr, nullptr, &nEntre, nullptr, 0, pHaut, 0);
      u32 nVersion = 0;
      clArbre.xlGetStatTime(nullptr, &nVersion);
    } catch (const CXError& clErreur) {
      Verifie(clErreur.nGetUserErrorCode() == 71502);
    }
    clArbre.Close();
  }
  return 0;
}

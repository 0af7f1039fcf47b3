// A B-tree header read from memory: the input's first 60 bytes laid over
// the header of a new tree of a 4-byte key (the rest of the input over the
// nodes behind it), then the tree opened, searched, browsed and changed.
// Properties: the open either fails with the damaged-index (71502) or later
// format (71501) errors or gives a depth of 1 to 14; what follows either
// works or fails with an engine error of the index, never a crash; the
// pair inserted is found again exactly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/items/CItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzNdxMemoire.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool FuzzArbreErreurIndex(unsigned int n) {
  return n == 71502 || n == 71501 || n == 70601 || n == 71604 || n == 70203;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < CBTree::kTAILLE_ENTETE || n > 4096) return 0;
  const CItem clItem(L"CLE", 0, 4);
  {
    fuzz::CNdxMemoire clFichier(1);
    CFileNdx& cl = clFichier.clNdx();
    CVJBuffer* pclBuffer = clFichier.pclGetBuffer();
    i64 oArbre = -1;
    {
      CBTree clNeuf(&clItem);
      oArbre = clNeuf.xoCreate(nullptr, &cl, pclBuffer, 4, false, false);
    }
    cl.SetBTreeOffset(0, oArbre);
    cl.xWriteNextVersion();
    cl.xWrite(oArbre, pData, static_cast<u32>(n), nullptr);
    CBTree clArbre(&clItem);
    bool bOuvert = true;
    try {
      clArbre.xOpen(nullptr, &cl, pclBuffer, oArbre, false, false);
    } catch (const CXError& clErreur) {
      const unsigned int nErreur = clErreur.nGetUserErrorCode();
      Verifie(nErreur == 71502 || nErreur == 71501);
      bOuvert = false;
    }
    if (bOuvert) {
      Verifie(clArbre.nGetDepth() >= 1 && clArbre.nGetDepth() <= CBTree::kPROFONDEUR_MAX);
      // A key of the length the header gives.
      std::vector<u8> tabCle(clArbre.nGetKeyLength(), 0);
      tabCle[0] = 0x80;
      const u8* abyCle = tabCle.data();
      try {
        i64 nRec = -1;
        clArbre.xbSearch(nullptr, &nRec, abyCle);
        CLastItemKeyBTree clEtat;
        if (clArbre.__xbReadLimit(nullptr, &nRec, &clEtat, CBTree::LIMIT_FIRST))
          for (int i = 0; i < 50 && nRec != -1; ++i)
            clArbre.__xbReadNeighbour(nullptr, &nRec, &clEtat, CBTree::NEIGHBOUR_NEXT, 1, false, nullptr);
        cl.xStartParsing(1);
        clArbre.xInsert(nullptr, abyCle, 77, nullptr);
        cl.SetChanged();
        cl.xEndParsing(1);
        Verifie(clArbre.xbSearchExact(nullptr, &nRec, nullptr, abyCle, 77) && nRec == 77);
      } catch (const CXError& clErreur) {
        if (!FuzzArbreErreurIndex(clErreur.nGetUserErrorCode()))
          std::fprintf(stderr, "error %u\n", clErreur.nGetUserErrorCode());
        Verifie(FuzzArbreErreurIndex(clErreur.nGetUserErrorCode()));
      }
    }
    clArbre.Close();
  }
  return 0;
}

// The links and keys of a B-tree's nodes after damage: a sound tree of a
// 4-byte key (300 keys, two levels, the keys of 0 to 149 twice) in an index
// file in memory, then the input laid over its nodes as patches (two bytes
// of offset from the first node, one of length, the bytes; a length byte of
// 0x80 or more writes the offset of the node the next byte numbers, in 8
// bytes, or in 4 with bit 0x40, so that links loop easily), the checksums
// of the nodes' headers made again when the first byte is odd, so that a
// changed link, count, type or key is read as the file's. Then every road
// that walks the tree: searches both ways, browses both ways, the position
// of the first key, a positioning at a per-mille rank, the statistics, the
// check and the report. Properties: each road answers or fails with an
// engine error of the index, never a crash and never a hang (libFuzzer's
// time limit); a browse goes no further than a bounded number of steps
// (a loop of more than one node along a level is not told from a long
// level).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/files/CBTree.h"
#include "db/files/CFileNdx.h"
#include "db/files/CNode.h"
#include "db/files/CQBConvertKey.h"
#include "db/files/CVJCache.h"
#include "db/items/CItem.h"
#include "db/items/CLastItemKeyBTree.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "fuzz/db/FuzzNdxMemoire.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CXFile.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr int kFUZZ_LIENS_CLES = 300;
constexpr int kFUZZ_LIENS_PAS = 2000;

bool FuzzLiensErreurIndex(unsigned int n) {
  return n == 71502 || n == 71501 || n == 70601 || n == 71604 || n == 70203;
}

std::vector<u8> FuzzLiensCle(int n) {
  std::vector<u8> tab(4);
  CQBConvertKey::_I4_to_Key(tab.data(), n);
  return tab;
}

// One road: an answer, or an engine error of the index.
template <typename F>
void FuzzLiensRoute(F&& f) {
  try {
    f();
  } catch (const CXError& clErreur) {
    Verifie(FuzzLiensErreurIndex(clErreur.nGetUserErrorCode()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1 || n > 4096) return 0;
  static CVJCache* const s_pclCache = [] {
    if (CVJCacheAccess::mg_pclCache == nullptr) CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
    return CVJCacheAccess::mg_pclCache;
  }();
  (void)s_pclCache;
  CItem clItem(L"CLE", 0, 4);
  clItem.m_bCle = true;
  clItem.m_wCle = CItem::kCLE_DOUBLONS;
  fuzz::CNdxMemoire clFichier(1);
  CFileNdx& cl = clFichier.clNdx();
  CVJBuffer* pclBuffer = clFichier.pclGetBuffer();
  i64 oArbre = -1;
  u32 nTailleNoeud = 0;
  {
    CBTree clNeuf(&clItem);
    oArbre = clNeuf.xoCreate(nullptr, &cl, pclBuffer, 4, false, false);
    cl.SetBTreeOffset(0, oArbre);
    cl.xWriteNextVersion();
    cl.xStartParsing(1);
    for (int i = 0; i < kFUZZ_LIENS_CLES; ++i)
      clNeuf.xInsert(nullptr, FuzzLiensCle(i % (kFUZZ_LIENS_CLES / 2)).data(), i + 1, nullptr);
    cl.xEndParsing(1);
    nTailleNoeud = clNeuf.nGetNodeSizeOnDisk();
    clNeuf.Close();
  }
  CVJCacheAccess::mg_pclCache->Flush(&cl);
  // The nodes lie behind the tree's header, one after the other.
  const i64 oNoeuds = oArbre + CBTree::kTAILLE_ENTETE;
  const i64 oFin = cl.xoGetSizeFast();
  const u32 nNoeuds = static_cast<u32>((oFin - oNoeuds) / nTailleNoeud);
  std::vector<u8> tab(static_cast<size_t>(oFin - oNoeuds));
  u32 nLu = 0;
  cl.xRead(oNoeuds, tab.data(), static_cast<u32>(tab.size()), &nLu);
  Verifie(nLu == tab.size());
  const bool bChecksums = (pData[0] & 1) != 0;
  const u8 nRoutes = pData[0] >> 1;
  for (size_t i = 1; i + 3 <= n;) {
    const size_t o = (static_cast<size_t>(pData[i]) | static_cast<size_t>(pData[i + 1]) << 8) % tab.size();
    const u8 nForme = pData[i + 2];
    i += 3;
    if (nForme >= 0x80) {
      // The offset of node k (the next byte) as a link of 8 bytes, or as an
      // entry's offset of 4 bytes (bit 0x40).
      if (i >= n) break;
      const u64 v = static_cast<u64>(oNoeuds) + static_cast<u64>(pData[i] % (nNoeuds + 1)) * nTailleNoeud;
      ++i;
      const size_t nLargeur = (nForme & 0x40) != 0 ? 4 : 8;
      for (size_t k = 0; k < nLargeur && o + k < tab.size(); ++k) tab[o + k] = static_cast<u8>(v >> (8 * k));
      continue;
    }
    size_t nOctets = nForme % 17;
    if (nOctets > n - i) nOctets = n - i;
    if (nOctets > tab.size() - o) nOctets = tab.size() - o;
    std::memcpy(tab.data() + o, pData + i, nOctets);
    i += nOctets;
  }
  if (bChecksums)
    for (u32 k = 0; k < nNoeuds; ++k) {
      u8* p = tab.data() + static_cast<size_t>(k) * nTailleNoeud;
      const u16 w = CNode::__dwCalculateChecksum(p, CNode::kTAILLE_ENTETE);
      p[0] = static_cast<u8>(w);
      p[1] = static_cast<u8>(w >> 8);
    }
  cl.xWrite(oNoeuds, tab.data(), static_cast<u32>(tab.size()), nullptr);
  CVJCacheAccess::mg_pclCache->Flush(&cl);

  CBTree clArbre(&clItem);
  clArbre.xOpen(nullptr, &cl, pclBuffer, oArbre, false, false);
  cl.xStartParsing(CFileNdx::eOPERATION_LECTURE);
  const std::vector<u8> tabCle = FuzzLiensCle(static_cast<int>(nRoutes % (kFUZZ_LIENS_CLES / 2)));
  for (const bool bAvant : {true, false}) {
    FuzzLiensRoute([&] {
      i64 nRec = -1;
      clArbre.xbSearch(nullptr, &nRec, nullptr, tabCle.data(), false, CBTree::NEIGHBOUR_NONE, 4, bAvant, false, 0);
    });
    FuzzLiensRoute([&] {
      CLastItemKeyBTree clEtat;
      i64 nRec = -1;
      if (!clArbre.__xbReadLimit(nullptr, &nRec, &clEtat, bAvant ? CBTree::LIMIT_FIRST : CBTree::LIMIT_LAST)) return;
      for (int i = 0; i < kFUZZ_LIENS_PAS && nRec != -1; ++i)
        clArbre.__xbReadNeighbour(nullptr, &nRec, &clEtat, bAvant ? CBTree::NEIGHBOUR_NEXT : CBTree::NEIGHBOUR_PREVIOUS,
                                  1, (i & 1) != 0, nullptr);
    });
  }
  FuzzLiensRoute([&] {
    CLastItemKeyBTree clEtat;
    i64 nRec = -1;
    if (clArbre.__xbReadLimit(nullptr, &nRec, &clEtat, CBTree::LIMIT_FIRST)) {
      const int nPos = clArbre.xnGetPosition(nullptr, &clEtat, 1041);
      Verifie(nPos == -1 || (nPos >= 1 && nPos <= 1000));
    }
  });
  FuzzLiensRoute([&] {
    CLastItemKeyBTree clEtat;
    i64 nRec = -1;
    clArbre.xSetPosition(nullptr, &nRec, &clEtat, 1 + nRoutes * 8, (nRoutes & 1) != 0 ? 1041 : 0);
  });
  FuzzLiensRoute([&] {
    stSTATISTIC* p = clArbre.xCalculateStatistic(nullptr, 100);
    CBTree::DeleteStatistic(&p);
  });
  FuzzLiensRoute([&] { clArbre.xCheckLinks(nullptr); });
  FuzzLiensRoute([&] {
    auto* pclFlux = new fuzz::CFluxFic();
    pclFlux->dwAddRef();
    {
      CXFile clRapport;
      clRapport.SetStream(pclFlux);
      clRapport.xOpen(L"rapport.txt", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                      IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
      try {
        clArbre.xPrintInfo(nullptr, &clRapport);
      } catch (...) {
        clRapport.Close();
        pclFlux->dwRelease();
        throw;
      }
      clRapport.Close();
    }
    pclFlux->dwRelease();
  });
  cl.xEndParsing(CFileNdx::eOPERATION_LECTURE);
  clArbre.Close();
  CVJCacheAccess::mg_pclCache->Flush(&cl);
  return 0;
}

// Memo blocks and chains read from memory: a new memo file whose blocks
// are the input, its free list of class 7 + (first byte % 14) starting at
// the first block. A text memo is written from those lists and read back;
// the first block is read as a text memo and as a binary memo (with its
// info header and thumbnails), checked as a memo and the free lists are
// checked. Properties: the memo written reads back whole (its blocks share
// no place and lie behind the headers); the readers fail only with 71404 (a
// damaged chain), never with a crash or a hang; the checks answer the
// memo's offset or -1 and, run a second time, change nothing more.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/files/CMemoQBBinary.h"
#include "db/items/CItem.h"
#include "fuzz/db/FuzzMemo.h"

using namespace vj;
using fuzz::Verifie;

namespace {

void FuzzChaineLit(CMemoQB& cl, i64 o, bool bBinaire) {
  try {
    cl.xRead(o);
    if (bBinaire && cl.oGetOffset() != -1) {
      auto& clBinaire = static_cast<CMemoQBBinary&>(cl);
      clBinaire.xReadHeader();
      clBinaire.xReadInfoHeader(L"FUZZ", false, true);
    }
  } catch (const CXError& e) {
    Verifie(e.nGetUserErrorCode() == 71404);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  static i64 s_oH = -1;
  static const std::vector<u8> s_tabNouveau = fuzz::tabFuzzMmoNouveau(&s_oH);
  std::vector<u8> tab = s_tabNouveau;
  const i64 o = static_cast<i64>(tab.size());
  const int c = CMemoBlock::MEMOBLOCK_MIN + pData[0] % CFileMmo::kNB_CLASSES;
  std::memcpy(tab.data() + s_oH + 4 + CFileMmo::kOFF_LISTES + 8 * (c - CMemoBlock::MEMOBLOCK_MIN), &o, 8);
  tab.insert(tab.end(), pData + 1, pData + n);
  auto* pclFlux = new fuzz::CFluxFic();
  pclFlux->dwAddRef();
  {
    CFileMmo cl;
    Verifie(fuzz::bFuzzMmoOuvre(cl, pclFlux, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::CREATE_CREE));
    cl.xWrite(0, tab.data(), static_cast<u32>(tab.size()), nullptr);
    cl.__xReadMemoHeader();
    // A memo written from the lists as the input leaves them: its blocks
    // never share a place nor lie in the headers, so it reads back whole.
    {
      static const u32 s_anTailles[] = {1, 88, 300, 341, 877, 3000};
      const u32 nTaille = s_anTailles[(pData[0] / CFileMmo::kNB_CLASSES) % 6];
      std::vector<u8> tabMemo(nTaille);
      for (u32 i = 0; i < nTaille; ++i) tabMemo[i] = static_cast<u8>('a' + i % 26);
      CMemoQBText clEcrit;
      clEcrit.SetFile(&cl);
      clEcrit.SetData(tabMemo.data(), nTaille);
      bool bEcrit = false;
      try {
        cl.xSet(nullptr, &clEcrit);
        bEcrit = true;
      } catch (const CXError& e) {
        Verifie(e.nGetUserErrorCode() == 71404);
      }
      if (bEcrit) {
        Verifie(clEcrit.oGetOffset() >= cl.oGetFirstBlockOffset());
        CMemoQBText clRelu;
        clRelu.SetFile(&cl);
        clRelu.xRead(clEcrit.oGetOffset());
        Verifie(clRelu.xdwGetSize() == nTaille && std::memcmp(clRelu.xpbyGetBuf(), tabMemo.data(), nTaille) == 0);
      }
      cl.__xReadMemoHeader();
    }
    CMemoQBText clTexte;
    clTexte.SetFile(&cl);
    FuzzChaineLit(clTexte, o, false);
    CItem clItem(L"PHOTO", CItem::TYPE_MEMO_BINAIRE, 8);
    clItem.m_nOptions = CMemoQBBinary::kITEM_VIGNETTES;
    clItem.m_tabThumbnails.push_back({0, 1, 64, 64, 0, 0});
    CMemoQBBinary clBinaire(&clItem);
    clBinaire.SetFile(&cl);
    FuzzChaineLit(clBinaire, o, true);
    const i64 r = cl.xoUpdateMemo(o, nullptr);
    Verifie(r == o || r == -1);
    if (r == o) Verifie(cl.xoUpdateMemo(o, nullptr) == o);
    cl.xUpdateFreeBlockList(nullptr);
    const std::vector<u8> tabApres(pclFlux->pGetAddress(), pclFlux->pGetAddress() + cl.xoGetSize());
    cl.xUpdateFreeBlockList(nullptr);
    Verifie(std::memcmp(tabApres.data(), pclFlux->pGetAddress(), tabApres.size()) == 0);
    // A block taken from a checked list is a free block of its class.
    CMemoBlock* pcl = cl.xpclGetFreeBlock(static_cast<CMemoBlock::eMEMOBLOCKTYPE>(c));
    if (pcl != nullptr) {
      Verifie(pcl->eGetType() == c && pcl->byGetFlags() == 0);
      pcl->dwRelease();
    }
    cl.Close();
  }
  pclFlux->dwRelease();
  return 0;
}

// A thumbnail section read from arbitrary bytes into a binary memo of an
// item with four thumbnail types. A refused section throws 71404 and
// leaves the store empty; an accepted kind-1 store gives a value for every
// question without failing, and written again as loaded thumbnails reads
// back into the same store.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/files/CMemoQBBinary.h"
#include "db/items/CItem.h"
#include "fuzz/db/FuzzMemo.h"
#include "util/any/CAny.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  static CItem s_clItem = [] {
    CItem cl(L"PHOTO", CItem::TYPE_MEMO_BINAIRE, 8);
    cl.m_nOptions = CMemoQBBinary::kITEM_VIGNETTES;
    for (u16 w : {32, 64, 128, 256}) cl.m_tabThumbnails.push_back({0, 1, w, w, 0, 0});
    return cl;
  }();
  CFileMmo clFic;
  CMemoQBBinary cl(&s_clItem);
  cl.SetFile(&clFic);
  u32 nPos = 0;
  try {
    cl.__xReadThumbnail(L"FUZZ", pData, static_cast<u32>(n), &nPos);
  } catch (const CXError& e) {
    Verifie(e.nGetUserErrorCode() == 71404);
    Verifie(cl.clGetThumbnails().nGetTaille() == 0);
    return 0;
  }
  Verifie(nPos <= n);
  const CKLBIN clStore = cl.clGetThumbnails();
  for (int eWhat = 0; eWhat <= 5; ++eWhat)
    for (u32 i = 0; i < 6; ++i) {
      CAny clValeur;
      Verifie(cl.bGetThumb(L"FUZZ", eWhat, i, &clValeur, 100, 100, static_cast<int>(i)));
    }
  if (clStore.nGetTaille() > 0 && clStore.pbyGet()[0] == CMemoQBBinary::kVIGNETTES_IMAGES) {
    cl.xCopyThumb(&cl);
    std::vector<u8> tab;
    Verifie(cl.__bSerializeLoadedThumbnails(tab));
    CMemoQBBinary clRelu(&s_clItem);
    clRelu.SetFile(&clFic);
    u32 nRelu = 0;
    clRelu.__xReadThumbnail(L"FUZZ", tab.data(), static_cast<u32>(tab.size()), &nRelu);
    Verifie(nRelu == tab.size());
    Verifie(clRelu.clGetThumbnails().nGetTaille() == clStore.nGetTaille() &&
            std::memcmp(clRelu.clGetThumbnails().pbyGet(), clStore.pbyGet(), clStore.nGetTaille()) == 0);
  }
  return 0;
}

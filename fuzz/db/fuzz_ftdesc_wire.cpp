// One full-text index description in its client/server form, after its
// kind byte (39), read and skipped. The first byte refuses capabilities of
// the peer: bit 0 the filters' binaries (120), bit 1 UTF-8 strings (106).
// The table's items are A, B and C. Properties: a description read has as
// many filter records as kinds among those it states, its items among the
// table's; the skip reads exactly the bytes the reader reads, and fails
// with the reader's error wherever the reader fails on the bytes (not on
// an item name the table lacks, 73503, which the skip does not look at).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "db/items/CItem.h"
#include "db/tables/CFTDesc.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The offset reached, or the error's number (0 when none).
struct STLu {
  u64 nFin = 0;
  unsigned int nErreur = 0;
};

template <typename F>
STLu stLit(const uint8_t* p, size_t n, F&& f) {
  CVJBuffer cl;
  cl.SetAll(p, static_cast<unsigned long>(n));
  STLu st;
  try {
    f(&cl);
    st.nFin = cl.dwGetOffset();
  } catch (const CXError& e) {
    st.nErreur = e.nGetUserErrorCode();
    Verifie(st.nErreur != 0);
  }
  return st;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 1) != 0) clPeer.Refuse(120);
  if ((pData[0] & 2) != 0) clPeer.Refuse(106);
  static CTableDesc* pclTable = [] {
    auto* pcl = new CTableDesc();
    pcl->dwAddRef();
    for (const wchar_t* psz : {L"A", L"B", L"C"}) pcl->pclAddItem(new CItem(psz, CItem::TYPE_TEXTE, 10));
    return pcl;
  }();
  const uint8_t* p = pData + 1;
  const size_t n = nTaille - 1;
  std::unique_ptr<CFTDesc> pclLu;
  const STLu stLecture = stLit(p, n, [&](CVJBuffer* pcl) { pclLu.reset(CFTDesc::xpclDeserializeCS(pcl, &clPeer, *pclTable)); });
  const STLu stSaut = stLit(p, n, [&](CVJBuffer* pcl) { CFTDesc::SeekSerializedFTDesc(pcl, &clPeer); });
  if (stLecture.nErreur == 0) {
    Verifie(pclLu != nullptr);
    std::set<u32> tabGenres;
    for (const CFTDesc::STFiltre& st : pclLu->m_tabFiltres) Verifie(tabGenres.insert(st.nGenre).second);
    for (const u32 nItem : pclLu->m_tabItems) Verifie(nItem < 3);
    Verifie(stSaut.nErreur == 0 && stSaut.nFin == stLecture.nFin);
  } else if (stLecture.nErreur != 73503) {
    Verifie(stSaut.nErreur == stLecture.nErreur);
  }
  return 0;
}

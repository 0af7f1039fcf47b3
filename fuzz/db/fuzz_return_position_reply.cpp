// A server's reply to a return to a saved position (its part 0): the first
// input byte refuses the server's capabilities 43 (bit 0) and 1 (bit 1),
// and (bit 2) has the record cache hold the part's record (read once
// first) before it is read, as when a page still holds it; the rest is the
// part. Properties: a part is read or refused, never past its bytes; one
// read holds a position, and a record exactly when its flags say one
// follows, either the cached one by its use or a new one; reading it again
// gives the same; once given back, the record cache holds only the record
// it held before, with its one use.
#include <cstddef>
#include <cstdint>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordedPosition.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

namespace {

bool FRP_bLit(CCacheEnreg* pclCache, const test::FakeFoncSupported& clPeer, const uint8_t* p, size_t n, u32 nFlags,
              CCachePage::STRetourPosition* pst) {
  CVJBuffer cl;
  if (n > 0) cl.Set(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return CCachePage::s_bLitReponseRetour(pclCache, &clPeer, &cl, nFlags, pst);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 0x01) != 0) clPeer.Refuse(CCachePage::kFONC_POSITIONS_GARDES);
  if ((pData[0] & 0x02) != 0) clPeer.Refuse(CCacheEnreg::kFONC_ENREG_CS);
  const u32 nFlags = (pData[0] & 0x01) != 0 ? 0x20u : 0x220u;
  auto* pclCache = new CCacheEnreg(L"srv:/fuzz", L"FUZZ", L"");
  pclCache->dwAddRef();
  // The record a page holds already: the part's own, read once and put in
  // the record cache.
  CRecord* pclTenu = nullptr;
  i64 llTenu = -1;
  if ((pData[0] & 0x04) != 0) {
    CCachePage::STRetourPosition stAvant;
    if (FRP_bLit(pclCache, clPeer, pData + 1, n - 1, nFlags, &stAvant)) {
      if (stAvant.pclRecord != nullptr) {
        pclTenu = pclCache->AddRecord(stAvant.pclRecord);
        llTenu = pclTenu->vllGetRecnum();
      }
      CCachePage::s_LibereRetour(pclCache, &stAvant);
    }
  }
  CCachePage::STRetourPosition st;
  if (FRP_bLit(pclCache, clPeer, pData + 1, n - 1, nFlags, &st)) {
    Verifie(n - 1 >= 9);
    Verifie(st.pclPosition != nullptr);
    const bool bEnreg = (st.byFlags & CCachePage::kRETOUR_ENREG) != 0;
    Verifie(bEnreg == (st.pclRecord != nullptr || st.pclCacheRef != nullptr));
    // The cached record by its use, else a new one: never both.
    Verifie(st.pclRecord == nullptr || st.pclCacheRef == nullptr);
    Verifie(st.pclCacheRef == nullptr || (pclTenu != nullptr && st.pclCacheRef == pclTenu));
    CCachePage::STRetourPosition st2;
    Verifie(FRP_bLit(pclCache, clPeer, pData + 1, n - 1, nFlags, &st2));
    Verifie(st2.byFlags == st.byFlags && st2.llNumero == st.llNumero);
    Verifie(st2.pclPosition->llGetRecNum() == st.pclPosition->llGetRecNum());
    CCachePage::s_LibereRetour(pclCache, &st2);
    CCachePage::s_LibereRetour(pclCache, &st);
  } else {
    Verifie(st.pclPosition == nullptr && st.pclRecord == nullptr && st.pclCacheRef == nullptr);
  }
  if (pclTenu != nullptr) {
    Verifie(pclCache->nGetNbRecords() == 1 && pclCache->nGetUses(llTenu) == 1);
    pclCache->RecordReleaseRef(pclTenu);
  }
  Verifie(pclCache->nGetNbRecords() == 0);
  pclCache->dwRelease();
  return 0;
}

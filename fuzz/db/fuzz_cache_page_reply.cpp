// A client's cache page fed with the server's page replies. The first byte
// gives the page size (bits 0-3, 1 to 16) and refuses the server's
// capabilities 1 and 43 (bits 4 and 5); then come replies, each a u16
// length and that many bytes of message body, with the next byte of each
// choosing a record to delete after it.
// Properties: a reply is read or refused, never past its bytes; the run,
// first, last and current stay inside the page; records are held only by
// slots and numbers only by number-only slots; once the page goes, the
// record cache holds nothing.
#include <cstddef>
#include <cstdint>

#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/items/CRecordedPosition.h"
#include "db/items/CLastItem.h"
#include "fuzz/FuzzBuffer.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"

using namespace vj;
using fuzz::Verifie;

namespace {

void PageVerifie(const CCachePage& cl, const CCacheEnreg& clCache, u32 nTaille) {
  Verifie(cl.nGetOccupied() >= 0 && static_cast<u32>(cl.nGetOccupied()) <= nTaille);
  Verifie(cl.nGetNumberOnly() >= 0 && cl.nGetNumberOnly() <= cl.nGetOccupied());
  Verifie(clCache.nGetNbRecNums() == cl.nGetNumberOnly());
  Verifie(clCache.nGetNbRecords() <= static_cast<std::size_t>(cl.nGetOccupied()));
  if (!cl.bHasSlots()) return;
  Verifie(cl.nGetFirst() < nTaille && cl.nGetLast() < nTaille && cl.nGetCurrent() < nTaille);
  i32 nOccupes = 0;
  for (u32 k = 0; k < nTaille; ++k) {
    const CCachePage::stENREG_POSITION* pst = cl.pstGetSlot(k);
    if (pst->bOccupe) {
      ++nOccupes;
      Verifie(cl.bValidPosition(k));
    }
  }
  Verifie(nOccupes == cl.nGetOccupied());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const u32 nTaille = static_cast<u32>((pData[0] & 0x0F) + 1);
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 0x10) != 0) clPeer.Refuse(CCacheEnreg::kFONC_ENREG_CS);
  if ((pData[0] & 0x20) != 0) clPeer.Refuse(CCachePage::kFONC_POSITIONS_GARDES);
  auto* pclCache = new CCacheEnreg(L"srv:/fuzz", L"FUZZ", L"");
  pclCache->dwAddRef();
  auto* pclPage = new CCachePage();
  pclPage->dwAddRef();
  pclPage->SetPageLimits(nTaille, 0, 0);
  pclPage->SetRecordCache(pclCache);
  pclPage->SetServer(&clPeer);
  std::size_t i = 1;
  while (i + 2 <= n) {
    const std::size_t nLongueur = static_cast<std::size_t>(pData[i] | (pData[i + 1] << 8));
    i += 2;
    const std::size_t nPris = nLongueur < n - i ? nLongueur : n - i;
    const int nLignes = pclPage->__Deserialise(pData + i, nPris);
    Verifie(nLignes >= -1);
    i += nPris;
    PageVerifie(*pclPage, *pclCache, nTaille);
    if (i < n) {
      pclPage->DeleteRecord(pData[i] & 0x3F);
      ++i;
      PageVerifie(*pclPage, *pclCache, nTaille);
    }
    CCorpsClientServeur clReponse;
    const int e = pclPage->eGetCachePageLimit(static_cast<u8>(1 + (i & 1)), static_cast<u32>(i % nTaille), &clReponse);
    Verifie(e >= 0 && e <= 2);
    CVJBuffer clPosition(0, 64);
    pclPage->SerializeCurrentPosition(&clPosition);
  }
  pclPage->dwRelease();
  Verifie(pclCache->nGetNbRecords() == 0 && pclCache->nGetNbRecNums() == 0);
  pclCache->dwRelease();
  return 0;
}

// The pages part of a server's answer to a write (add, modify, write): the
// first input byte asks for positions (bit 0) and refuses the server's
// capability 43 (bit 1); the rest is the part. Properties: a part read
// never reads past its bytes, names no more pages than its bytes can hold
// and gives a position for each page when positions are asked; reading
// it again gives the same ids.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CCachePage.h"
#include "db/items/CRecordedPosition.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const bool bPositions = (pData[0] & 0x01) != 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 0x02) != 0) clPeer.Refuse(CCachePage::kFONC_POSITIONS_GARDES);
  const u32 nFlags = (pData[0] & 0x02) != 0 ? 0x20u : 0x220u;
  CVJBuffer clPartie;
  if (n > 1) clPartie.Set(pData + 1, static_cast<unsigned long>(n - 1));
  std::vector<CDataAccessQBClient::STPageEcrite> tab;
  if (!CDataAccessQBClient::s_bLitPagesEcriture(&clPeer, clPartie, nFlags, bPositions, &tab)) {
    Verifie(tab.empty());
    return 0;
  }
  Verifie(n - 1 >= 5 + 4 * tab.size());
  for (const CDataAccessQBClient::STPageEcrite& st : tab) {
    Verifie(!bPositions || dynamic_cast<CRecordedPosition*>(st.clPosition.pclGetObject()) != nullptr);
    Verifie(bPositions || st.clPosition.bVide());
  }
  std::vector<CDataAccessQBClient::STPageEcrite> tab2;
  Verifie(CDataAccessQBClient::s_bLitPagesEcriture(&clPeer, clPartie, nFlags, bPositions, &tab2));
  Verifie(tab2.size() == tab.size());
  for (std::size_t i = 0; i < tab.size(); ++i) Verifie(tab2[i].nId == tab[i].nId);
  return 0;
}

// A server's reply to a memo read: the first input byte chooses the
// memo's kind (bit 0: text, else binary) and the old form (bit 1), and
// refuses the server's Unicode texts (bit 2); the rest is the reply body.
// Properties: the memo and its blocks are read or refused, never past their
// bytes; every block read lies in its announced total or is refused by the
// memo, never written past it; reading again gives the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/clientserver/IFoncSupported.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::unique_ptr<CMemo> FMR_pclMemo(bool bTexte) {
  if (bTexte) return std::make_unique<CMemoQBText>();
  return std::make_unique<CMemoQBBinary>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const bool bTexte = (pData[0] & 0x01) != 0;
  const bool bAncien = (pData[0] & 0x02) != 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 0x04) != 0) clPeer.Refuse(IFoncSupported::kFONC_UNICODE);
  std::vector<CVJBuffer> tabParties;
  if (!CDataAccessQBClient::s_bLitParties(pData + 1, n - 1, &tabParties) || tabParties.empty()) return 0;
  std::unique_ptr<CMemo> pclMemo = FMR_pclMemo(bTexte);
  const bool bLu = CDataAccessQBClient::s_bLitMemo(&clPeer, tabParties[0], pclMemo.get(), bAncien, false);
  std::unique_ptr<CMemo> pclMemo2 = FMR_pclMemo(bTexte);
  Verifie(CDataAccessQBClient::s_bLitMemo(&clPeer, tabParties[0], pclMemo2.get(), bAncien, false) == bLu);
  std::vector<CDataAccessQBClient::STBlocMemo> tabBlocs;
  if (!CDataAccessQBClient::s_bLitBlocsMemo(tabParties, &tabBlocs)) return 0;
  Verifie(tabBlocs.size() + 1 == tabParties.size());
  for (const CDataAccessQBClient::STBlocMemo& st : tabBlocs) {
    // Totals kept small: the memo allocates its announced size.
    if (st.nTotal > 1u << 16) continue;
    try {
      pclMemo->vAddBlock(st.nTotal, st.nOffset, static_cast<u32>(st.tab.size()), st.tab.data());
      // A total of 0 empties the memo and writes nothing.
      Verifie(st.nTotal == 0 || (st.nOffset <= st.nTotal && st.tab.size() <= st.nTotal - st.nOffset));
    } catch (const CXError&) {
    }
  }
  return 0;
}

// A server's reply to a read by number: the first input byte refuses the
// server's capability 1 (bit 0), the next eight give the number read; the
// rest is the reply body. Properties: a reply is read or refused, never
// past its bytes; one read in file holds a record of the number asked,
// one out of file none; reading it again gives the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/clientserver/CCacheEnreg.h"
#include "db/items/CRecordQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 9) return 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 0x01) != 0) clPeer.Refuse(CCacheEnreg::kFONC_ENREG_CS);
  i64 llNumero = 0;
  std::memcpy(&llNumero, pData + 1, 8);
  u8 byEtat = 0;
  CObjetLu clLu;
  if (!CDataAccessQBClient::s_bLitReponseLecture(&clPeer, pData + 9, n - 9, llNumero, &byEtat, &clLu)) {
    Verifie(clLu.bVide());
    return 0;
  }
  const auto* pcl = dynamic_cast<const CRecordQB*>(clLu.pclGetObject());
  if ((byEtat & 0x01) != 0) {
    Verifie(clLu.bVide());
  } else {
    Verifie(pcl != nullptr && pcl->vllGetRecnum() == llNumero);
  }
  u8 byEtat2 = 0;
  CObjetLu clLu2;
  Verifie(CDataAccessQBClient::s_bLitReponseLecture(&clPeer, pData + 9, n - 9, llNumero, &byEtat2, &clLu2));
  Verifie(byEtat2 == byEtat && clLu2.bVide() == clLu.bVide());
  return 0;
}

// A server's reply to a filter (the key it chose) and to a count: the first
// input byte refuses the server's Unicode texts (bit 0); the rest is the
// reply body. Properties: each reply is read or refused, never past its
// bytes; a refused one leaves the output as it was; reading it again gives
// the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/clientserver/IFoncSupported.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeFoncSupported.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  test::FakeFoncSupported clPeer;
  if ((pData[0] & 0x01) != 0) clPeer.Refuse(IFoncSupported::kFONC_UNICODE);
  const u8* p = pData + 1;
  const u64 nReste = n - 1;
  std::wstring sCle = L"avant";
  if (CDataAccessQBClient::s_bLitCleFiltre(&clPeer, p, nReste, &sCle)) {
    std::wstring s2;
    Verifie(CDataAccessQBClient::s_bLitCleFiltre(&clPeer, p, nReste, &s2) && s2 == sCle);
  } else {
    Verifie(sCle == L"avant");
  }
  i64 ll = -7;
  if (CDataAccessQBClient::s_bLitCompte(p, nReste, &ll)) {
    i64 ll2 = 0;
    Verifie(CDataAccessQBClient::s_bLitCompte(p, nReste, &ll2) && ll2 == ll);
  } else {
    Verifie(ll == -7);
  }
  return 0;
}

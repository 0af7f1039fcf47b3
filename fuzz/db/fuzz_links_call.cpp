// The server's call for a table's links: the bytes are its body (u32 the
// context's id, the table's name). It is read, then run through a client's
// receiving side with no engine manager, so no context answers.
// Properties: a body that reads holds exactly its id and one zero-ended
// name, the id its first four bytes; the call is then answered once with
// status 11; one that does not read is dropped unanswered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/CanalRepond.h"

using namespace vj;
using fuzz::CCanalRepond;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  CCanalRepond clCanal;
  const CQBClient::CPair clPair(&clCanal);
  u32 nContexte = 0;
  std::wstring sTable;
  const bool bLu = CQBClient::s_bLitAppelLiens(&clPair, pData, n, &nContexte, &sTable);
  if (bLu) {
    Verifie(n >= 5 && pData[n - 1] == 0);
    Verifie(nContexte == (static_cast<u32>(pData[0]) | static_cast<u32>(pData[1]) << 8 |
                          static_cast<u32>(pData[2]) << 16 | static_cast<u32>(pData[3]) << 24));
  }
  CQBManager* pclAvant = gpclQBManager;
  gpclQBManager = nullptr;
  const std::vector<u8> tab = trame::tabEcritTrame(static_cast<u16>(CQBClient::kAPPEL_LIENS), 3, 0, pData, n);
  const CQBClient::eRECU e = clCanal.eRecoitTrame(tab.data(), tab.size());
  gpclQBManager = pclAvant;
  if (!bLu) {
    Verifie(e == CQBClient::eRECU_ABANDON && clCanal.m_nReponses == 0);
    return 0;
  }
  Verifie(e == CQBClient::eRECU_APPEL && clCanal.m_nReponses == 1 && clCanal.m_byStatus == 11);
  return 0;
}

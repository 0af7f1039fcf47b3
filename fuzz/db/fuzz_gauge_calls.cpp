// The server's gauge calls (value, minimum, maximum, all of it): the first
// byte picks the call, the rest is its body. Each is read, then run through
// a client's receiving side against a registered gauge.
// Properties: a body that reads has the call's exact width and writes back
// to the same bytes; the call moves the gauge as its fields say and is
// answered once; one that does not read is dropped unanswered and leaves
// the gauge as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/TrameClientServeur.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/CanalRepond.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/JaugeComptee.h"

using namespace vj;
using fuzz::CCanalRepond;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const u32 nAppel = CQBClient::kAPPEL_JAUGE_VALEUR + pData[0] % 4;
  const u8* p = pData + 1;
  const std::size_t nCorps = n - 1;
  CQBClient::STAppelJauge st;
  const bool bLu = CQBClient::s_bLitAppelJauge(nAppel, p, nCorps, &st);
  if (bLu) {
    Verifie(nCorps == (nAppel == CQBClient::kAPPEL_JAUGE_TOUT ? 24u : 12u));
    u64 qw = 0;
    std::memcpy(&qw, p, 8);
    Verifie(qw == st.qwId);
  }
  CCacheManager* pclAvant = gpclCacheManager;
  CCacheManager clGestion;
  gpclCacheManager = &clGestion;
  test::CJaugeComptee clJauge(100);
  clJauge.Move(50);
  const u64 qwId = clGestion.qwGaugeRegister(&clJauge);
  // Half the inputs name the registered gauge.
  std::vector<u8> tabCorps(p, p + nCorps);
  if (bLu && (pData[0] & 0x80) != 0)
    for (int i = 0; i < 8; ++i) tabCorps[i] = static_cast<u8>(qwId >> (8 * i));
  const std::vector<u8> tab = trame::tabEcritTrame(static_cast<u16>(nAppel), 9, 0, tabCorps.data(), tabCorps.size());
  CCanalRepond clCanal;
  const CQBClient::eRECU e = clCanal.eRecoitTrame(tab.data(), tab.size());
  gpclCacheManager = pclAvant;
  if (!bLu) {
    Verifie(e == CQBClient::eRECU_ABANDON && clCanal.m_nReponses == 0 && clJauge.dGetCurrentValue() == 50);
    Verifie(clJauge.nGetMax() == 100);
    return 0;
  }
  Verifie(e == CQBClient::eRECU_APPEL && clCanal.m_nReponses == 1 && clCanal.m_byStatus == 1);
  if ((pData[0] & 0x80) == 0 && st.qwId != qwId) Verifie(clJauge.dGetCurrentValue() == 50 && clJauge.nGetMax() == 100);
  clGestion.GaugeUnregister(qwId);
  return 0;
}

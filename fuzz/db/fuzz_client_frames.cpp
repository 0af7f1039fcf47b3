// The frames a client's link receives: the header and its checks, then what
// the client does with a frame (a reply to the request waiting, a server
// call by its number: a view's page, a view's filling error, a client
// action's body).
// Properties: a refused frame leaves what it was given untouched and the
// client calls it damaged; an accepted one writes back to the same bytes
// and the client never calls it damaged; an action's body either reads
// whole or is refused; no engine manager runs, so no call finds a view or
// keeps an action.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/manager/CActionClient.h"
#include "fuzz/FuzzVerifie.h"
#include "tests/support/CanalServeurScripte.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  trame::STEntete st;
  st.nCode = 0x1234;
  const u8* pCorps = nullptr;
  std::size_t nCorps = 7;
  const bool bLue = trame::bLitTrame(pData, n, &st, &pCorps, &nCorps);
  test::CCanalServeurScripte clCanal;
  const CQBClient::eRECU e = clCanal.eRecoitTrame(pData, n);
  if (!bLue) {
    Verifie(st.nCode == 0x1234 && pCorps == nullptr && nCorps == 7);
    Verifie(e == CQBClient::eRECU_ABIME);
    return 0;
  }
  Verifie(e != CQBClient::eRECU_ABIME && e != CQBClient::eRECU_APPEL);
  Verifie(trame::bEstReponse(st.nCode) == (e == CQBClient::eRECU_REPONSE));
  const std::vector<u8> tab = trame::tabEcritTrame(st.nCode, st.bySignal, st.nConnexion, pCorps, nCorps);
  Verifie(tab.size() == n && std::equal(tab.begin(), tab.end(), pData));
  // The body as a client action's.
  const CQBClient::CPair clPair(&clCanal);
  CActionClient clAction(st.nCode);
  if (CQBClient::s_bLitAction(&clPair, pCorps, nCorps, &clAction))
    Verifie(clAction.tabGetParametres().size() <= nCorps);
  return 0;
}

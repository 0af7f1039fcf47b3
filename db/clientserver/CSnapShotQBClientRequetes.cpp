// The requests a server view sends of its own beyond its execution and
// close: the version of its data, the interruption of the server's running
// request, and its part in the end of a context's server objects at once.
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kSQCR_SOURCE = 33;

}  // namespace

i64 CSnapShotQBClient::xnHVersion() {
  CQBClient* pclClient = __xpclClient();
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(m_nIdServeur);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(kREQUETE_VERSION, clChamps, nullptr, &clReponse, &clErreur), clErreur,
                      m_pclCnx);
  u32 nVersion = 0;
  if (!CQBClient::s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), &nVersion))
    xThrowError(kSQCR_SOURCE, 30, kQB_ERREUR_GPF);
  return nVersion;
}

void CSnapShotQBClient::OnEscape() {
  try {
    CQBClient* pclClient = m_pclCnx != nullptr ? m_pclCnx->pclGetClient() : nullptr;
    if (pclClient == nullptr || !pclClient->vbIsFoncSupported(kFONC_ECHAPPE)) return;
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.n32(m_nIdServeur);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    (void)pclClient->dwRequeteChamps(kREQUETE_ECHAPPE, clChamps, nullptr, &clReponse, &clErreur);
  } catch (...) {
    // The interruption is a wish: a link that fails tells it elsewhere.
  }
}

void CSnapShotQBClient::xAutoRead() { CSnapShot::xHLitxxx(nullptr, CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE); }

void CSnapShotQBClient::vxAutoRead() {
  if (!vbQuery()) return;
  const CRecord* pcl = vpclGetCurrentRecord();
  if (pcl != nullptr && pcl->vllGetRecnum() != -1) return;
  xAutoRead();
}

}  // namespace vj

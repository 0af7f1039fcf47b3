// What a server table access holds of its session: its connection and its
// number on the server, given up when the context ends its objects there,
// and written again when a reconnection replays them.
#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/tablemanager/CDataAccessQBClient.h"

namespace vj {

void CDataAccessQBClient::SetServeur(CNAQBConnection* pclConnexion, u32 nIdServeur) {
  if (pclConnexion != nullptr) pclConnexion->dwAddRef();
  if (m_pclConnexionServeur != nullptr) m_pclConnexionServeur->dwRelease();
  m_pclConnexionServeur = pclConnexion;
  m_nIdServeur = nIdServeur;
}

u32 CDataAccessQBClient::nTerminate() {
  const u32 n = m_nIdServeur;
  m_nIdServeur = 0;
  return n;
}

void CDataAccessQBClient::xPreReconnect(CReconnectInfo* /*pclInfo*/) { m_nIdAvantReconnexion = m_nIdServeur; }

void CDataAccessQBClient::vxReconnect(CReconnectInfo* pclInfo) {
  if (m_pclConnexionServeur == nullptr || m_nIdAvantReconnexion == 0) return;
  CVJBuffer* pcl = pclInfo->pclGetPartie(m_pclConnexionServeur, this);
  if (pcl == nullptr) return;
  *pcl << m_nIdAvantReconnexion;
  pclInfo->FinPartie();
}

}  // namespace vj

// The parts the contexts write for their objects on the connections a
// reconnection reopens.
#include <algorithm>

#include "db/clientserver/CReconnectInfo.h"
#include "db/connection/CNAQBConnection.h"

namespace vj {

// The result points into m_tabParties, so an xAddConnexion that grows the vector can invalidate
// it: look it up again after adding. The body itself is on the heap, which keeps
// m_pclPartieOuverte good across such growth.
CReconnectInfo::STParties* CReconnectInfo::__pstParties(const CNAQBConnection* pclConnexion) const {
  for (const STParties& st : m_tabParties)
    if (st.pclConnexion == pclConnexion) return const_cast<STParties*>(&st);
  return nullptr;
}

void CReconnectInfo::xAddConnexion(const CNAQBConnection* pclConnexion) {
  if (pclConnexion == nullptr || __pstParties(pclConnexion) != nullptr) return;
  STParties st{pclConnexion, std::make_unique<CCorpsClientServeur>(), {}};
  st.pclCorps->InitSerialisation();
  m_tabParties.push_back(std::move(st));
}

CVJBuffer* CReconnectInfo::pclGetPartie(const CNAQBConnection* pclConnexion, const void* pObjet) {
  STParties* pst = __pstParties(pclConnexion);
  // A connection not yet listed is added on demand when a session has the same client. Its client
  // must be non-null: vpclGetClient gives null by default, and two nulls would otherwise count as
  // a match.
  if (pst == nullptr && pclConnexion != nullptr && pclConnexion->pclGetClient() != nullptr) {
    const CQBClient* pclClient = pclConnexion->pclGetClient();
    for (IReconnectSession* pi : m_tabSessions) {
      if (pi->vpclGetClient() != pclClient) continue;
      xAddConnexion(pclConnexion);
      pst = __pstParties(pclConnexion);
      break;
    }
  }
  if (pst == nullptr) return nullptr;
  // A part left open is closed first: parts never nest.
  FinPartie();
  // One entry per part, without a duplicate check: an object that writes two parts is listed
  // twice, which keeps this list in step with the parts.
  pst->tabObjets.push_back(pObjet);
  m_pclPartieOuverte = pst->pclCorps.get();
  return m_pclPartieOuverte->pclGetBufferPourAjoutPartie();
}

// Applies the same matching as pclGetPartie but adds nothing; the object plays no role in the
// answer.
bool CReconnectInfo::bMustReconnect(const CNAQBConnection* pclConnexion, const void* /*pObjet*/) const {
  if (pclConnexion == nullptr) return false;
  if (__pstParties(pclConnexion) != nullptr) return true;
  const CQBClient* pclClient = pclConnexion->pclGetClient();
  if (pclClient == nullptr) return false;
  for (IReconnectSession* pi : m_tabSessions)
    if (pi->vpclGetClient() == pclClient) return true;
  return false;
}

void CReconnectInfo::FinPartie() {
  if (m_pclPartieOuverte == nullptr) return;
  m_pclPartieOuverte->bFinBufferPourAjoutPartie();
  m_pclPartieOuverte = nullptr;
}

CCorpsClientServeur* CReconnectInfo::pclGetCorps(const CNAQBConnection* pclConnexion) const {
  const STParties* pst = __pstParties(pclConnexion);
  return pst != nullptr ? pst->pclCorps.get() : nullptr;
}

std::vector<const void*> CReconnectInfo::tabGetObjets(const CNAQBConnection* pclConnexion) const {
  const STParties* pst = __pstParties(pclConnexion);
  return pst != nullptr ? pst->tabObjets : std::vector<const void*>();
}

}  // namespace vj

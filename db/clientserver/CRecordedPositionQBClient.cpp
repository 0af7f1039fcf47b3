/*
 * Ties a local browse position to a position object living on a server, through two counted slots:
 * the current server position, and the source's one kept pending while a context is copied. Both
 * slots are emptied through one release function, which can queue the server's objects for
 * freeing. A context copy runs vxCopyContext and then vxPatchCopyContext, which turns the pending
 * position into the copy's own. A reconnection runs vxReconnect to write the state, then
 * vxReconnectPatch to install the position read from the answer.
 */
#include "db/clientserver/CRecordedPositionQBClient.h"

#include <utility>

#include "db/access/CFilterProperty.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CReconnectInfo.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/ICopyContextInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/CAUString.h"

namespace vj {

namespace {

constexpr unsigned int kRPQ_SOURCE = 129;

// A missing item gives an empty name instead of null, so the part written by vxReconnect keeps the
// same fields.
const wchar_t* RPQ_pszNom(const CItemData* pcl) {
  const CItem* pclItem = pcl != nullptr ? pcl->pclGetItem() : nullptr;
  return pclItem != nullptr ? pclItem->pszGetName() : L"";
}

}  // namespace

CRecordedPositionQBClient::~CRecordedPositionQBClient() {
  // A slot is cleared only once its queueing has succeeded, so a slot still set in the handler is
  // one whose reference remains to be given back. If the first release throws, the handler deals
  // with both slots.
  try {
    __ReleaseServerPosition(&m_pclServeur);
    __ReleaseServerPosition(&m_pclEnAttente);
  } catch (...) {
    // The queue could not grow: the server objects stay on their server
    // until its session ends.
    if (m_pclServeur != nullptr) std::exchange(m_pclServeur, nullptr)->dwRelease();
    if (m_pclEnAttente != nullptr) std::exchange(m_pclEnAttente, nullptr)->dwRelease();
  }
}

// Nothing is cached: the connection is found through the current item at each call, so it is lost
// once the item is detached.
CNAQBConnection* CRecordedPositionQBClient::pclGetConnexion() const {
  const CItemData* pclItem = pclGetItemData();
  const auto* pclAcces = pclItem != nullptr ? dynamic_cast<const CDataAccessQBClient*>(pclItem->pclGetDataAccess())
                                            : nullptr;
  return pclAcces != nullptr ? pclAcces->pclGetConnexionServeur() : nullptr;
}

// With two holders, the first release sees a count of 2 and only drops its reference; the second
// sees 1 and queues the server objects first. Queueing may throw, and it comes before the slot is
// cleared, so on failure the caller still holds its reference.
void CRecordedPositionQBClient::__ReleaseServerPosition(CRecordedPosition** ppcl, bool bFile) const {
  CRecordedPosition* pcl = *ppcl;
  if (pcl == nullptr) return;
  // The last holder gives the server its objects back.
  if (bFile && pcl->dwGetRefCount() == 1) pcl->xAddPositionObjectRefToFreeOnServer(pclGetConnexion());
  *ppcl = nullptr;
  pcl->dwRelease();
}

void CRecordedPositionQBClient::SetRecordedPositionServer(CRecordedPosition* pclServeur) {
  if (pclServeur == m_pclServeur) return;
  // The new reference is taken before the old one goes; if queueing the old one fails, it is given
  // back and the slot is unchanged.
  if (pclServeur != nullptr) pclServeur->dwAddRef();
  try {
    __ReleaseServerPosition(&m_pclServeur);
  } catch (...) {
    if (pclServeur != nullptr) pclServeur->dwRelease();
    throw;
  }
  m_pclServeur = pclServeur;
  // Passing null empties the slot but leaves the record number as it was.
  if (pclServeur != nullptr) SetRecNumPosition(pclServeur->llGetRecNum());
}

const u8* CRecordedPositionQBClient::vpGetFusionnedValue() const {
  return m_pclServeur != nullptr ? m_pclServeur->vpGetFusionnedValue() : nullptr;
}

void CRecordedPositionQBClient::Deactivate() {
  // Must come before the item is detached, because the queueing finds its connection through that
  // item.
  __ReleaseServerPosition(&m_pclServeur);
  SetItemAndDataAccess(nullptr, 0);
  CRecordedPosition::Deactivate();
}

void CRecordedPositionQBClient::vUnvalidate() {
  CLastItem::vUnvalidate();
  // After _vxCopy the server position can be shared, so this also reaches the other positions
  // holding it.
  if (m_pclServeur != nullptr) m_pclServeur->vUnvalidate();
}

void CRecordedPositionQBClient::vSetHEndehors() {
  CLastItem::vSetHEndehors();
  if (m_pclServeur != nullptr) m_pclServeur->vSetHEndehors();
}

void CRecordedPositionQBClient::vForgetSearch() {
  if (m_pclServeur != nullptr) m_pclServeur->vForgetSearch();
  CLastItem::vForgetSearch();
}

void CRecordedPositionQBClient::_vxCopy(const CRecordedPosition* pclSource) {
  CRecordedPosition::_vxCopy(pclSource);
  const auto* pcl = dynamic_cast<const CRecordedPositionQBClient*>(pclSource);
  // A source of another class gives only its base state; the server position held here stays.
  if (pcl == nullptr) return;
  xInit(pcl, true, true);
  SetItemAndDataAccess(pcl->pclGetItemData(), 0);
  m_byTrouve = pcl->m_byTrouve;
  m_byHorsFichier = pcl->m_byHorsFichier;
  // The one held goes by the queueing rule, the source's is shared.
  CRecordedPosition* pclServeur = pcl->m_pclServeur;
  // Taken before the releases, which matters when source and target are the same object: a count
  // of 1 becomes 2, so the release neither queues nor destroys the position about to be stored
  // again.
  if (pclServeur != nullptr) pclServeur->dwAddRef();
  try {
    __ReleaseServerPosition(&m_pclServeur);
    __ReleaseServerPosition(&m_pclEnAttente);
  } catch (...) {
    if (pclServeur != nullptr) pclServeur->dwRelease();
    throw;
  }
  m_pclServeur = pclServeur;
}

void CRecordedPositionQBClient::vxCopyContext(CContext* pclContexte, const CRecordedPosition* pclSource,
                                              CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  CLastItem::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  const auto* pcl = dynamic_cast<const CRecordedPositionQBClient*>(pclSource);
  if (pcl == nullptr) return;
  m_byTrouve = pcl->m_byTrouve;
  m_byHorsFichier = pcl->m_byHorsFichier;
  if (pcl->m_pclServeur == nullptr) return;
  pcl->m_pclServeur->dwAddRef();
  // The pending slot refers to the source's server position, only borrowed for the copy, so it is
  // released without queueing its server objects.
  __ReleaseServerPosition(&m_pclEnAttente, false);
  m_pclEnAttente = pcl->m_pclServeur;
  // What the server must duplicate for it.
  CNAQBConnection* pclConnexion = pcl->pclGetConnexion();
  // The request goes through the source's client, as the object to duplicate is on that side.
  // Without a client nothing is asked, but the pending reference stays.
  if (pclConnexion != nullptr && pclConnexion->pclGetClient() != nullptr)
    m_pclEnAttente->vGetInfoForServer(pclConnexion->pclGetClient(), piInfo);
}

void CRecordedPositionQBClient::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclInfo, bool bDeja) {
  // Unless the caller says it is done already, the position enters itself in the table, and a
  // second visit ends here. The base then receives true, so that it takes the entry as made.
  if (!bDeja && pclCopies != nullptr) {
    if (pclCopies->bGetElement(this, nullptr, nullptr)) return;
    if (!pclCopies->bAddElement(this, this)) throw std::bad_alloc();
  }
  CLastItem::vxPatchCopyContext(pclCopies, pclInfo, true);
  if (m_pclEnAttente == nullptr) return;
  CNAQBConnection* pclConnexion = pclGetConnexion();
  CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  // The connection used here is read after the base has been patched, from this copy's own item. A
  // null result leaves the copy without a server position.
  CRecordedPosition* pclCopie = m_pclEnAttente->vxpclGetCopyServer(pclClient, pclInfo);
  if (pclCopie != nullptr) pclCopie->dwAddRef();
  __ReleaseServerPosition(&m_pclServeur);
  m_pclServeur = pclCopie;
  __ReleaseServerPosition(&m_pclEnAttente, false);
}

void CRecordedPositionQBClient::vxReconnect(CReconnectInfo* pclInfo) {
  const auto* pclAcces = dynamic_cast<const CDataAccessQBClient*>(pclGetDataAccess());
  if (pclInfo == nullptr || pclAcces == nullptr) return;
  CNAQBConnection* pclConnexion = pclAcces->pclGetConnexionServeur();
  const auto* pclFiltre = dynamic_cast<const CFilterProperty*>(pclGetFilterProperty());
  // What cannot be written fails before any part is opened.
  if (pclFiltre != nullptr && !pclFiltre->bWithCondition() && !pclFiltre->sGetKey().empty())
    xThrowError(kRPQ_SOURCE, 40, kQB_ERREUR_GPF);
  CVJBuffer* pcl = pclInfo->pclGetPartie(pclConnexion, this);
  if (pcl == nullptr) return;
  const CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  const CQBClient::CPair clPair(pclClient);
  const IFoncSupported* piPair = pclClient != nullptr ? &clPair : nullptr;
  *pcl << pclAcces->nGetIdServeur();
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, RPQ_pszNom(pclGetItemData()));
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, RPQ_pszNom(pclGetFilterItem(0)));
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, RPQ_pszNom(pclGetFilterItem(1)));
  const wchar_t* pszCondition = pclFiltre != nullptr ? pclFiltre->sGetCondition().c_str() : L"";
  // The encoding byte precedes the condition only when the client supports that function, so the
  // layout of the part depends on the client.
  if (pclClient != nullptr && pclClient->vbIsFoncSupported(CDataAccessQBClient::kFONC_FILTRE_AU)) {
    *pcl << static_cast<u8>(CAUStringManip::kUnicode);
  }
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, pszCondition);
  *pcl << u32{0};  // no bounds
  // Without a server position a null object is written in its place, and that counts as success.
  const bool bEcrit = m_pclServeur != nullptr ? m_pclServeur->bSerializeCS(pcl, piPair, kOPTION_SERVEUR)
                                              : (CSerializeRPC::bSerializeNULL(pcl), true);
  // Closed before the result is tested, so a failed write does not leave the part open when the
  // exception goes out.
  pclInfo->FinPartie();
  if (!bEcrit) xThrowError(kRPQ_SOURCE, 41, kQB_ERREUR_GPF);
}

bool CRecordedPositionQBClient::bReconnectPatch(const u8* p, std::size_t n) {
  CNAQBConnection* pclConnexion = pclGetConnexion();
  const CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  const CQBClient::CPair clPair(pclClient);
  CVJBuffer cl;
  if (n != 0) cl.Set(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&cl, pclClient != nullptr ? &clPair : nullptr,
                                                                  kOPTION_SERVEUR, nullptr);
  auto* pclNouveau = dynamic_cast<CRecordedPosition*>(clLu.pclGetObject());
  // The answer is decoded before anything is released: one holding no position returns false with
  // the old position still in place.
  if (pclNouveau == nullptr) return false;
  // The old one died with the old link: nothing to give back.
  __ReleaseServerPosition(&m_pclServeur, false);
  // The slot is empty by now, so this call has nothing to queue; it takes its own reference and
  // copies the new record number.
  SetRecordedPositionServer(pclNouveau);
  return true;
}

void CRecordedPositionQBClient::vxReconnectPatch(CReconnectInfo* /*pclInfo*/, CSimpleConstBufferConveyor* pclReponse) {
  // No answer at all is accepted silently and keeps the old position; an answer that cannot be
  // read as a position throws.
  if (pclReponse == nullptr) return;
  if (!bReconnectPatch(static_cast<const u8*>(pclReponse->pGetData()), pclReponse->nGetSize()))
    xThrowError(kRPQ_SOURCE, 42, kQB_ERREUR_GPF);
}

}  // namespace vj

// A server access's parts of the lists of files that open, create and
// close several tables of one server at once.
#include <memory>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CListesFichiersCS.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/manager/CObjectWithId.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"

namespace vj {

CDataAccessQBClient::~CDataAccessQBClient() {
  _vTerminate();
  if (m_nId != 0 && gpclQBManager != nullptr) gpclQBManager->RemoveId(m_nId);
}

u32 CDataAccessQBClient::dwGetIdFromObject() {
  if (m_nId == 0 && gpclQBManager != nullptr)
    m_nId = gpclQBManager->dwGetIdFromObject(this, CObjectWithId::eDATA_ACCESS);
  return m_nId;
}

CDataAccessQBClient* CDataAccessQBClient::xpclGetObjectFromIdCDataAccessQBClient(u32 nId) {
  if (gpclQBManager == nullptr) xThrowError(32, 61, 72357u);
  return static_cast<CDataAccessQBClient*>(gpclQBManager->xpGetObjectFromId(nId, CObjectWithId::eDATA_ACCESS));
}

void CDataAccessQBClient::HOuvreListStart(CCorpsClientServeur* pclRequete, const wchar_t* pszPassword) {
  HCreationSiInexistantListStart(pclRequete, pszPassword, false);
}

void CDataAccessQBClient::HCreationSiInexistantListStart(CCorpsClientServeur* pclRequete,
                                                         const wchar_t* /*pszPassword*/, bool bCreer) {
  CVJBuffer* pcl = pclRequete->pclGetBufferPourAjoutPartie();
  CListesFichiersCS::Ecrit32(pcl, dwGetIdFromObject());
  CSerialiseClientServeur::SetNullableString(nullptr, pcl, pszGetName());
  const u8 by = bCreer ? 1 : 0;
  pcl->Set(&by, 1);
  (void)pclRequete->bFinBufferPourAjoutPartie();
}

void CDataAccessQBClient::xHOuvreListEnd(CVJBuffer* pclPartie) {
  u32 nHandle = 0;
  if (!CListesFichiersCS::bLit32(pclPartie, &nHandle) || nHandle == 0) xThrowError(32, 62, kQB_ERREUR_GPF);
  m_nHandle = nHandle;
  m_bNeedOpen = false;
}

void CDataAccessQBClient::HFermeList() {
  m_nHandle = 0;
  FermeLocalement(true);
}

}  // namespace vj

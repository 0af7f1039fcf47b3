// A server access's parts of the lists of files that open, create and
// close several tables of one server at once.
#include <memory>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CListesFichiersCS.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "db/manager/CObjectWithId.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CDataAccessQBClient.h"

namespace vj {

// An id exists only if dwGetIdFromObject handed one out, so an access that was never registered
// skips the removal. The manager is tested too, since its global pointer may be null by the time
// the access is destroyed.
CDataAccessQBClient::~CDataAccessQBClient() {
  _vTerminate();
  if (m_nId != 0 && gpclQBManager != nullptr) gpclQBManager->RemoveId(m_nId);
}

// The id is asked for on first use and then kept, so repeated calls give the same number. Without
// a manager the result is 0 and nothing is remembered: a later call tries again.
u32 CDataAccessQBClient::dwGetIdFromObject() {
  if (m_nId == 0 && gpclQBManager != nullptr)
    m_nId = gpclQBManager->dwGetIdFromObject(this, CObjectWithId::eDATA_ACCESS);
  return m_nId;
}

// The static cast relies on the eDATA_ACCESS kind, the same one dwGetIdFromObject registers under.
// A missing manager throws here instead of giving back null.
CDataAccessQBClient* CDataAccessQBClient::xpclGetObjectFromIdCDataAccessQBClient(u32 nId) {
  if (gpclQBManager == nullptr) xThrowError(32, 61, 72357u);
  return static_cast<CDataAccessQBClient*>(gpclQBManager->xpGetObjectFromId(nId, CObjectWithId::eDATA_ACCESS));
}

void CDataAccessQBClient::HOuvreListStart(CCorpsClientServeur* pclRequete, const wchar_t* pszPassword) {
  const CSection cs(this);
  __xVerifieReplication();
  if (pszPassword != nullptr && pclGetParameters() != nullptr) pclGetParameters()->xSetPassword(pszPassword, true, false);
  __EcritSectionListe(pclRequete);
}

void CDataAccessQBClient::HCreationSiInexistantListStart(CCorpsClientServeur* pclRequete, const wchar_t* pszPassword,
                                                         bool bLiens) {
  {
    // This inner scope drops the section before the links are serialised, so
    // SerialiseLinkForHCreation runs after this access's part is complete and without this lock.
    const CSection cs(this);
    __xVerifieReplication();
    if (pszPassword != nullptr && pclGetParameters() != nullptr)
      pclGetParameters()->xSetPassword(pszPassword, true, false);
    __ReinitDataAccess(true);
    // The GUIDs matter only when the description is going to be sent, so this test mirrors the one
    // in __EcritSectionListe: a server id of 0.
    if (m_nIdServeur == 0 && pclGetTableDesc() != nullptr) pclGetTableDesc()->EnsureAllItemHaveGUID();
    __EcritSectionListe(pclRequete);
  }
  if (bLiens) SerialiseLinkForHCreation(vpclGetContext(), m_pclConnexionServeur, pszGetName(), true, pclRequete);
}

// Appends one part to the request: this access's own id, the server's id for it, its name, one
// allocation byte, then the description. The description goes along only while the server id is 0;
// afterwards the id alone identifies the table.
void CDataAccessQBClient::__EcritSectionListe(CCorpsClientServeur* pclRequete) {
  const CQBClient* pclClient = m_pclConnexionServeur != nullptr ? m_pclConnexionServeur->pclGetClient() : nullptr;
  const CQBClient::CPair clPair(pclClient);
  const IFoncSupported* piPair = pclClient != nullptr ? &clPair : nullptr;
  // The description is written apart: a failure leaves the body as it was.
  CVJBuffer clDesc;
  if (m_nIdServeur == 0) {
    const CTableDesc* pclDesc = pclGetTableDesc();
    _CXErrorModule7 clErreur;
    if (pclDesc == nullptr || !pclDesc->bSerializeCS(&clDesc, piPair, 0, &clErreur)) {
      // An error recorded by the serialisation is thrown as it is; a null description, or a
      // failure that recorded nothing, ends in the general error below.
      if (clErreur.nGetUserErrorCode() != 0) throw clErreur;
      xThrowError(32, 63, kQB_ERREUR_GPF);
    }
  }
  CVJBuffer* pcl = pclRequete->pclGetBufferPourAjoutPartie();
  CListesFichiersCS::Ecrit32(pcl, dwGetIdFromObject());
  CListesFichiersCS::Ecrit32(pcl, m_nIdServeur);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, pszGetName());
  const u8 by = static_cast<u8>(m_nAllocation & 0xFF);
  pcl->Set(&by, 1);
  if (clDesc.dwGetSize() != 0) pcl->Set(clDesc.pGetBuffer(), clDesc.dwGetSize());
  (void)pclRequete->bFinBufferPourAjoutPartie();
}

// Decodes one access's part of the reply. Everything is read into a local structure that is moved
// out at the end, so a truncated part, a server id of 0 or a missing description leaves *pst
// untouched.
bool CDataAccessQBClient::s_bLitOuvertureListe(const IFoncSupported* piPair, CVJBuffer* pcl, u32 nFlagsObjets,
                                               STOuvertureListe* pst) {
  STOuvertureListe st;
  u8 byLiaison = 0;
  if (!CListesFichiersCS::bLit32(pcl, &st.nIdServeur) || st.nIdServeur == 0 ||
      !CListesFichiersCS::bLit8(pcl, &byLiaison))
    return false;
  st.bLiaison = byLiaison == 1;
  if (st.bLiaison) {
    // Read only to move past its four bytes, since the description starts right after; the value
    // is dropped.
    u32 nReserve = 0;
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &st.sCle) ||
        !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &st.sFichier) ||
        !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &st.sTroisieme) ||
        !CListesFichiersCS::bLit32(pcl, &st.nCharset) || !CListesFichiersCS::bLit32(pcl, &nReserve))
      return false;
    st.clDesc = CSerialiseClientServeur::pclDeserializeObjectCS(pcl, piPair, nFlagsObjets, nullptr);
    if (st.clDesc.pclGetTableDesc() == nullptr) return false;
  }
  *pst = std::move(st);
  return true;
}

void CDataAccessQBClient::xHOuvreListEnd(CVJBuffer* pclPartie) {
  const CSection cs(this);
  const CQBClient* pclClient = m_pclConnexionServeur != nullptr ? m_pclConnexionServeur->pclGetClient() : nullptr;
  const CQBClient::CPair clPair(pclClient);
  STOuvertureListe st;
  if (!s_bLitOuvertureListe(pclClient != nullptr ? &clPair : nullptr, pclPartie, m_nFlagsObjets, &st))
    xThrowError(32, 62, kQB_ERREUR_GPF);
  // Both members take the server's id, but HFermeList itself zeroes only the handle.
  m_nIdServeur = st.nIdServeur;
  m_nHandle = st.nIdServeur;
  if (st.bLiaison) {
    // The record cache is kept when the key is unchanged. Otherwise the old one is dropped before
    // the key is replaced and a new one is allocated.
    if (m_pclCacheEnreg == nullptr || m_sCle != st.sCle) {
      __DropCacheEnreg();
      m_sCle = st.sCle;
      __xAllocCacheEnreg(st.sFichier, st.sTroisieme);
    }
    m_nCharset = st.nCharset;
    __xAdopteDescription(st.clDesc.pclGetTableDesc());
    // Records are built only if none is current, and after the description has been adopted.
    if (vpclGetCurrentRecord() == nullptr) __RenouvelleRecords();
  }
  __AddRep();
  __CountUser();
  m_bNeedOpen = false;
}

void CDataAccessQBClient::HFermeList() {
  m_nHandle = 0;
  FermeLocalement(true);
}

}  // namespace vj

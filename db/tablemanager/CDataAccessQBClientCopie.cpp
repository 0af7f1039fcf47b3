// The copy of a server table access for the copy of its context made for
// another thread: the copy starts with no number on the server, asks the
// server (through the copy information) to duplicate the source's object,
// and takes the duplicate's number once the servers answered.
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/ICopyContextInfo.h"
#include "db/connection/CNAQBConnection.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "util/containers/CHashTableBounce.h"

namespace vj {

IDataAccess* CDataAccessQBClient::vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                  u32 nOptions) {
  return vxpclCopyContext(nullptr, pclCopies, piInfo, nOptions);
}

CDataAccessQBClient* CDataAccessQBClient::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                           ICopyContextInfo* piInfo, u32 nOptions) const {
  CDataAccessQBClient* pcl = nullptr;
  try {
    pcl = new CDataAccessQBClient(vpszGetName(), nullptr, pclContexte, m_bUtilisateur);
    // A copy comes with its maker's count, as the empty access of every
    // other copy does.
    pcl->AddTMRef();
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nOptions);
  } catch (...) {
    if (pcl != nullptr) {
      // The half-made copy is no one's: out of the map, then gone.
      void* p = nullptr;
      if (pclCopies != nullptr && pclCopies->bGetElement(this, &p, nullptr) && p == pcl)
        pclCopies->bDeleteElement(this, nullptr, nullptr);
      delete pcl;
    }
    return nullptr;
  }
  return pcl;
}

void CDataAccessQBClient::vxCopyContext(CContext* pclContexte, const CDataAccessQBClient* pclSource,
                                        CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) {
  if (!pclCopies->bGetElement(pclSource, nullptr, nullptr))
    pclCopies->xAddElement(const_cast<CDataAccessQBClient*>(pclSource), this);
  CDataAccess::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nOptions);
  m_bUtilisateur = pclSource->m_bUtilisateur;
  m_nIdACopier = pclSource->m_nIdServeur;
  m_nIdServeur = 0;
  // The source's record cache is shared, and counted once more for a
  // source that counts as its user.
  m_bNeedOpen = pclSource->m_bNeedOpen;
  m_nFlagsObjets = pclSource->m_nFlagsObjets;
  m_nCharset = pclSource->m_nCharset;
  m_sCle = pclSource->m_sCle;
  if (pclSource->m_pclCacheEnreg != nullptr && m_pclCacheEnreg == nullptr) {
    m_pclCacheEnreg = CCacheClient::xpclGetCacheEnregAndAddRef(m_sCle.c_str());
    if (pclSource->m_bUtilisateurCompte) __CountUser();
  }
  CNAQBConnection* pclConnexion = pclSource->m_pclConnexionServeur;
  if (pclConnexion != nullptr) {
    void* p = nullptr;
    if (pclCopies->bGetElement(pclConnexion, &p, nullptr)) pclConnexion = static_cast<CNAQBConnection*>(p);
    SetServeur(pclConnexion, 0);
  }
  CQBClient* pclClient = m_pclConnexionServeur != nullptr ? m_pclConnexionServeur->pclGetClient() : nullptr;
  if (piInfo != nullptr && pclClient != nullptr && m_nIdACopier != 0)
    piInfo->AddRequestNoRef(pclClient, m_nIdACopier, CHashInfoCpyCtx::kGENRE_ACCES);
}

void CDataAccessQBClient::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclCopiesServeur,
                                             bool bDeja) {
  if (!bDeja) {
    if (pclCopies->bGetElement(this, nullptr, nullptr)) return;
    pclCopies->xAddElement(this, this);
  }
  CDataAccess::vxPatchCopyContext(pclCopies, pclCopiesServeur, true);
  if (pclCopiesServeur != nullptr && pclCopiesServeur->nGetCount() != 0) {
    const CQBClient* pclClient = m_pclConnexionServeur != nullptr ? m_pclConnexionServeur->pclGetClient() : nullptr;
    m_nIdServeur = pclCopiesServeur->nGetNewId(pclClient, m_nIdACopier, CHashInfoCpyCtx::kGENRE_ACCES);
  }
  m_nIdACopier = 0;
}

}  // namespace vj

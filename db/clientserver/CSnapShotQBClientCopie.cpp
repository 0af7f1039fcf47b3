// The copies of a server view: a second access on the same rows, made by
// the server from the view's own access (xInitFromSnapShot, for the table
// manager's copy of a snapshot), and the copy for another engine context,
// whose access the server duplicates with the context.
#include <cstring>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSnapShotQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/manager/CHashInfoCpyCtx.h"
#include "db/clientserver/ICopyContextInfo.h"
#include "util/containers/CHashTableBounce.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

constexpr unsigned int kSQCC_SOURCE = 34;

}  // namespace

CSnapShotQBClient::CSnapShotQBClient() { m_clSorter.SetVue(this); }

void CSnapShotQBClient::xInitFromSnapShot(const CSnapShotQBClient* pclSource) {
  if (pclSource == nullptr) xThrowError(kSQCC_SOURCE, 1, kQB_ERREUR_GPF);
  SetOrder(pclSource->eGetOrder());
  m_nCharset = pclSource->m_nCharset;
  if (m_pclCnx == nullptr) xThrowError(kSQCC_SOURCE, 2, kQB_ERREUR_GPF);
  tmserveur::xExige(m_pclCnx, kFONC_COPIE_ACCES, 3);
  CQBClient* pclClient = __xpclClient();
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(pclSource->m_nIdServeur);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(kREQUETE_COPIE_ACCES, clChamps, nullptr, &clReponse, &clErreur),
                      clErreur, m_pclCnx);
  // Part 0: the id of the new access on the server.
  CVJBuffer clPartie;
  u32 nId = 0;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) ||
      clPartie.dwGetSize() < sizeof(nId))
    xThrowError(kSQCC_SOURCE, 4, kQB_ERREUR_GPF);
  std::memcpy(&nId, clPartie.pGetBuffer(), sizeof(nId));
  __UnregisterServeur();
  m_nIdServeur = nId;
  // The server's calls find the copy under its own id.
  xRegisterServeur();
}

CTableAccess* CSnapShotQBClient::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                  ICopyContextInfo* piInfo, u32 nOptions) const {
  return s_pclCopie(this, pclContexte, pclCopies, piInfo, nOptions);
}

void CSnapShotQBClient::vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                                      ICopyContextInfo* piInfo, u32 nOptions) {
  const auto* pclSource = dynamic_cast<const CSnapShotQBClient*>(pclOriginal);
  if (pclSource == nullptr) xThrowError(kSQCC_SOURCE, 5, kQB_ERREUR_GPF);
  // The pair, the wait for the source's fill (a failed one leaves the copy
  // in state 16) and the base view.
  CSnapShot::vxCopyContext(pclContexte, pclOriginal, pclCopies, piInfo, nOptions);
  m_llOffsetRoutage = pclSource->m_llOffsetRoutage;
  m_nTailleRoutage = pclSource->m_nTailleRoutage;
  m_nCharset = pclSource->m_nCharset;
  m_nOptions = pclSource->m_nOptions;
  m_sTableSource = pclSource->m_sTableSource;
  m_nIdServeurSource = pclSource->m_nIdServeur;
  if (pclSource->m_pclCnx == nullptr) return;
  void* p = nullptr;
  auto* pclCnx = pclCopies != nullptr && pclCopies->bGetElement(pclSource->m_pclCnx, &p, nullptr)
                     ? static_cast<CNAQBConnection*>(p)
                     : pclSource->m_pclCnx;
  if (m_pclCnx != pclCnx) {
    pclCnx->dwAddRef();
    if (m_pclCnx != nullptr) m_pclCnx->dwRelease();
    m_pclCnx = pclCnx;
  }
  if (piInfo != nullptr)
    piInfo->AddRequestNoRef(__xpclClient(), m_nIdServeurSource, CHashInfoCpyCtx::kGENRE_ACCES);
}

void CSnapShotQBClient::vxPatchCopyContext(CHashTableBounce* pclCopies, CHashInfoCpyCtx* pclIds, bool bDeja) {
  if (!bDeja && pclCopies != nullptr) {
    if (pclCopies->bGetElement(this, nullptr, nullptr)) return;
    pclCopies->xAddElement(this, this);
  }
  CDataAccess::vxPatchCopyContext(pclCopies, pclIds, true);
  if (pclIds != nullptr && pclIds->nGetCount() != 0 && m_pclCnx != nullptr) {
    if (const u32* pn = pclIds->pnGetMatching(m_pclCnx->pclGetClient(), m_nIdServeurSource, CHashInfoCpyCtx::kGENRE_ACCES)) {
      __UnregisterServeur();
      m_nIdServeur = *pn;
      xRegisterServeur();
    }
  }
  m_nIdServeurSource = 0;
}

}  // namespace vj

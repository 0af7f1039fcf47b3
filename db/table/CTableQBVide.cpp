// A local table emptied of every record at once: its data, memo, full-text
// and index files cut back to their headers under a whole-file lock.
//
// The files are emptied in the order that keeps a kill harmless: the index
// is marked changing first, so that a process killed before its trees are
// made again leaves it reported damaged (a rebuild from the emptied data
// file mends it); the data file goes next, then the memos and full-text
// entries its records pointed to, and the index last.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/files/CVJCache.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IQBTransaction.h"
#include "util/files/CDiskFileNoms.h"

namespace vj {

namespace {

constexpr unsigned int kTQBV_ERR_TRANSACTION = 72515;
constexpr int kTQBV_INDEX_VIDAGE = 2;

// Swallows the failure of a restoring step: the first failure is the one
// passed on.
template <class F>
void TQBVSansErreur(F f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

bool CTableQB::__bFileTakesPartInTransaction(CDataAccess* pclAccess) const {
  if (pclAccess == nullptr || pclAccess->vpclGetContext() == nullptr) return false;
  IQBTransaction* pi = pclAccess->vpclGetContext()->piGetTransaction();
  if (pi == nullptr) return false;
  if (!pclAccess->vbTransactionParticipation() && !pclAccess->vbGetTransaction()) return false;
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc->bGetTransactionFile() || pclDesc->m_bLog) return false;
  const std::wstring& sPhysique = pclDesc->m_sNomPhysique;
  return pi->vbParticipates(sPhysique.empty() ? pclAccess->pszGetName() : sPhysique.c_str());
}

void CTableQB::xHSupprimmeTout(CDataAccess* pclAccess, const wchar_t* /*pszReplication*/) {
  CSectionTable cs(this);
  if (m_pclFic == nullptr || !m_pclFic->bIsOpen()) xThrowError(kSOURCE, 51, kQB_ERREUR_GPF);
  // Records of the running transaction could not be given back.
  if (__bFileTakesPartInTransaction(pclAccess) &&
      (m_piElementFic != nullptr || CDiskFileNoms::bExist(sGetFicName().c_str())))
    xThrowError(kSOURCE, 52, kTQBV_ERR_TRANSACTION, pclAccess->pszGetName());
  const int eAvant = xeHBloqueFichier(pclAccess, CLocks::LT_RW);
  // The lock held before comes back whether the emptying passed or not: a
  // stronger one was never given up, a write lock is taken again.
  const auto Restaure = [&] {
    if (eAvant == CLocks::LT_RW || eAvant == CLocks::LT_DIRECT) return;
    xHDebloqueFichier(pclAccess);
    if (eAvant == CLocks::LT_W) (void)xeHBloqueFichier(pclAccess, CLocks::LT_W);
  };
  try {
    __xEmptyFiles(pclAccess);
  } catch (...) {
    TQBVSansErreur(Restaure);
    throw;
  }
  Restaure();
}

void CTableQB::__xEmptyFiles(CDataAccess* pclAccess) {
  const bool bIndex = __bIndexFile() && m_pclNdx != nullptr && m_pclNdx->bIsOpen();
  if (bIndex) {
    __xPrepareFileNdx(pclAccess, kTQBV_INDEX_VIDAGE, 0);
    try {
      m_pclNdx->xBeforeChange();
    } catch (...) {
      TQBVSansErreur([&] { __xEndFileNdx(pclAccess, kTQBV_INDEX_VIDAGE); });
      throw;
    }
  }
  try {
    m_pclFic->xHDeleteAll();
    if (m_pclMmo != nullptr && m_pclMmo->bIsOpen()) {
      m_pclMmo->xHDeleteAll();
      m_pclMmo->xFlush();
    }
    if (__bFTIndexFile() && m_pclFTX != nullptr && m_pclFTX->bIsOpen()) {
      // The full-text trees are made anew in the emptied file.
      m_tabFTIndex.clear();
      if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(m_pclFTX.get());
      m_pclFTX->xHDeleteAll();
      __xInitFTIndexes(pclAccess, true);
      m_pclFTX->xFlush();
    }
    if (bIndex) {
      // The nodes move: none of the old ones may be read from the cache.
      __FreeBTree();
      if (CVJCacheAccess::mg_pclCache != nullptr) CVJCacheAccess::mg_pclCache->Flush(m_pclNdx.get());
      m_pclNdx->xHDeleteAll();
      __xInitBTrees(pclAccess, true);
      m_pclNdx->xFlush();
    }
  } catch (...) {
    if (bIndex) {
      // The index stays marked: its trees are made again by a rebuild.
      m_pclNdx->SetChangeFailed();
      TQBVSansErreur([&] { __xEndFileNdx(pclAccess, kTQBV_INDEX_VIDAGE); });
    }
    throw;
  }
  if (bIndex) __xEndFileNdx(pclAccess, kTQBV_INDEX_VIDAGE);
}

}  // namespace vj

// Locks of a local table: records, whole files, the mono-user lock, the
// no-modification mode, and the index file's write bracket.
#include "db/access/CDataAccess.h"
#include "db/files/CLocks.h"
#include "db/table/CTableQB.h"

namespace vj {

namespace {

// Every whole-file release in this code passes this value to xUnlockFile, whatever lock type is
// being given up.
constexpr int kVERROUS_LIBERE_FICHIER = 16;
constexpr int kVERROUS_LIBERE_SIMPLE = 1;
constexpr int kVERROUS_OPERATION_PARCOURS = 8;

}  // namespace

// Returns what xeLockRecord reports. The number is validated before any lock is asked for, so a
// number refused there leaves the locks untouched.
int CTableQB::xeHBloqueNumEnr(CDataAccess* pclAccess, i64 n, int eType) {
  CSectionTable cs(this);
  // A lock comes after the records a group of adds keeps (their file's
  // block written first), as every other use of the file does.
  m_pclFic->xEcritAttente();
  m_pclFic->xValidRecordNumber(n);
  return m_pclFic->xeLockRecord(pclAccess, n, eType, CLocks::LT_AUCUN);
}

// Unlike the locking side, this does not write the waiting adds first.
void CTableQB::xHDebloqueNumEnr(CDataAccess* pclAccess, i64 n) {
  CSectionTable cs(this);
  m_pclFic->xValidRecordNumber(n);
  m_pclFic->xUnlockRecord(pclAccess, n, kVERROUS_LIBERE_SIMPLE);
}

// Trusts eTenu as the type now held and does not ask the file. Going from one real type to another
// is a single new lock request with no release in between; only LT_NONE leads to an unlock.
void CTableQB::__xChangeLockRecNum(CDataAccess* pclAccess, i64 n, int eTenu, int eVoulu) {
  if (eTenu == eVoulu) return;
  if (eVoulu == CLocks::LT_NONE)
    xHDebloqueNumEnr(pclAccess, n);
  else
    (void)xeHBloqueNumEnr(pclAccess, n, eVoulu);
}

// Returns the type this context held on the data file before the call, which callers can pass back
// later to restore it; 0 stands for no lock.
int CTableQB::xeHBloqueFichier(CDataAccess* pclAccess, int eType) {
  // Methods here call each other with this section still open, as below with xHFinInterditModif,
  // so CSectionTable has to accept nesting on the same table.
  CSectionTable cs(this);
  m_pclFic->xEcritAttente();
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  const bool bQuitteInterdit = m_pclFic->bHInterditModifActive(pclAccess);
  // The no-modification mode is left before the lock is requested. It comes back only if the lock
  // fails; after a success it stays off.
  if (bQuitteInterdit) xHFinInterditModif(pclAccess);
  bool bFicPris = false;
  int eAvant = 0;
  try {
    eAvant = m_pclFic->pclGetLocks()->xeLockFile(pclAccess, nCtx, eType);
    bFicPris = true;
    if (__bIndexFile() && m_pclNdx != nullptr) (void)m_pclNdx->pclGetLocks()->xeLockFile(pclAccess, nCtx, eType);
  } catch (...) {
    // The data file's lock goes back to what it was before the index file
    // refused, so that a failed lock leaves nothing behind.
    if (bFicPris && eType != CLocks::LT_NONE && eAvant != eType) {
      try {
        // Released fully, then retaken at the old type. With LT_W held and LT_RW asked for, the
        // file goes from LT_RW to nothing to LT_W; with nothing held before, it stops at the
        // release.
        m_pclFic->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_NONE, kVERROUS_LIBERE_FICHIER);
        if (eAvant != 0) (void)m_pclFic->pclGetLocks()->xeLockFile(pclAccess, nCtx, eAvant);
      } catch (...) {  // the first failure is the one passed on
      }
    }
    if (bQuitteInterdit) {
      try {
        xHInterditModif(pclAccess, false);
      } catch (...) {  // the first failure is the one passed on
      }
    }
    // The inner handlers have finished by now, so this rethrows the exception that started the
    // undo, not one raised during it.
    throw;
  }
  return eAvant;
}

void CTableQB::xHDebloqueFichier(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  m_pclFic->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_NONE, kVERROUS_LIBERE_FICHIER);
  if (__bIndexFile() && m_pclNdx != nullptr)
    m_pclNdx->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_NONE, kVERROUS_LIBERE_FICHIER);
}

// Does nothing in mono mode. Otherwise it swaps this context's whole-file locks for a shared lock
// on the user zone; the flag is ignored.
void CTableQB::xHInterditModif(CDataAccess* pclAccess, bool /*b*/) {
  CSectionTable cs(this);
  if (m_pclFic->eGetMode() == CQBFile::HMODE_MONO) return;
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  // Has to be read before the release below, which would erase the answer the handler needs to
  // retake the old lock.
  const int eAvant = m_pclFic->pclGetLocks()->eGetLockTypeOnFile(nCtx);
  xHDebloqueFichier(pclAccess);
  try {
    m_pclFic->pclGetLocks()->xUserLockFileZoneW(pclAccess, nCtx, CLocks::LT_PARTAGE);
  } catch (...) {
    if (eAvant != 0) {
      try {
        (void)xeHBloqueFichier(pclAccess, eAvant);
      } catch (...) {  // the first failure is the one passed on
      }
    }
    throw;
  }
}

void CTableQB::xHFinInterditModif(CDataAccess* pclAccess) {
  CSectionTable cs(this);
  m_pclFic->pclGetLocks()->xUserUnlockFileZoneW(pclAccess, CDataAccess::s_nGetContextID(pclAccess), CLocks::LT_PARTAGE);
}

// nMode reaches the data file only; the index and memo files are always released with the simple
// value.
void CTableQB::xDeleteAllLocks(CDataAccess* pclAccess, int nMode) {
  CSectionTable cs(this);
  if (m_pclFic == nullptr || !m_pclFic->bIsOpen()) return;
  m_pclFic->pclGetLocks()->xDeleteAllLocksSetByDataAccess(pclAccess, nMode);
  if (__bIndexFile() && m_pclNdx != nullptr)
    m_pclNdx->pclGetLocks()->xDeleteAllLocksSetByDataAccess(pclAccess, kVERROUS_LIBERE_SIMPLE);
  if (m_pclMmo != nullptr && m_pclMmo->bIsOpen())
    m_pclMmo->pclGetLocks()->xDeleteAllLocksSetByDataAccess(pclAccess, kVERROUS_LIBERE_SIMPLE);
}

// Selects locks by context number, so it works without a CDataAccess at hand.
void CTableQB::xDeleteAllLocks(unsigned int nContextID) {
  CSectionTable cs(this);
  if (m_pclFic == nullptr || !m_pclFic->bIsOpen()) return;
  m_pclFic->pclGetLocks()->xDeleteAllLocksSetByContext(nContextID);
  if (__bIndexFile() && m_pclNdx != nullptr) m_pclNdx->pclGetLocks()->xDeleteAllLocksSetByContext(nContextID);
  if (m_pclMmo != nullptr && m_pclMmo->bIsOpen()) m_pclMmo->pclGetLocks()->xDeleteAllLocksSetByContext(nContextID);
}

void CTableQB::__xDeleteAllLocks() {
  CSectionTable cs(this);
  if (m_pclFic == nullptr || !m_pclFic->bIsOpen()) return;
  m_pclFic->pclGetLocks()->xDeleteAllLocks();
  if (__bIndexFile() && m_pclNdx != nullptr) m_pclNdx->pclGetLocks()->xDeleteAllLocks();
  if (m_pclMmo != nullptr && m_pclMmo->bIsOpen()) m_pclMmo->pclGetLocks()->xDeleteAllLocks();
}

// Takes data, index, memo and full-text files in that order, skipping those absent or closed. Each
// flag is set only after its lock is obtained. The full-text file needs none: it comes last, so
// nothing after it can fail.
void CTableQB::__xLockAllFile(unsigned int nCtx) {
  bool bFic = false;
  bool bNdx = false;
  bool bMmo = false;
  try {
    if (m_pclFic->bIsOpen()) {
      (void)m_pclFic->pclGetLocks()->xeLockFile(nullptr, nCtx, CLocks::LT_DIRECT);
      bFic = true;
    }
    if (__bIndexFile() && m_pclNdx != nullptr && m_pclNdx->bIsOpen()) {
      (void)m_pclNdx->pclGetLocks()->xeLockFile(nullptr, nCtx, CLocks::LT_DIRECT);
      bNdx = true;
    }
    if (m_pclMmo != nullptr && m_pclMmo->bIsOpen()) {
      (void)m_pclMmo->pclGetLocks()->xeLockFile(nullptr, nCtx, CLocks::LT_DIRECT);
      bMmo = true;
    }
    // The full-text file too: held whole, it is read and written through
    // its mapping as the index file is.
    if (m_pclFTX != nullptr && m_pclFTX->bIsOpen())
      (void)m_pclFTX->pclGetLocks()->xeLockFile(nullptr, nCtx, CLocks::LT_DIRECT);
  } catch (...) {
    // Refused at the full-text file, the memo file was locked too: every
    // file taken goes back, or the context would keep it alone.
    try {
      // If the memo file refuses, bFic and bNdx are true and bMmo is false, so just the data and
      // index files are given back.
      if (bFic) m_pclFic->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_DIRECT, kVERROUS_LIBERE_FICHIER);
      if (bNdx) m_pclNdx->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_DIRECT, kVERROUS_LIBERE_FICHIER);
      if (bMmo) m_pclMmo->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_DIRECT, kVERROUS_LIBERE_FICHIER);
    } catch (...) {  // the first failure is the one passed on
    }
    throw;
  }
}

void CTableQB::__xLockAllFileOuFerme(unsigned int nCtx, bool bDejaOuvert) {
  try {
    __xLockAllFile(nCtx);
  } catch (...) {
    // Files that were already open before the caller's operation stay open; those opened for it
    // are closed again.
    if (!bDejaOuvert) __CloseFiles();
    throw;
  }
}

// Mirror of __xLockAllFile: here a flag means already released, and the handler locks those files
// again so that the context gets back what it gave up.
void CTableQB::__xUnlockAllFile(unsigned int nCtx) {
  bool bFic = false;
  bool bNdx = false;
  bool bMmo = false;
  try {
    if (m_pclFic->bIsOpen()) {
      m_pclFic->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_DIRECT, kVERROUS_LIBERE_FICHIER);
      bFic = true;
    }
    if (__bIndexFile() && m_pclNdx != nullptr && m_pclNdx->bIsOpen()) {
      m_pclNdx->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_DIRECT, kVERROUS_LIBERE_FICHIER);
      bNdx = true;
    }
    if (m_pclMmo != nullptr && m_pclMmo->bIsOpen()) {
      m_pclMmo->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_DIRECT, kVERROUS_LIBERE_FICHIER);
      bMmo = true;
    }
    if (m_pclFTX != nullptr && m_pclFTX->bIsOpen())
      m_pclFTX->pclGetLocks()->xUnlockFile(nCtx, CLocks::LT_DIRECT, kVERROUS_LIBERE_FICHIER);
  } catch (...) {
    try {
      if (bFic) (void)m_pclFic->pclGetLocks()->xeLockFile(nullptr, nCtx, CLocks::LT_DIRECT);
      if (bNdx) (void)m_pclNdx->pclGetLocks()->xeLockFile(nullptr, nCtx, CLocks::LT_DIRECT);
      if (bMmo) (void)m_pclMmo->pclGetLocks()->xeLockFile(nullptr, nCtx, CLocks::LT_DIRECT);
    } catch (...) {  // the first failure is the one passed on
    }
    throw;
  }
}

// Fills *peAvant even when it returns false. The result and *peAvant both belong to the later
// __xUnincreaseLock call.
bool CTableQB::__xbIncreaseLock(CDataAccess* pclAccess, int eType, int* peAvant) {
  *peAvant = m_pclFic->pclGetLocks()->eGetLockTypeOnFile(CDataAccess::s_nGetContextID(pclAccess));
  if (eType == 0) return false;
  if (eType == CLocks::LT_RW && *peAvant == CLocks::LT_RW) return false;
  // LT_RW covers a request for LT_W, but LT_W does not cover LT_RW. Any other non-zero type goes
  // on to the lock call, even if already held.
  if (eType == CLocks::LT_W && (*peAvant == CLocks::LT_W || *peAvant == CLocks::LT_RW)) return false;
  (void)xeHBloqueFichier(pclAccess, eType);
  return true;
}

void CTableQB::__xUnincreaseLock(CDataAccess* pclAccess, int eAvant, bool bAugmente) {
  // Nothing was raised, so the lock in place was there before and must not be dropped.
  if (!bAugmente) return;
  if (eAvant != 0)
    (void)xeHBloqueFichier(pclAccess, eAvant);
  else
    xHDebloqueFichier(pclAccess);
}

// Opens the bracket that __xEndFileNdx closes: header lock, counter, then xStartParsing. If the
// start fails, counter and header are both put back, so no closing call is owed.
void CTableQB::__xPrepareFileNdx(CDataAccess* pclAccess, int eOperation, u32 nOptions) {
  if (!__bIndexFile() || m_pclNdx == nullptr) return;
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  m_pclNdx->xLockHeader(pclAccess, nCtx, CLocks::LT_DIRECT);
  // Counted only once the header lock is held, so a refused lock leaves the count unchanged.
  ++m_nPreparationIndex;
  try {
    m_pclNdx->xStartParsing(pclAccess, eOperation, nOptions);
  } catch (...) {
    --m_nPreparationIndex;
    try {
      m_pclNdx->xUnlockHeader(pclAccess, nCtx, CLocks::LT_DIRECT);
    } catch (...) {  // the first failure is the one passed on
    }
    throw;
  }
}

void CTableQB::__xEndFileNdx(CDataAccess* pclAccess, int eOperation) {
  if (eOperation == kVERROUS_OPERATION_PARCOURS || !__bIndexFile() || m_pclNdx == nullptr) return;
  // An end without a matching preparation stops here, keeping the unsigned or signed count from
  // passing zero and the header from an extra unlock. After two preparations, ends take it 2, 1, 0
  // and a third does nothing.
  if (m_nPreparationIndex == 0) return;
  // Lowered before xEndParsing, so a bracket whose end fails still counts as closed; the header is
  // released on both paths.
  --m_nPreparationIndex;
  const unsigned int nCtx = CDataAccess::s_nGetContextID(pclAccess);
  try {
    m_pclNdx->xEndParsing(eOperation);
  } catch (...) {
    try {
      m_pclNdx->xUnlockHeader(pclAccess, nCtx, CLocks::LT_DIRECT);
    } catch (...) {  // the first failure is the one passed on
    }
    throw;
  }
  // Comes after xEndParsing so that the work of closing is done with the header still locked.
  m_pclNdx->xUnlockHeader(pclAccess, nCtx, CLocks::LT_DIRECT);
}

}  // namespace vj

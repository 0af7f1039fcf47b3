// A table access opens its table's files, or creates them when missing.
#include "db/tables/CTableAccess.h"

#include <functional>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "db/items/CLastItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/table/CTableMemory.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "util/files/CXException_EOF.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

// The open checks the password: the key is derived from it and verified.
constexpr u32 kTABLEACCESS_VERIF_MOT_DE_PASSE = 0x10000000u;
// An open the context makes by itself.
constexpr u64 kTABLEACCESS_OUVERTURE_AUTO = 0x40000000u;

}  // namespace

// Runs the binding step, after a close when one is asked. With bFerme on a bound access the table
// is closed first; otherwise fnLie runs only if the access is unbound, so an access already bound
// keeps its table untouched. A caller can count on fnLie never running over a table still bound.
void CTableAccess::__xFermeEtLie(bool bFerme, bool bReset, bool bCache, const std::function<void()>& fnLie) {
  CTable* pclGarde = bFerme ? m_pclTable : nullptr;
  if (pclGarde == nullptr) {
    if (m_pclTable == nullptr) fnLie();
    return;
  }
  // The shared table outlives the close under a hold of the open's own, so
  // that binding again finds the same table, and the description the item
  // values stand on.
  const int nCache = _eGetCacheTableOption(bCache);
  if (gpclQBManager != nullptr) {
    gpclQBManager->AddRefQBManager(pclGarde, nCache);
  } else {
    pclGarde->_AddRefQBManager(nCache);
  }
  // The extra hold is given back on both ways out, with the same cache option it was taken with. A
  // new early return in here would have to release it too, or the table would stay held.
  try {
    vxCloseBeforeOpen(bReset, bCache);
    // The pointer is tested again because vxCloseBeforeOpen is virtual: an override may put the
    // parameters back and leave the table bound, and then there is nothing to bind.
    if (m_pclTable == nullptr) fnLie();
  } catch (...) {
    CTableManager::ReleaseTable(pclGarde, nCache);
    throw;
  }
  CTableManager::ReleaseTable(pclGarde, nCache);
}

// Runs a step and, if it throws, closes the access before passing the same error on. With bFerme
// false the access stays as the failing step left it.
void CTableAccess::__xFermeSiEchec(bool bFerme, const std::function<void()>& fn) {
  try {
    fn();
  } catch (...) {
    // The access is left unbound; the close's own failure gives way to the
    // first error.
    if (bFerme) {
      try {
        // No reset is asked, so this close leaves the filters and key marks alone. Its own
        // exception is swallowed by the inner handler; once that handler ends, the throw below
        // passes on the error of fn again.
        xHFerme(false, false);
      } catch (...) {
      }
    }
    throw;
  }
}

// Item values are created from the description only when the access has none. Opening again
// therefore keeps the existing ones, with the last item and filter state they carry. It must come
// after the binding, which may be what supplies the description.
void CTableAccess::__xItemValuesAtOpening() {
  if (nGetNumItemData() == 0 && pclGetTableDesc() != nullptr) xAddItemDatasToDataAccess(pclGetTableDesc());
}

void CTableAccess::vxActivateMemoFile() {
  if (auto* pcl = dynamic_cast<CTableQB*>(m_pclTable)) pcl->xActivateMemo(this, m_eAcces);
}

void CTableAccess::vxReadItemMemo(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool /*bForce*/) {
  if (m_pclTable != nullptr && pcl != nullptr && vbIsOpen()) m_pclTable->xReadItemMemo(this, pcl, pclItem, nMemo);
}

void CTableAccess::vxReadItemMemoHeader(CRecord* pcl, const CItem* pclItem, u32 nMemo, bool /*bForce*/,
                                        bool bVignette) {
  if (m_pclTable != nullptr && pcl != nullptr && vbIsOpen())
    m_pclTable->xReadItemMemoHeader(this, pcl, pclItem, nMemo, bVignette);
}

// Binding, item values and the table's own open form one guarded step: a failure in any of them
// closes the access, unless the options ask to open without closing. The access's mode is settled
// only once all three have succeeded.
void CTableAccess::_xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) {
  CDataAccess::CSection cs(this);
  SetOpenedAutomatically(false);
  const auto e = static_cast<IXStream::eACCESS>(eAcces);
  const bool bFerme = (nOptions & kOUVERTURE_SANS_FERMER) == 0;
  __xFermeSiEchec(bFerme, [&] {
    __xFermeEtLie(bFerme, false, false, [&] { _vxRedefineTable(true, pszPassword, eAcces, true, false, nullptr); });
    __xItemValuesAtOpening();
    // The cast keeps the low 32 bits of the options: bit 30, the automatic open, still reaches the
    // table, while higher bits stop here.
    m_pclTable->xHOuvre(this, e, pszPassword, static_cast<u32>(nOptions) | kTABLEACCESS_VERIF_MOT_DE_PASSE);
  });
  // An automatic open (bit 30) follows the table's mode and leaves the
  // access's mode unfixed; an explicit one fixes the mode asked.
  const bool bAuto = (nOptions & kTABLEACCESS_OUVERTURE_AUTO) != 0;
  // One case is skipped: an automatic open on an access whose mode is already fixed, which keeps
  // both its mode and its mark. An explicit open takes the mode asked and clears the mark; an
  // automatic one on an unfixed access takes the table's mode and leaves it unfixed.
  if ((m_byEtat & kETAT_MODE_NON_FIXE) != 0 || !bAuto) {
    SetAccess(bAuto ? m_pclTable->eGetAccess() : e);
    __Etat(kETAT_MODE_NON_FIXE, bAuto);
  }
  SetOpenedAutomatically(false);
}

// Tells whether an open is needed before working in the mode eVoulu, where ACCESS_AUCUN accepts
// the present mode. When the table is already open widely enough, the access's mode is changed
// here and the answer is false, so a call can have an effect even though the method is const.
bool CTableAccess::vbNeedOpen(int eVoulu, bool bAuto) const {
  CDataAccess::CSection cs(this);
  // The answer may switch the access's mode, as an open would.
  auto* pclThis = const_cast<CTableAccess*>(this);
  // These states need an open whatever mode is wanted: no table, a table opened with a bad
  // password, a table not open for this access, or an access without a mode.
  if (m_pclTable == nullptr || m_pclTable->vbOpenWithBadPassword() || !m_pclTable->bIsOpen(pclThis) ||
      m_eAcces == IXStream::ACCESS_AUCUN) {
    return true;
  }
  const bool bNonFixe = (m_byEtat & kETAT_MODE_NON_FIXE) != 0;
  const IXStream::eACCESS eTable = m_pclTable->eGetAccess();
  if (eVoulu != IXStream::ACCESS_AUCUN && eVoulu != m_eAcces) {
    if (m_eAcces == IXStream::ACCESS_LECTURE_ECRITURE && eVoulu == IXStream::ACCESS_LECTURE) {
      // Going from read/write down to read needs no open. An explicit call lowers the access; an
      // automatic one leaves it in read/write.
      if (!bAuto) pclThis->m_eAcces = IXStream::ACCESS_LECTURE;
    } else if (m_eAcces == IXStream::ACCESS_LECTURE && eVoulu == IXStream::ACCESS_LECTURE_ECRITURE) {
      // Going from read up to read/write: an explicit call, or an automatic one on an unfixed
      // mode, may widen the access. If the table is open in read/write the mode is just switched;
      // if the table is read-only an open is needed. An automatic call on a mode fixed to read
      // changes nothing here and can still end with false.
      const bool bD = !bAuto || bNonFixe;
      if (eTable == IXStream::ACCESS_LECTURE_ECRITURE) {
        if (bD) pclThis->m_eAcces = IXStream::ACCESS_LECTURE_ECRITURE;
      } else if (bD) {
        return true;
      }
    } else {
      return true;
    }
  }
  // The access believes it can write but the shared table is open for reading only. That is
  // accepted only when the mode is unfixed and the caller wants reading or nothing in particular;
  // the access then comes down to read. For example, a fixed read/write access asked for read
  // automatically kept its mode above, and so gets true here.
  if (eTable == IXStream::ACCESS_LECTURE && m_eAcces == IXStream::ACCESS_LECTURE_ECRITURE) {
    if (!((eVoulu == IXStream::ACCESS_AUCUN || eVoulu == IXStream::ACCESS_LECTURE) && bNonFixe)) return true;
    // Wanted -1 is the table's read-only mode.
    pclThis->m_eAcces = eVoulu == IXStream::ACCESS_AUCUN ? eTable : static_cast<IXStream::eACCESS>(eVoulu);
  }
  // A memo file left unopened matters only to an access that has memo items.
  if (m_pclTable->vbMmoFileNotOpened() && nGetNumItemDataMemo() != 0) return true;
  // An explicit call that needs no open still fixes the mode, as an explicit open would. A mode
  // already fixed is never unfixed here.
  if (bNonFixe) pclThis->__Etat(kETAT_MODE_NON_FIXE, bAuto);
  return false;
}

// Unlike an open, the close here asks for a reset, so filters, searches, key marks and locks of
// the former binding go. The mode asked becomes the access's mode whether the table made the files
// or found them.
void CTableAccess::xHCreationSiInexistant(const CCreateParameters& stParametres) {
  CDataAccess::CSection cs(this);
  __xFermeEtLie((stParametres.nOptions & kOUVERTURE_SANS_FERMER) == 0, true, false, [&] {
    _vxRedefineTable(true, stParametres.pszPassword, stParametres.eAccess, true, false, nullptr);
  });
  __xItemValuesAtOpening();
  // A creation that fails leaves the access closed (bound still with bit 29).
  __xFermeSiEchec((stParametres.nOptions & kOUVERTURE_SANS_FERMER) == 0, [&] {
    m_pclTable->xHCreationSiInexistant(this, stParametres);
    // The items' locales are copied once the table call has returned, so that they follow the
    // description as it stands after it.
    __ReinitItemDataLocale();
  });
  SetAccess(stParametres.eAccess);
  SetOpenedAutomatically(false);
}

// Creates the files anew, or only binds the access when the options say so. The password used is
// that of the access's parameters, and the creation is journaled last, so a creation that throws
// leaves no journal entry.
void CTableAccess::xHCreation(const CCreateParameters& stParametres, const wchar_t* pszReplication) {
  CDataAccess::CSection cs(this);
  SetOpenedAutomatically(false);
  // Positions saved earlier point at records of the data about to be replaced, so they are marked
  // as outside before anything is closed.
  SetAllSavedPositionsToEndehors();
  CDataAccessParameters* pclParametres = pclGetParameters();
  const wchar_t* pszPassword = pclParametres != nullptr ? pclParametres->pszGetPassword() : nullptr;
  __xFermeEtLie((stParametres.nOptions & kOUVERTURE_SANS_FERMER) == 0, true, true, [&] {
    // The table manager builds the data file's path from the parameters'
    // directory: the directory alone is no path of a file.
    _vxRedefineTable(false, pszPassword, stParametres.eAccess, false, false, nullptr);
  });
  _vInitUndefinedMemos();
  if (pszPassword != nullptr) xHPasse(pszPassword);
  // In a bind-only call the table is bound, its memos are set and the password is passed on, but
  // no file is created, no locale copied and nothing journaled.
  if ((stParametres.nOptions & kCREATION_LIER_SEULEMENT) == 0) {
    // The table takes the parameters' password; the second one only when
    // they have none.
    CCreateParameters stCopie = stParametres;
    stCopie.pszPassword = pszPassword;
    if (pszPassword != nullptr) stCopie.pszPassword2 = nullptr;
    m_pclTable->xHCreation(this, stCopie, pszReplication);
    __ReinitItemDataLocale();
  }
  // The mode is the one the table really has, and it stays unfixed, so a later vbNeedOpen may
  // still adapt it to what is wanted.
  m_eAcces = m_pclTable->eGetAccess();
  m_byEtat |= kETAT_MODE_NON_FIXE;
  if ((stParametres.nOptions & kCREATION_LIER_SEULEMENT) == 0) xJournalCreation();
}

// Gives each memo stored in the current record the offset -1, so that no leftover offset is taken
// for a memo. It does nothing when the current record is missing or is not a CRecordQB.
void CTableAccess::_vInitUndefinedMemos() {
  auto* pclCourant = dynamic_cast<CRecordQB*>(vpclGetCurrentRecord());
  if (pclCourant == nullptr) return;
  for (CItemData* pclDonnee : tabGetMemoItemData()) {
    const CItem* pclItem = pclDonnee != nullptr ? pclDonnee->pclGetItem() : nullptr;
    if (pclItem == nullptr) continue;
    // A computed column holds a memo in the record only when stored there.
    if (pclItem->bIsComputed() && (pclItem->m_byCalcule & (CItem::kETAT_PERSISTE | CItem::kETAT_NATIF_PRESENT)) == 0)
      continue;
    pclItem->SetMemoOffsetInRecord(pclCourant, -1);
  }
}

// Being bound is not being open: the table is also asked whether it is open for this very access,
// since other accesses may share it.
bool CTableAccess::vbIsOpen() {
  CDataAccess::CSection cs(this);
  return m_pclTable != nullptr && m_pclTable->bIsOpen(this);
}

// The parameters are put back first because that step needs the table, for its locks among others,
// and _ReleaseTable clears the pointer. On an unbound access only the automatic-open mark is
// cleared.
void CTableAccess::xHFerme(bool bReset, bool bCache) {
  CDataAccess::CSection cs(this);
  SetOpenedAutomatically(false);
  if (m_pclTable == nullptr) return;
  _vxInitParameters(bReset);
  _ReleaseTable(bCache);
}

// The journal is closed in both cases; the rest is done only with bReset. Without it, filters,
// searches, key marks and locks are left as they are.
void CTableAccess::_vxInitParameters(bool bReset) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) return;
  // The journal goes with the parameters: it opens again on next need.
  if (m_pclJournal != nullptr && vbJournal()) CloseJournal();
  if (!bReset) return;
  // Two passes are made around the filter's release: every key position is first put outside, then
  // the filter goes, and only then are the searches, key filters and marks forgotten.
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    if (CLastItem* pcl = pclGetNItemData(i)->pclGetLastItem(); pcl != nullptr) pcl->vSetHEndehors();
  }
  ReleaseFilter(true);
  for (u32 i = 0; i < nGetNumItemData(); ++i) {
    CItemData* pclItem = pclGetNItemData(i);
    if (CLastItem* pcl = pclItem->pclGetLastItem(); pcl != nullptr) {
      pcl->vForgetSearch();
      pcl->ForgetFilter();
    }
    pclItem->SetKeyInUse(false);
    pclItem->SetBoundFilterMarks(false, false);
  }
  m_pclTable->xDeleteAllLocks(this, 1);
}

// Gives up the access's hold on its table and leaves the access unbound. Counting this access
// alone, the holds go from 1 to 2 with the temporary one, back to 1 when the table's close gives
// up the access's, and to 0 at the final release. The table can thus still be used after its own
// close.
void CTableAccess::_ReleaseTable(bool bCache) {
  CTable* pclTable = m_pclTable;
  if (pclTable == nullptr) return;
  const int nCache = _eGetCacheTableOption(bCache);
  // The table outlives the access's hold by a temporary one.
  if (gpclQBManager != nullptr) {
    gpclQBManager->AddRefQBManager(pclTable, nCache);
  } else {
    pclTable->_AddRefQBManager(nCache);
  }
  // The table's close gives up the access's hold, in the context's count
  // and the engine manager's.
  CContext* pclContexte = vpclGetContext();
  CTableManager* pclTM = pclContexte != nullptr ? pclContexte->pclGetTableManager() : nullptr;
  try {
    if (auto* pclQB = dynamic_cast<CTableQB*>(pclTable)) {
      pclQB->xHFerme(this, nCache);
    } else {
      (void)pclTable->bRelease(pclTM, this, nullptr, nCache);
    }
  } catch (...) {
    // On a failure only the temporary hold is given back. The pointer is not cleared, so the
    // access is still bound when the error leaves.
    CTableManager::ReleaseTable(pclTable, nCache);
    throw;
  }
  m_pclTable = nullptr;
  m_byEtat |= kETAT_MODE_NON_FIXE;
  // Without a context there is no table manager to settle the description with, so the temporary
  // hold alone is released.
  if (pclTM == nullptr) {
    CTableManager::ReleaseTable(pclTable, nCache);
    return;
  }
  pclTM->ReleaseTableAndDescription(pclTable, pszGetName(), true, nCache);
}

// Reopens the table in another mode, setting the password first when one is given. Any failure, a
// wrong class of table included, closes the access without a reset and passes the first error on.
void CTableAccess::__xReopen(int eAcces, bool bFlush, bool bGardeNonFixe, const wchar_t* pszPassword) {
  CDataAccess::CSection cs(this);
  try {
    if (pszPassword != nullptr) xHPasse(pszPassword);
    CTableQB* pcl = __xpclTableQB();
    pcl->xReopen(this, bFlush, static_cast<IXStream::eACCESS>(eAcces), IXStream::SHARE_AUCUN);
  } catch (...) {
    try {
      xHFerme(false, false);
    } catch (...) {
    }
    throw;
  }
  // The same rule as after an open: only a fixed mode with bGardeNonFixe true is left alone.
  // Otherwise the access takes the mode the table ended up with, which may differ from the one
  // asked.
  if ((m_byEtat & kETAT_MODE_NON_FIXE) != 0 || !bGardeNonFixe) {
    m_eAcces = m_pclTable->eGetAccess();
    __Etat(kETAT_MODE_NON_FIXE, bGardeNonFixe);
  }
}

void CTableAccess::xReOpenSameMode() {
  CDataAccess::CSection cs(this);
  // Passing the present mark as bGardeNonFixe keeps it: an unfixed mode stays unfixed and a fixed
  // one stays fixed, while the mode is read again from the table in both cases. A closed access is
  // not opened.
  if (vbIsOpen()) __xReopen(m_pclTable->eGetAccess(), true, (m_byEtat & kETAT_MODE_NON_FIXE) != 0, nullptr);
}

void CTableAccess::vxReOpen(int eAcces, bool bGardeNonFixe) {
  CDataAccess::CSection cs(this);
  SetOpenedAutomatically(false);
  __xReopen(eAcces, false, bGardeNonFixe, nullptr);
}

void CTableAccess::__ReinitItemDataLocale() {
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) return;
  // Items are paired by rank, so the loop stops at the shorter of the two lists. An item that is
  // the description's own object already has the locale and is skipped.
  for (u32 i = 0; i < nGetNumItemData() && static_cast<int>(i) < pclDesc->nGetNumItems(); ++i) {
    CItem* pclItem = pclGetNItemData(i)->pclGetItem();
    const CItem* pclDuTable = pclDesc->pclGetItem(static_cast<int>(i));
    if (pclItem != nullptr && pclDuTable != nullptr && pclItem != pclDuTable)
      pclItem->SetUnicodeLocale(pclDuTable->pszGetUnicodeLocale());
  }
}

// An empty password counts as none. The parameters take it even when no table is bound, so that a
// later open finds it; a bound CTableQB is then told as well.
void CTableAccess::xHPasse(const wchar_t* pszPassword) {
  CDataAccess::CSection cs(this);
  const wchar_t* psz = pszPassword != nullptr && *pszPassword != 0 ? pszPassword : nullptr;
  if (CDataAccessParameters* pcl = pclGetParameters(); pcl != nullptr) pcl->xSetPassword(psz, true, true);
  if (auto* pclQB = dynamic_cast<CTableQB*>(m_pclTable)) pclQB->xHPasse(this, psz);
}

// Locks a record, or unlocks it when eType is 0, which is how xHDebloqueNumEnr uses it. The number
// given is first turned into the real record number, and the checks are made on that one.
void CTableAccess::xHBloqueNumEnr(i64 n, int eType) {
  CDataAccess::CSection cs(this);
  const i64 nEnr = _xllGetRealRecNum(n);
  auto* pclQB = dynamic_cast<CTableQB*>(__xpclTableLiee(IXStream::ACCESS_AUCUN));
  if (pclQB == nullptr) xThrowError(29, 61, kQB_ERREUR_GPF);
  // An impossible number is thrown as an end of file so that it shares the handler below with an
  // end of file raised by the table. Both become one error naming the record and the table, whose
  // second code tells a lock from an unlock.
  try {
    // A record beyond the file is no record to lock.
    if (nEnr < 1) throw CXException_EOF(nullptr);
    (void)pclQB->xeHEtat(this, nEnr, 0);
    if (eType != 0) {
      (void)pclQB->xeHBloqueNumEnr(this, nEnr, eType);
    } else {
      pclQB->xHDebloqueNumEnr(this, nEnr);
    }
  } catch (CXException_EOF&) {
    xThrowError(29, eType != 0 ? 29 : 30, 70412, static_cast<long long>(nEnr), pszGetName());
  }
}

void CTableAccess::xHDebloqueNumEnr(i64 n) { xHBloqueNumEnr(n, 0); }

// Gives the bound table as a CTableQB or throws, so callers may use the result without testing it.
// Callers that also serve memory tables test for these before coming here.
CTableQB* CTableAccess::__xpclTableQB() {
  auto* pcl = dynamic_cast<CTableQB*>(__xpclTableLiee(IXStream::ACCESS_AUCUN));
  if (pcl == nullptr) xThrowError(29, 62, kQB_ERREUR_GPF);
  return pcl;
}

int CTableAccess::xeHBloqueFichier(int eType, u64 /*nOptions*/) {
  CDataAccess::CSection cs(this);
  // A memory table has no file to lock (its own refusal).
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(__xpclTableLiee(IXStream::ACCESS_AUCUN))) {
    pclMemoire->xeHBloqueFichier(this);
    return 1;
  }
  CTableQB* pcl = __xpclTableQB();
  // The access's locks covered by mode 11 are dropped before the file lock is asked, so they are
  // already gone if that lock is then refused.
  pcl->xDeleteAllLocks(this, 11);
  return pcl->xeHBloqueFichier(this, eType);
}

void CTableAccess::xHDebloqueFichier(u64 /*nOptions*/) {
  CDataAccess::CSection cs(this);
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(__xpclTableLiee(IXStream::ACCESS_AUCUN))) {
    pclMemoire->xHDebloqueFichier(this);
    return;
  }
  __xpclTableQB()->xHDebloqueFichier(this);
}

void CTableAccess::xDeleteAllLocks(int eMode) {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_AUCUN)->xDeleteAllLocks(this, eMode);
}

void CTableAccess::xHLibere() {
  CDataAccess::CSection cs(this);
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(__xpclTableLiee(IXStream::ACCESS_AUCUN))) {
    pclMemoire->xHLibere(this);
    return;
  }
  __xpclTableQB()->xHLibere(this);
}

void CTableAccess::xHInterditModif() {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_AUCUN)->xHInterditModif(this, false);
}

void CTableAccess::xHFinInterditModif() {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_AUCUN)->xHFinInterditModif(this);
}

// Nothing is thrown from here: a failure to bind in read/write or to index gives false, which a
// caller cannot tell from a plain refusal.
bool CTableAccess::vbAutoIndexing(i64 nSeuil) {
  try {
    CDataAccess::CSection cs(this);
    return __xpclTableLiee(IXStream::ACCESS_LECTURE_ECRITURE)->vxbAutoIndexing(this, nSeuil);
  } catch (...) {
    return false;
  }
}

// Binds the table for a property read without letting an exception out. A CXError is copied to the
// caller when it gave a place for it; anything else yields only false.
bool CTableAccess::__bLiePropriete(CXError* pclErreur) {
  try {
    return __xpclTableLiee(IXStream::ACCESS_AUCUN) != nullptr;
  } catch (const CXError& e) {
    if (pclErreur != nullptr) *pclErreur = e;
  } catch (...) {
  }
  return false;
}

// Each use defines a property reader that binds the table, then calls the table's method of the
// same name. A false answer covers a failed binding, an exception or the table's own refusal; only
// the first is sure to have gone through the error copy above.
#define TABLEACCESSOUVRE_PROPRIETE(NOM)                                            \
  bool CTableAccess::NOM(int nIndice, CAny* pclValeur, CXError* pclErreur) {       \
    CDataAccess::CSection cs(this);                                                \
    if (!__bLiePropriete(pclErreur)) return false;                                 \
    try {                                                                          \
      return m_pclTable->NOM(this, nIndice, pclValeur, pclErreur);                 \
    } catch (...) {                                                                \
      return false;                                                                \
    }                                                                              \
  }
TABLEACCESSOUVRE_PROPRIETE(vbGetPropTableGUID)
TABLEACCESSOUVRE_PROPRIETE(vbGetPropAnalysisGUID)
TABLEACCESSOUVRE_PROPRIETE(vbGetPropReplicationDirectory)
TABLEACCESSOUVRE_PROPRIETE(vbGetPropGenerationNumber)
TABLEACCESSOUVRE_PROPRIETE(vbGetPropDirectory)
TABLEACCESSOUVRE_PROPRIETE(vbGetPropFile)
#undef TABLEACCESSOUVRE_PROPRIETE

bool CTableAccess::vbGetPropPasswordProtected(int /*nIndice*/, CAny* pclValeur, CXError* pclErreur) {
  CDataAccess::CSection cs(this);
  if (!__bLiePropriete(pclErreur)) return false;
  // This reader is written out because the table's method takes the context's virtual machine
  // instead of an index. An access without a context passes null for it.
  CContext* pclContexte = vpclGetContext();
  try {
    return m_pclTable->vbGetPropPasswordProtected(this, pclContexte != nullptr ? pclContexte->piGetVM() : nullptr,
                                                  pclValeur, pclErreur);
  } catch (...) {
    return false;
  }
}

// The answer comes from the access itself, so no table is bound, and true is returned even when
// the caller gives no value to fill.
bool CTableAccess::vbGetPropFillTerminated(int /*nIndice*/, CAny* pclValeur, CXError* /*pclErreur*/) {
  if (pclValeur != nullptr) {
    // The type is set before the value because SetValue goes through the kind the value then has.
    pclValeur->__SetType(1);
    const i32 n = vbFillTerminated() ? 1 : 0;  // a boolean holds 4 bytes
    pclValeur->pclGetKind()->SetValue(&n);
    pclValeur->SetFlags(0);
  }
  return true;
}

}  // namespace vj
